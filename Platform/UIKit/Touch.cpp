#include "Platform/UIKit/Touch.h"

#include "Platform/UIKit/GestureRecognizer.h"
#include "Platform/UIKit/Window.h"

FND_DEFINE_CLASS(ui::Touch, "UITouch", fnd::Object, c) {
    (void)c;
}

namespace ui {

void Touch::moveTo(gfx::Point windowLocation) {
    previous_ = placed_ ? location_ : windowLocation;
    location_ = windowLocation;
    placed_ = true;
}

namespace {
gfx::Point toView(const Touch& touch, gfx::Point p, const View* view) {
    if (!view) return p;
    auto w = touch.window();
    if (!w) return p;
    return view->convertPointFromView(p, w.get());
}
} // namespace

gfx::Point Touch::locationInView(const View* view) const {
    return toView(*this, location_, view);
}

gfx::Point Touch::previousLocationInView(const View* view) const {
    return toView(*this, previous_, view);
}

std::vector<std::shared_ptr<GestureRecognizer>> Touch::gestureRecognizers() const {
    std::vector<std::shared_ptr<GestureRecognizer>> out;
    for (const auto& r : recognizers_)
        if (auto g = r.lock()) out.push_back(std::move(g));
    return out;
}

void Touch::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (recognizer) recognizers_.push_back(recognizer);
}

} // namespace ui
