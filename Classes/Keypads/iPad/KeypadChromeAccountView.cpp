#include "Classes/Keypads/iPad/KeypadChromeAccountView.h"

#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(KeypadChromeAccountView, "KeypadChromeAccountView", ui::View, c) { c.factory(); }

namespace {

constexpr double kTileLeft = 6;
constexpr double kTileTop = 5;
constexpr double kTileGap = 4;
constexpr double kTileShrink = 12;
constexpr double kUnselectedAlpha = 0.5;

} // namespace

KeypadChromeAccountView::KeypadChromeAccountView(gfx::Rect frame)
    : ui::View(frame), contentView_(std::make_shared<ui::ScrollView>()),
      backgroundView_(std::make_shared<ui::ImageView>()), arrowView_(std::make_shared<ui::ImageView>()) {
    if (auto background = gfx::Image::named("ipad-keypad-account-bg.png"))
        backgroundView_->setImage(background->stretchable(30, 25));
    arrowView_->setImage(gfx::Image::named("ipad-keypad-account-pointer.png"));
    contentView_->setScrollEnabled(true);
    addSubview(backgroundView_);
    addSubview(contentView_);
    addSubview(arrowView_);
}

void KeypadChromeAccountView::reload() {
    for (const auto& item : accountItems_)
        item->removeFromSuperview();
    accountItems_.clear();
    auto source = dataSource_.lock();
    const std::int32_t count = source ? std::max(0, source->accountViewNumberOfItems()) : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        auto item = std::make_shared<KeypadChromeAccountItemView>();
        item->setImage(source->accountIconForIndex(i));
        item->setDelegate(std::dynamic_pointer_cast<KeypadChromeAccountItemViewDelegate>(sharedSelf<ui::View>()));
        accountItems_.push_back(item);
        contentView_->addSubview(item);
    }
    setHidden(count == 0);
    setNeedsLayout();
    layoutIfNeeded();
}

void KeypadChromeAccountView::selectAccountIndex(std::int32_t index, bool animated) {
    if (index < 0 || index >= std::int32_t(accountItems_.size())) return;
    selectedIndex_ = index;
    setNeedsLayout();
    if (animated)
        ui::View::animateWithDuration(0.25, [this] { layoutIfNeeded(); });
    else
        layoutIfNeeded();
    if (auto d = delegate_.lock()) d->accountViewSelectedIndex(index, animated);
}

void KeypadChromeAccountView::accountItemSelected(KeypadChromeAccountItemView& item) {
    for (std::size_t i = 0; i < accountItems_.size(); ++i)
        if (accountItems_[i].get() == &item) selectAccountIndex(std::int32_t(i), true);
}

void KeypadChromeAccountView::layoutSubviews() {
    backgroundView_->setFrame(bounds());
    contentView_->setFrame(bounds());
    const double side = bounds().height() - kTileShrink;
    const std::size_t n = accountItems_.size();
    for (std::size_t i = 0; i < n; ++i) {
        accountItems_[i]->setFrame(gfx::Rect(kTileLeft + double(i) * (side + kTileGap), kTileTop, side, side));
        accountItems_[i]->setAlpha(selectedIndex_ < 0 || std::size_t(selectedIndex_) == i ? 1 : kUnselectedAlpha);
    }
    contentView_->setContentSize({kTileLeft + double(n) * (side + kTileGap), 0});
    if (n == 0 || selectedIndex_ < 0 || std::size_t(selectedIndex_) >= n) return;
    if (!showArrow_) {
        arrowView_->setHidden(true);
        return;
    }
    const auto& tile = accountItems_[std::size_t(selectedIndex_)];
    const gfx::Rect inStrip = tile->convertRectToView(tile->bounds(), this);
    const double centre = inStrip.x() + inStrip.width() / 2;
    arrowView_->setHidden(false);
    arrowView_->setFrame(gfx::Rect(centre - 9, -12, 17, 15));
}
