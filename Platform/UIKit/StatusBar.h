#pragma once
// The status bar the platform draws over every window along the top of the interface: the signal
// strength on the left, the time of fnd::Clock in the middle and the battery on the right, in the
// application's status bar style. Flat, from the shared look: the default style is a light strip
// with dark ink, the black styles a dark strip (opaque, or see-through over what lies beneath)
// with white ink.
//
// Main thread only.

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UIKit/Application.h"

#include <string>

namespace gfx {
class Context;
}

namespace ui {

class StatusBar {
public:
    // The time as the bar shows it ("9:41 AM"), in the default time zone.
    static std::string timeText();
    // The strip's fill and the colour of its text and glyphs for a style.
    static gfx::Color fillColor(StatusBarStyle style);
    static gfx::Color inkColor(StatusBarStyle style);
    // Draws the bar of the shared application (style, orientation) into its frame; nothing while
    // it is hidden.
    static void draw(gfx::Context& context);
    // Draws a bar in a portrait strip of the given rectangle.
    static void draw(gfx::Context& context, const gfx::Rect& strip, StatusBarStyle style);

private:
    static void drawStrip(gfx::Context& context, const gfx::Rect& strip, const gfx::Color& fill,
                          const gfx::Color& ink);
};

} // namespace ui
