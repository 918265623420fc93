#include "Platform/UIKit/TabBar.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/BarDrawing.h"
#include "Platform/UIKit/Control.h"
#include "Platform/UIKit/Look.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(ui::TabBar, "UITabBar", ui::View, c) {
    c.factory();
    c.setter("setTintColor:", &ui::TabBar::setTintColor);
    c.setter("setSelectedImageTintColor:", &ui::TabBar::setSelectedImageTintColor);
    c.setter("setBackgroundImage:", &ui::TabBar::setBackgroundImage);
}

namespace ui {

namespace {

constexpr double kInset = 2;
constexpr double kTabBarTitleFontSize = 10;

// One item's face: its image above its title, both in the ink of the item's state (the image is
// a template: its shape is drawn in that ink), the badge at the top right.
class TabBarButton : public Control {
public:
    TabBarButton(TabBarItem::Ptr item, std::weak_ptr<const TabBar> bar)
        : item_(std::move(item)), bar_(std::move(bar)) {
        setOpaque(false);
        setBackgroundColor(gfx::Color::clear());
        setContentMode(ViewContentMode::Redraw);
    }
    const TabBarItem::Ptr& item() const { return item_; }

protected:
    void drawRect(gfx::Context& c, const Rect&) override {
        auto bar = bar_.lock();
        if (!bar) return;
        const Rect b = bounds();
        const bool selected = bar->selectedItem() == item_;
        const gfx::Color ink = selected
                                   ? bar->selectedImageTintColor().value_or(look::color("AccentTextColor"))
                                   : look::color("SecondaryTextColor");
        if (const auto& image = item_->image(); image && image->bitmap()) {
            const Size s = image->size();
            const double h = std::min(s.height, 30.0), w = s.width * (s.height > 0 ? h / s.height : 1);
            const Rect at(std::round((b.width() - w) / 2), 3, w, h);
            c.save();
            // Masks are placed as bitmaps are drawn, bottom row first: turn the rectangle over
            // onto itself so the shape stands upright.
            c.translate(0, at.minY() + at.maxY());
            c.scaleBy(1, -1);
            c.clipToMask(at, *image->bitmap());
            c.setFillColor(ink);
            c.fillRect(at);
            c.restore();
        }
        if (!item_->title().empty()) {
            const auto font = gfx::Font::boldSystemFont(kTabBarTitleFontSize);
            const Offset adjust = item_->titlePositionAdjustment();
            const double lineHeight = std::ceil(font->lineHeight());
            gfx::drawText(
                c, item_->title(),
                Rect(adjust.horizontal, b.height() - lineHeight - 2 + adjust.vertical, b.width(), lineHeight),
                *font, gfx::LineBreakMode::TruncateTail, gfx::TextAlignment::Center, ink);
        }
        if (!item_->badgeValue().empty()) {
            const auto font = gfx::Font::boldSystemFont(13);
            const Size t = gfx::measureText(item_->badgeValue(), *font);
            const double h = 18, w = std::max(h, t.width + 10);
            const Rect badge(std::round(b.width() / 2 + 6), 1, w, h);
            c.save();
            c.setFillColor(look::color("DestructiveColor", look::Family::Light));
            c.addPath(gfx::Path::roundedRect(badge, h / 2));
            c.fillPath();
            c.restore();
            gfx::drawText(c, item_->badgeValue(), badge, *font, gfx::LineBreakMode::Clip,
                          gfx::TextAlignment::Center, gfx::Color::whiteColor());
        }
    }

private:
    TabBarItem::Ptr item_;
    std::weak_ptr<const TabBar> bar_;
};

} // namespace

TabBar::TabBar(Rect frame) : View(frame) {
    setOpaque(false);
    setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleTopMargin);
    setContentMode(ViewContentMode::Redraw);
}

TabBar::~TabBar() = default;

void TabBar::setItems(std::vector<TabBarItem::Ptr> items, bool) {
    std::erase(items, nullptr);
    items_ = std::move(items);
    if (selected_ && std::find(items_.begin(), items_.end(), selected_) == items_.end()) selected_.reset();
    for (auto& b : buttons_)
        b->removeFromSuperview();
    buttons_.clear();
    for (const auto& item : items_) {
        auto button = std::make_shared<TabBarButton>(item, sharedSelf<TabBar>());
        std::weak_ptr<TabBarItem> weakItem = item;
        button->addTarget(sharedSelf<TabBar>(), "itemTapped:",
                          std::function<void(TabBar&, fnd::Object*)>([weakItem](TabBar& bar, fnd::Object*) {
                              if (auto i = weakItem.lock()) bar.itemTapped(i);
                          }),
                          ControlEventTouchUpInside);
        item->setOwningBar(button);
        addSubview(button);
        buttons_.push_back(std::move(button));
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void TabBar::setSelectedItem(const TabBarItem::Ptr& item) {
    if (item && std::find(items_.begin(), items_.end(), item) == items_.end()) return;
    if (selected_ == item) return;
    selected_ = item;
    for (auto& b : buttons_)
        b->setNeedsDisplay();
}

void TabBar::itemTapped(const TabBarItem::Ptr& item) {
    if (!item->isEnabled()) return;
    setSelectedItem(item);
    if (auto d = delegate_.lock()) d->tabBarDidSelectItem(*this, item);
}

void TabBar::setTintColor(std::optional<gfx::Color> color) {
    tintColor_ = std::move(color);
    setNeedsDisplay();
}

void TabBar::setSelectedImageTintColor(std::optional<gfx::Color> color) {
    selectedTint_ = std::move(color);
    for (auto& b : buttons_)
        b->setNeedsDisplay();
}

void TabBar::setBackgroundImage(gfx::Image::Ptr image) {
    backgroundImage_ = std::move(image);
    setNeedsDisplay();
}

Size TabBar::sizeThatFits(Size size) const {
    return {size.width, kHeight};
}

std::shared_ptr<Control> TabBar::viewForItem(const TabBarItem::Ptr& item) const {
    for (const auto& b : buttons_)
        if (static_cast<TabBarButton&>(*b).item() == item) return b;
    return nullptr;
}

void TabBar::layoutSubviews() {
    if (buttons_.empty()) return;
    const Rect b = bounds();
    const double w = (b.width() - 2 * kInset) / double(buttons_.size());
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const double x0 = std::round(kInset + w * double(i)), x1 = std::round(kInset + w * double(i + 1));
        buttons_[i]->setFrame(Rect(x0, kInset, x1 - x0, b.height() - 2 * kInset));
        buttons_[i]->setNeedsDisplay();
    }
}

void TabBar::drawRect(gfx::Context& context, const Rect&) {
    if (backgroundImage_) {
        backgroundImage_->draw(context, bounds());
        return;
    }
    drawBarBackground(context, bounds(), tintColor_.value_or(barBaseColor(BarStyle::Black, std::nullopt)),
                      false, false);
}

} // namespace ui
