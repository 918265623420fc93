#pragma once
// A stretch of indices: the first one and how many follow it.

#include <cstddef>

namespace fnd {

struct Range {
    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    bool operator==(const Range&) const = default;
};

} // namespace fnd
