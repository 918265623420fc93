#include "UIView+Extension.h"

#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Screen.h"

gfx::Image::Ptr asImage(const ui::View& view) {
    gfx::Rect b = view.bounds();
    auto context = gfx::Context::makeImage(b.size, false, ui::Screen::mainScreen()->scale());
    if (!context) return nullptr;
    context->translate(-b.x(), -b.y());
    view.layer()->renderInContext(*context);
    return context->makeImage();
}

void addSubviewsFromArray(ui::View& view, const std::vector<std::shared_ptr<fnd::Object>>& items) {
    for (const auto& item : items)
        if (auto v = std::dynamic_pointer_cast<ui::View>(item)) view.addSubview(v);
}

void removeSubviews(ui::View& view) {
    auto subviews = view.subviews();
    for (const auto& v : subviews)
        v->removeFromSuperview();
}

ui::View::Ptr subviewOfClass(const ui::View& view, std::string_view className) {
    for (const auto& sub : view.subviews()) {
        if (sub->className() == className) return sub;
        if (auto inner = subviewOfClass(*sub, className)) return inner;
    }
    return nullptr;
}

ui::View::Ptr findSuperviewOfClass(const ui::View& view, std::string_view className) {
    for (auto v = view.superview(); v; v = v->superview())
        if (v->className() == className) return v;
    return nullptr;
}

ui::View::Ptr findFirstResponder(ui::View& view) {
    if (view.isFirstResponder()) return view.sharedSelf<ui::View>();
    for (const auto& sub : view.subviews())
        if (auto found = findFirstResponder(*sub)) return found;
    return nullptr;
}

void revealHierarchy(const ui::View& view) {
    revealHierarchy(view, "");
}

void revealHierarchy(const ui::View& view, const std::string& indent) {
    std::string deeper = indent + " ";
    for (const auto& sub : view.subviews())
        revealHierarchy(*sub, deeper);
}

void applyStandardParallaxEffect(ui::View&) {}

void animateWithDuration(double duration, double delay, unsigned options,
                         const std::function<void()>& animations, const std::function<void(bool)>& completion,
                         bool blocksImmediateIfNoAnimation) {
    if (duration <= 0 && blocksImmediateIfNoAnimation) {
        if (animations) animations();
        if (completion) completion(true);
        return;
    }
    ui::View::animateWithDuration(duration, delay, options, animations, completion);
}

void animateWithDuration(double duration, const std::function<void()>& animations,
                         const std::function<void(bool)>& completion, bool blocksImmediateIfNoAnimation) {
    animateWithDuration(duration, 0, 0, animations, completion, blocksImmediateIfNoAnimation);
}

void animateWithDuration(double duration, const std::function<void()>& animations,
                         bool blocksImmediateIfNoAnimation) {
    animateWithDuration(duration, 0, 0, animations, {}, blocksImmediateIfNoAnimation);
}
