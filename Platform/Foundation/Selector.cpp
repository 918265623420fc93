#include "Platform/Foundation/Selector.h"

#include <algorithm>

namespace fnd {

int Selector::argumentCount() const {
    return static_cast<int>(std::count(name_.begin(), name_.end(), ':'));
}

} // namespace fnd
