#pragma once
// Replaces how navigation bars draw themselves, as a drawing category on the platform's bar class
// does. The platform draws bars through such a replacement only before system 5.0; from 5.0 on
// the bars draw themselves and the replacement is never called, as on the device.
//
// Main thread only.

#include "Platform/Foundation/Geometry.h"

#include <functional>

namespace gfx {
class Context;
}

namespace ui {

class NavigationBar;

class NavigationBarDrawing {
public:
    // Draws the whole bar; the bar's own drawing is skipped.
    using Hook = std::function<void(NavigationBar& bar, gfx::Context& context, const fnd::Rect& rect)>;

    static void setHook(Hook hook);
    // The hook in force on this system: none from 5.0 on.
    static const Hook* activeHook();
};

} // namespace ui
