#include "Platform/Foundation/SecureCompare.h"

#include <algorithm>
#include <cstddef>

namespace fnd {

bool secureEquals(std::string_view a, std::string_view b) {
    // The differences are gathered, never acted on, until the end; the optimiser cannot stop at
    // the first one because the result depends on all of them.
    const std::size_t n = std::max(a.size(), b.size());
    volatile unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        difference = difference | static_cast<unsigned char>(x ^ y);
    }
    return difference == 0;
}

} // namespace fnd
