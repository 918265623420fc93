#pragma once
// Measuring and drawing text in a font, laid out by Pango: wrapped to a width, limited to the
// lines that fit a height, truncated or clipped as the line-break mode says, aligned in a
// rectangle. Sizes come back in whole points (rounded up), as the interface measures them.

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Geometry.h"

#include <limits>
#include <optional>
#include <string>

namespace gfx {

class Context;

// The platform's codes.
enum class LineBreakMode {
    WordWrap = 0,
    CharWrap = 1,
    Clip = 2,
    TruncateHead = 3,
    TruncateTail = 4,
    TruncateMiddle = 5
};
enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

constexpr double kUnbounded = std::numeric_limits<double>::max();

// The size of the text laid out in the font within `constraint` (a width of kUnbounded: one line
// per paragraph). Truncating modes end the last line that fits with an ellipsis.
Size measureText(const std::string& text, const Font& font, Size constraint = {kUnbounded, kUnbounded},
                 LineBreakMode mode = LineBreakMode::WordWrap);

struct TextShadow {
    Color color = Color(0, 0, 0, 1.0 / 3);
    Size offset{0, -1};
    double blur = 0;
};

// Draws the text into rect (y down, as the interface draws), laid out as measureText does for
// rect's size, in `color` (the context's fill colour when none). Returns the size drawn.
Size drawText(Context& context, const std::string& text, const Rect& rect, const Font& font,
              LineBreakMode mode = LineBreakMode::WordWrap, TextAlignment alignment = TextAlignment::Left,
              std::optional<Color> color = std::nullopt, std::optional<TextShadow> shadow = std::nullopt);
// One line at a point (its top left), without wrapping.
Size drawText(Context& context, const std::string& text, Point at, const Font& font,
              std::optional<Color> color = std::nullopt);

// Shrinks a font until word-wrapped text in `width` is no taller than `height`: from the point size
// (truncated to whole points) down by one point at a time, never to `minimumSize` or below.
Font::Ptr fontShrunkToFit(const std::string& text, const Font& font, double width, double height,
                          double minimumSize);

} // namespace gfx
