#include "External/libraries/HXUI/Widgets/TBiPadTabBar.h"

#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"

FND_DEFINE_CLASS(TBiPadTabBar, "TBiPadTabBar", ui::View, c) {
    c.factory();
}

namespace {

gfx::Image::Ptr stretch10(const gfx::Image::Ptr& image) {
    return image ? image->stretchable(10, 0) : nullptr;
}

} // namespace

TBiPadTabBar::TBiPadTabBar(gfx::Rect frame) : View(frame) {
    setup();
}

TBiPadTabBar::TBiPadTabBar(std::vector<std::shared_ptr<ui::View>> items) : View(gfx::Rect()) {
    setup();
    setItems(std::move(items));
}

void TBiPadTabBar::setup() {
    bgView_ = std::make_shared<ui::ImageView>(stretch10(gfx::Image::named("TBiPadTabBarBG.png")));
    setBackgroundColor(gfx::Color::clear());
    auto selected = gfx::Image::named("tb_selected.png");
    selectedBgView_ = std::make_shared<ui::ImageView>(selected ? selected->stretchable(25, 25) : nullptr);
    // The arrow's picture is left out: the selection background alone marks the selected tab.
    arrowView_ = std::make_shared<ui::ImageView>();
    layer()->setShadowColor(gfx::Color::black());
    layer()->setShadowOffset({0, -4});
    layer()->setShadowOpacity(0.35);
    layer()->setMasksToBounds(false);
}

void TBiPadTabBar::setItems(std::vector<std::shared_ptr<ui::View>> items) {
    for (auto children = subviews(); const auto& v : children) v->removeFromSuperview();
    addSubview(bgView_);
    addSubview(selectedBgView_);
    items_ = std::move(items);
    if (items_.empty()) {
        arrowView_->removeFromSuperview();
        return;
    }
    for (const auto& item : items_) addSubview(item);
    addSubview(arrowView_);
    setNeedsLayout();
    layoutIfNeeded();
}

void TBiPadTabBar::setSelectedItemIndex(int index) {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (auto control = std::dynamic_pointer_cast<ui::Control>(items_[i])) control->setSelected(int(i) == index);
    View::animateWithDuration(0.2, [this] {
        setNeedsLayout();
        layoutIfNeeded();
    });
}

int TBiPadTabBar::selectedItemIndex() const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (auto control = std::dynamic_pointer_cast<ui::Control>(items_[i]); control && control->isSelected())
            return int(i);
    return -1;
}

int TBiPadTabBar::indexOfButton(const ui::View* view) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == view) return int(i);
    return -1;
}

void TBiPadTabBar::setBackgroundImage(const gfx::Image::Ptr& image) {
    bgView_->setImage(stretch10(image));
}

void TBiPadTabBar::setSelectedBackgroundImage(const gfx::Image::Ptr& image) {
    selectedBgView_->setImage(stretch10(image));
}

void TBiPadTabBar::layoutSubviews() {
    const gfx::Rect b = bounds();
    bgView_->setFrame(b);
    if (items_.empty()) return;
    const double w = b.width() / double(items_.size());
    std::shared_ptr<ui::View> selected;
    for (std::size_t k = 0; k < items_.size(); ++k) {
        const auto& item = items_[k];
        const double h = item->sizeThatFits(b.size).height;
        item->setFrame(RectMakeRounded(w * 0.5 + double(k) * w - 25, (b.height() - h) * 0.5, 50, h));
        if (auto control = std::dynamic_pointer_cast<ui::Control>(item); control && control->isSelected())
            selected = item;
    }
    selectedBgView_->setHidden(!selected);
    if (!selected) return;
    const gfx::Rect f = selected->frame();
    const gfx::Size a = arrowView_->image() ? arrowView_->image()->size() : gfx::Size{};
    arrowView_->setFrame(gfx::Rect(f.midX() - a.width / 2, a.height + 2, a.width, a.height));
    selectedBgView_->setFrame(gfx::Rect(f.minX() - 15, 0, f.width() + 30, b.height()));
}
