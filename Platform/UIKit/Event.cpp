#include "Platform/UIKit/Event.h"

#include "Platform/UIKit/Touch.h"
#include "Platform/UIKit/Window.h"

FND_DEFINE_CLASS(ui::Event, "UIEvent", fnd::Object, c) {
    (void)c;
}

namespace ui {

TouchSet Event::touchesForView(const View* view) const {
    TouchSet out;
    for (const auto& t : touches_)
        if (t->view().get() == view) out.push_back(t);
    return out;
}

TouchSet Event::touchesForWindow(const Window* window) const {
    TouchSet out;
    for (const auto& t : touches_)
        if (t->window().get() == window) out.push_back(t);
    return out;
}

} // namespace ui
