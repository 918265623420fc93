#pragma once
// The platform's texts of geometry values: "{x, y}", "{w, h}", "{{x, y}, {w, h}}" and insets as
// "{top, left, bottom, right}". Numbers print in their shortest form ("{10, 20}", "{0.5, 1}").
// Reading is lenient as the platform's is: the numbers are taken in order from the fields
// between braces and commas, each by its leading number ("{64,64}", "{ 64 , 64 }" and "{64, 64"
// all read as 64 x 64), and missing ones read as 0 ("" reads as zeros).

#include "Platform/Foundation/Geometry.h"

#include <string>
#include <string_view>

namespace fnd::text {

std::string stringFromPoint(Point point);
std::string stringFromSize(Size size);
std::string stringFromRect(Rect rect);
std::string stringFromEdgeInsets(EdgeInsets insets);

Point pointFromString(std::string_view text);
Size sizeFromString(std::string_view text);
Rect rectFromString(std::string_view text);
EdgeInsets edgeInsetsFromString(std::string_view text);

} // namespace fnd::text
