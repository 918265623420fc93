#pragma once
// The import screens' bar drawing: every navigation bar of the application draws the picture
// "import-bg.png" over its whole size, at 0.8 opacity when translucent. Installed when the
// program loads; the platform uses it only on systems before 5.0 (ui::NavigationBarDrawing).

#include "Platform/UIKit/NavigationBar.h"

namespace CustomNavBar {

void drawRect(ui::NavigationBar& bar, gfx::Context& context, const fnd::Rect& rect);

} // namespace CustomNavBar
