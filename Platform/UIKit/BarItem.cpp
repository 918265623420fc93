#include "Platform/UIKit/BarItem.h"

#include "Platform/UIKit/View.h"

FND_DEFINE_CLASS(ui::BarItem, "UIBarItem", fnd::Object, c) {
    c.setter("setTitle:", &ui::BarItem::setTitle);
    c.setter("setImage:", &ui::BarItem::setImage);
    c.setter("setEnabled:", &ui::BarItem::setEnabled);
    c.setter("setTag:", &ui::BarItem::setTag);
}

namespace ui {

namespace {

BarItem::AppearanceHook& appearanceHook() {
    static BarItem::AppearanceHook hook;
    return hook;
}

} // namespace

BarItem::~BarItem() = default;

void BarItem::setAppearanceHook(AppearanceHook hook) {
    appearanceHook() = std::move(hook);
}

void BarItem::setOwningBar(const std::shared_ptr<View>& bar) {
    const bool moved = bar && bar != owningBar_.lock();
    owningBar_ = bar;
    if (moved && appearanceHook()) appearanceHook()(*this, bar.get());
}

void BarItem::setTitle(const std::string& title) {
    if (title_ == title) return;
    title_ = title;
    changed();
}

void BarItem::setImage(gfx::Image::Ptr image) {
    if (image_ == image) return;
    image_ = std::move(image);
    changed();
}

void BarItem::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    changed();
}

void BarItem::changed() {
    if (auto bar = owningBar_.lock()) {
        bar->setNeedsLayout();
        bar->setNeedsDisplay();
    }
}

} // namespace ui
