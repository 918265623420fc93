#include "Platform/UIKit/Toolbar.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/BarDrawing.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Look.h"

#include <cmath>

FND_DEFINE_CLASS(ui::Toolbar, "UIToolbar", ui::View, c) {
    c.factory();
    c.setter("setBarStyle:", &ui::Toolbar::setBarStyle);
    c.setter("setTranslucent:", &ui::Toolbar::setTranslucent);
    c.setter("setTintColor:", &ui::Toolbar::setTintColor);
    c.setter("setBackgroundImage:forToolbarPosition:barMetrics:", &ui::Toolbar::setBackgroundImage);
}

namespace ui {

namespace {

// Items keep to the device's bar inset: tight on the phone, in line with the content on the iPad.
double toolbarEdgeInset() {
    return fnd::Device::idiom() == fnd::InterfaceIdiom::Pad ? look::metric("BarItemInsetPad") : 6;
}
constexpr double kToolbarGap = 8;
constexpr double kToolbarFadeDuration = 0.3;

} // namespace

Toolbar::Toolbar(Rect frame) : View(frame) {
    setOpaque(false);
    setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleTopMargin);
    setContentMode(ViewContentMode::Redraw);
}

Toolbar::~Toolbar() = default;

void Toolbar::setItems(std::vector<BarButtonItem::Ptr> items, bool animated) {
    std::erase(items, nullptr);
    items_ = std::move(items);
    auto relayout = [this] {
        setNeedsLayout();
        layoutIfNeeded();
    };
    if (animated && areAnimationsEnabled() && window())
        transitionWithView(sharedSelf<View>(), kToolbarFadeDuration, ViewAnimationOptionTransitionCrossDissolve,
                           relayout);
    else
        relayout();
}

void Toolbar::setBarStyle(BarStyle style) {
    barStyle_ = style;
    setTintColor(tintColor_);
}

void Toolbar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    setNeedsDisplay();
}

void Toolbar::setTintColor(std::optional<gfx::Color> color) {
    tintColor_ = std::move(color);
    // The faces the bar made for its items follow its colour; an item's own view (a custom view,
    // often a button with its own picture) is the item's to draw and stays as it is.
    for (auto& [item, view] : itemViews_)
        if (auto* b = dynamic_cast<Button*>(view.get()))
            for (const auto& i : items_)
                if (i.get() == item && !i->customView())
                    updateBarButton(*b, *i, baseColor(), false, barMetricsForHeight(bounds().height()));
    setNeedsLayout();
    setNeedsDisplay();
}

gfx::Image::Ptr Toolbar::backgroundImage(ToolbarPosition position, BarMetrics metrics) const {
    auto it = backgroundImages_.find({position, metrics});
    return it == backgroundImages_.end() ? nullptr : it->second;
}

void Toolbar::setBackgroundImage(gfx::Image::Ptr image, ToolbarPosition position, BarMetrics metrics) {
    if (image)
        backgroundImages_[{position, metrics}] = std::move(image);
    else
        backgroundImages_.erase({position, metrics});
    setNeedsDisplay();
}

Size Toolbar::sizeThatFits(Size size) const {
    return {size.width, kHeight};
}

View::Ptr Toolbar::viewForItem(const BarButtonItem::Ptr& item) const {
    auto it = itemViews_.find(item.get());
    return it == itemViews_.end() ? nullptr : it->second;
}

gfx::Color Toolbar::baseColor() const {
    return barBaseColor(barStyle_, tintColor_);
}

void Toolbar::layoutSubviews() {
    // Views for the items, reusing those already made.
    const BarMetrics metrics = barMetricsForHeight(bounds().height());
    std::map<const BarButtonItem*, View::Ptr> views;
    for (const auto& item : items_) {
        item->setOwningBar(sharedSelf<View>());
        if (item->isSpace()) continue;
        View::Ptr v;
        if (item->customView()) {
            v = item->customView();
        } else {
            auto it = itemViews_.find(item.get());
            if (it != itemViews_.end() && !it->second->isKindOfClass("UIButton")) it = itemViews_.end();
            if (it != itemViews_.end()) {
                v = it->second;
                updateBarButton(static_cast<Button&>(*v), *item, baseColor(), false, metrics);
            } else {
                v = makeBarButton(item, baseColor(), false, metrics);
            }
        }
        item->setItemView(v);
        views[item.get()] = v;
    }
    for (auto& [item, view] : itemViews_)
        if (!views.count(item) && view->superview().get() == this) view->removeFromSuperview();
    itemViews_ = std::move(views);

    // Widths: the fixed ones first, then the flexible spaces share what is left.
    const Rect b = bounds();
    double used = 2 * toolbarEdgeInset();
    int flexible = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        if (item->systemItem() == BarButtonSystemItem::FlexibleSpace) {
            ++flexible;
        } else if (item->systemItem() == BarButtonSystemItem::FixedSpace) {
            used += item->width();
        } else {
            used += itemViews_[item.get()]->frame().width();
        }
        if (i > 0 && !item->isSpace() && !items_[i - 1]->isSpace()) used += kToolbarGap;
    }
    const double share = flexible ? std::max(0.0, b.width() - used) / flexible : 0;

    double x = toolbarEdgeInset();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        if (i > 0 && !item->isSpace() && !items_[i - 1]->isSpace()) x += kToolbarGap;
        if (item->systemItem() == BarButtonSystemItem::FlexibleSpace) {
            x += share;
            continue;
        }
        if (item->systemItem() == BarButtonSystemItem::FixedSpace) {
            x += item->width();
            continue;
        }
        const View::Ptr& v = itemViews_[item.get()];
        Rect f = v->frame();
        f.origin = {std::round(x), std::round((b.height() - f.height()) / 2)};
        v->setFrame(f);
        if (v->superview().get() != this) addSubview(v);
        x += f.width();
    }
}

gfx::Image::Ptr Toolbar::currentBackgroundImage() const {
    const BarMetrics metrics = barMetricsForHeight(bounds().height());
    for (BarMetrics m : {metrics, BarMetrics::Default})
        for (ToolbarPosition p : {ToolbarPosition::Bottom, ToolbarPosition::Any})
            if (auto image = backgroundImage(p, m)) return image;
    return nullptr;
}

void Toolbar::drawRect(gfx::Context& context, const Rect&) {
    if (auto image = currentBackgroundImage()) {
        image->draw(context, bounds());
        return;
    }
    drawBarBackground(context, bounds(), baseColor(), isTranslucent(), false);
}

} // namespace ui
