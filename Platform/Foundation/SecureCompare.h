#pragma once
// Comparing secrets (codes, passwords) without the time taken telling how much of a guess was
// right: every byte of the longer text is looked at whatever the texts hold. Only the lengths
// may show. Thread-safe.

#include <string_view>

namespace fnd {

bool secureEquals(std::string_view a, std::string_view b);

} // namespace fnd
