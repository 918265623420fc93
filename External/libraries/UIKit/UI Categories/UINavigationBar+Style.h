#pragma once
// Drop shadows under navigation bars and tool bars: an offset attached to the bar (absent means
// (0, 0)); a bar with an offset other than (0, 0) casts a black half-opaque shadow at that offset,
// unclipped and rasterised. The shadow is put on the bar's layer when the offset is set, so the
// bar has it by the time it comes into a window.

#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/Toolbar.h"

void setShadowOffset(ui::NavigationBar& bar, gfx::Size offset);
gfx::Size shadowOffset(const ui::NavigationBar& bar);
// Sets the shadow on the bar's layer when its offset is not (0, 0).
void applyShadow(ui::NavigationBar& bar);

void setShadowOffset(ui::Toolbar& bar, gfx::Size offset);
gfx::Size shadowOffset(const ui::Toolbar& bar);
void applyShadow(ui::Toolbar& bar);
