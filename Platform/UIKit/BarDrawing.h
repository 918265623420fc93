#pragma once
// The default look that navigation bars, toolbars and tab bars share: a flat fill in the bar's tint
// (or the style's own colour from the shared look) with a hairline edge, and the faces of bar
// buttons, which are drawn as stretchable pictures so that buttons can show them as their
// background: quiet rounded faces a step lighter than the bar, the accent for Done. No gradient,
// no gloss.

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/BarStyle.h"

#include <optional>

namespace gfx {
class Context;
}

namespace ui {

class Button;
class View;

// The colour a bar is drawn in: its tint when set, else the style's colour.
gfx::Color barBaseColor(BarStyle style, const std::optional<gfx::Color>& tint);
// A colour lighter (amount > 0) or darker (amount < 0) by mixing towards white or black.
gfx::Color shadeColor(const gfx::Color& color, double amount);

// Fills rect with the bar colour; the hairline goes along the bottom edge (a top bar) or the
// top edge (a bottom bar). Translucent bars are drawn at 0.85 alpha.
void drawBarBackground(gfx::Context& context, const gfx::Rect& rect, const gfx::Color& base, bool translucent,
                       bool edgeAtBottom);

// A stretchable rounded face of the given height in a fill colour with a darker edge; `pressed`
// draws it darker. Alerts and action sheets use it for their buttons.
gfx::Image::Ptr roundedFace(const gfx::Color& fill, double height, double radius, bool pressed);

enum class BarButtonFace { Bordered, Done, Back };
// A stretchable face for a bar button in a bar of the given colour; `pressed` draws it darker.
gfx::Image::Ptr barButtonFace(BarButtonFace face, const gfx::Color& barColor, bool pressed);

// The metrics a bar of this height is drawn for: landscape phone below the full 44 points.
BarMetrics barMetricsForHeight(double height);

// The button a bar shows for an item that is neither a space nor a custom view; press sends the
// item's action. updateBarButton brings it up to date with the item (title or image, enabled,
// face, size). In a navigation bar every item has a face; in a toolbar plain items show bare.
// The face is the item's own background pictures for the bar's metrics when it has them (per
// state), else drawn in the bar's colour.
std::shared_ptr<Button> makeBarButton(const BarButtonItem::Ptr& item, const gfx::Color& barColor,
                                      bool inNavigationBar, BarMetrics metrics = BarMetrics::Default);
void updateBarButton(Button& button, const BarButtonItem& item, const gfx::Color& barColor,
                     bool inNavigationBar, BarMetrics metrics = BarMetrics::Default);
// A navigation bar's back button, sized for its title. updateBackButton gives it the back-button
// faces of the item that stands for it, when that item has them, else the face drawn in the
// bar's colour.
std::shared_ptr<Button> makeBackButton(const gfx::Color& barColor);
void updateBackButton(Button& button, const BarButtonItem& item, const gfx::Color& barColor,
                      BarMetrics metrics);
void setBackButtonTitle(Button& button, const std::string& title);
// The picture of a system item without a text face (Add, Play, Pause, ...); none for the others.
gfx::Image::Ptr systemItemGlyph(BarButtonSystemItem item);

} // namespace ui
