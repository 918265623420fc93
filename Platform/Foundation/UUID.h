#pragma once
// Random (version 4) UUIDs in the platform's text form: 36 characters, upper-case hexadecimal
// digits in groups of 8-4-4-4-12 separated by "-". Thread-safe.

#include <string>

namespace fnd {

std::string makeUUIDString();

} // namespace fnd
