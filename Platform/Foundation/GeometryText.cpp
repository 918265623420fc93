#include "Platform/Foundation/GeometryText.h"

#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Text.h"

#include <array>

namespace fnd::text {

namespace {

std::string number(double value) {
    // "-0" would read oddly in a theme or a log; zero is zero.
    return shortestNumberText(value == 0 ? 0.0 : value);
}

std::string pair(double a, double b) {
    return "{" + number(a) + ", " + number(b) + "}";
}

// The first N numbers of `text`: every field between "{", "}" and "," that holds more than
// white space gives the next number (its leading number, 0 when it has none).
template <std::size_t N> std::array<double, N> numbers(std::string_view text) {
    std::array<double, N> values{};
    std::size_t count = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size() && count < N; ++i) {
        if (i < text.size() && text[i] != '{' && text[i] != '}' && text[i] != ',') continue;
        std::string_view field = text.substr(start, i - start);
        if (!trimWhitespaceAndNewlines(field).empty()) values[count++] = doubleValue(field);
        start = i + 1;
    }
    return values;
}

} // namespace

std::string stringFromPoint(Point point) {
    return pair(point.x, point.y);
}

std::string stringFromSize(Size size) {
    return pair(size.width, size.height);
}

std::string stringFromRect(Rect rect) {
    return "{" + stringFromPoint(rect.origin) + ", " + stringFromSize(rect.size) + "}";
}

std::string stringFromEdgeInsets(EdgeInsets insets) {
    return "{" + number(insets.top) + ", " + number(insets.left) + ", " + number(insets.bottom) + ", " +
           number(insets.right) + "}";
}

Point pointFromString(std::string_view text) {
    auto v = numbers<2>(text);
    return Point{v[0], v[1]};
}

Size sizeFromString(std::string_view text) {
    auto v = numbers<2>(text);
    return Size{v[0], v[1]};
}

Rect rectFromString(std::string_view text) {
    auto v = numbers<4>(text);
    return Rect(v[0], v[1], v[2], v[3]);
}

EdgeInsets edgeInsetsFromString(std::string_view text) {
    auto v = numbers<4>(text);
    return EdgeInsets{v[0], v[1], v[2], v[3]};
}

} // namespace fnd::text
