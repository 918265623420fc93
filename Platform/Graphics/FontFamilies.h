#pragma once
// Whether a family of fonts is on this machine, as the platform's font lists tell: fontconfig
// lists it, or lists a metric alias of it (a family fontconfig's rules name in its place ahead of
// the generic fallback, "Liberation Serif" for "Times New Roman"). Safe from any thread.

#include <string>
#include <vector>

namespace gfx {

// The family fontconfig lists under this name, else the first metric alias of it that it lists;
// empty when neither is installed.
std::string presentFamily(const std::string& family);
// The names of the faces of presentFamily(family) ("LiberationSerif-Bold", ...), sorted; empty
// when the family is absent.
std::vector<std::string> fontNamesForFamilyName(const std::string& family);

} // namespace gfx
