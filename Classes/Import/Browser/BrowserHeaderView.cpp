#include "Classes/Import/Browser/BrowserHeaderView.h"

#include "Classes/Import/Browser/BrowseriPhoneHeaderView.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/ViewEffects.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

#include <cmath>

FND_DEFINE_CLASS(BrowserHeaderView, "BrowserHeaderView", ui::View, c) {}

std::shared_ptr<BrowserHeaderView> BrowserHeaderView::make(ui::Rect frame) {
    if (!DeviceType::isiPadUI()) return BrowseriPhoneHeaderView::make(frame);
    std::shared_ptr<BrowserHeaderView> header(new BrowserHeaderView(frame));
    header->setupViews();
    return header;
}

BrowserHeaderView::BrowserHeaderView(ui::Rect frame) : ui::View(frame) {}

BrowserHeaderView::~BrowserHeaderView() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    if (editOverlay_) editOverlay_->removeFromSuperview();
}

std::shared_ptr<ui::Button> BrowserHeaderView::makeButton(const char* image, const char* disabledImage,
                                                         void (BrowserHeaderView::*action)()) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setImage(gfx::Image::named(image), ui::ControlStateNormal);
    button->setImage(gfx::Image::named(disabledImage), ui::ControlStateDisabled);
    button->setShowsTouchWhenHighlighted(true);
    button->setAdjustsImageWhenHighlighted(false);
    button->addTarget(fnd::TargetAction(sharedSelf<BrowserHeaderView>(), "action:", action), ui::ControlEventTouchUpInside);
    addSubview(button);
    return button;
}

void BrowserHeaderView::setupViews() {
    modeiPad_ = DeviceType::isiPadUI();
    setBackgroundColor(gfx::Color::clear());
    auto background = gfx::Image::named(modeiPad_ ? "browser-header-bg.png" : "browser-header-iphone-bg.png");
    backgroundView_ = std::make_shared<ui::ImageView>(background ? background->stretchable(10, 30) : nullptr);
    backgroundView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    addSubview(backgroundView_);

    addressBar_ = BrowserAddressBarView::make(ui::Rect(0, 0, 100, BrowserAddressBarView::kHeight));
    addressBar_->setDelegate(weakSelf<BrowserHeaderView>());
    addSubview(addressBar_);
    searchField_ = BrowserSearchFieldView::make(ui::Rect(0, 0, 100, BrowserAddressBarView::kHeight));
    searchField_->setDelegate(weakSelf<BrowserHeaderView>());
    addSubview(searchField_);

    if (modeiPad_) {
        backButton_ = makeButton("browser-back.png", "browser-back-disabled.png", &BrowserHeaderView::actionBack);
        forwardButton_ =
            makeButton("browser-forward.png", "browser-forward-disabled.png", &BrowserHeaderView::actionForward);
        actionButton_ = makeButton("browser-action.png", "browser-action.png", &BrowserHeaderView::actionBrowser);
        buttons_ = {backButton_, forwardButton_, actionButton_};
    }
    layoutBackground();
    setNeedsLayout();
}

void BrowserHeaderView::setAccessoryButtons(std::vector<std::shared_ptr<ui::Button>> buttons) {
    for (const auto& button : accessoryButtons_) button->removeFromSuperview();
    accessoryButtons_ = std::move(buttons);
    for (const auto& button : accessoryButtons_) addSubview(button);
    setNeedsLayout();
}

void BrowserHeaderView::setBrowserDB(std::shared_ptr<BrowserDB> db) {
    browserDB_ = db;
    addressBar_->setBrowserDB(db);
    searchField_->setBrowserDB(std::move(db));
}

void BrowserHeaderView::actionBack() {
    if (auto d = delegate()) d->headerViewBack(*this);
}

void BrowserHeaderView::actionForward() {
    if (auto d = delegate()) d->headerViewForward(*this);
}

void BrowserHeaderView::actionBrowser() {
    if (auto d = delegate()) d->headerViewShowInBrowser(*this, actionButton_.get());
}

void BrowserHeaderView::updateButtonStates() {
    auto d = delegate();
    if (backButton_) backButton_->setEnabled(d && d->headerViewCanGoBack(*this));
    if (forwardButton_) forwardButton_->setEnabled(d && d->headerViewCanGoForward(*this));
}

double BrowserHeaderView::searchShare(double freeWidth) const {
    if (bounds().size.width < 320) return 0;
    return std::round((searching_ ? 0.5 : 0.35) * freeWidth);
}

void BrowserHeaderView::layoutSubviews() {
    ui::View::layoutSubviews();
    const double W = bounds().size.width;
    double x0 = 5;
    for (const auto& button : buttons_) {
        button->setFrame(ui::Rect(x0, 23, 40, 30));
        x0 += 45;
    }
    for (const auto& button : accessoryButtons_) {
        button->setFrame(ui::Rect(x0, 23, 40, 30));
        x0 += 45;
    }
    const double s = searchShare(W - x0);
    const double barWidth = std::max(0.0, W - s - x0 - 10);
    addressBar_->setFrame(ui::Rect(x0, 21, barWidth, BrowserAddressBarView::kHeight));
    searchField_->setFrame(ui::Rect(x0 + barWidth + 10, 21, std::max(0.0, s - 10), BrowserAddressBarView::kHeight));
    searchField_->setHidden(s <= 10);
    if (titleLabel_) titleLabel_->setFrame(ui::Rect(5, 3, W - 10, 15));
    if (editOverlay_) {
        const double H = bounds().size.height;
        const double height = superview() ? superview()->bounds().size.height : H;
        editOverlay_->setFrame(ui::Rect(0, frame().origin.y + H - 10, W, std::max(0.0, height - frame().origin.y - H + 10)));
    }
    updateButtonStates();
}

void BrowserHeaderView::layoutBackground() {
    backgroundView_->setFrame(bounds());
}

void BrowserHeaderView::relayoutAnimated() {
    std::weak_ptr<BrowserHeaderView> weak = weakSelf<BrowserHeaderView>();
    ui::View::animateWithDuration(kEditAnimation, [weak] {
        if (auto header = weak.lock()) {
            header->setNeedsLayout();
            header->layoutIfNeeded();
        }
    });
}

void BrowserHeaderView::setEditing(bool editing) {
    editing_ = editing;
    if (editing) {
        showEditOverlay();
        return;
    }
    std::weak_ptr<BrowserHeaderView> weak = weakSelf<BrowserHeaderView>();
    fnd::RunLoop::main().performAfterDelay(kOverlayHideDelay, this, "hideEditOverlay", fnd::Value(), [weak] {
        if (auto header = weak.lock()) header->hideEditOverlay();
    });
}

void BrowserHeaderView::showEditOverlay() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    if (editOverlay_) return;
    auto container = superview();
    if (!container) return;
    editOverlay_ = std::make_shared<BrowserEditOverlayView>(container->bounds());
    editOverlay_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    std::weak_ptr<BrowserHeaderView> weak = weakSelf<BrowserHeaderView>();
    editOverlay_->setTouchAction([weak] {
        if (auto header = weak.lock()) header->editOverlayViewTouched();
    });
    editOverlay_->setSelectedAction([weak] {
        if (auto header = weak.lock()) header->editCancelled();
    });
    container->insertSubviewBelowSubview(editOverlay_, sharedSelf<BrowserHeaderView>());
    setNeedsLayout();
    layoutIfNeeded();
    editOverlay_->setAlpha(0);
    auto overlay = editOverlay_;
    ui::View::animateWithDuration(kEditAnimation, [overlay] { overlay->setAlpha(1); });
    maximised_ = true;
}

void BrowserHeaderView::hideEditOverlay() {
    if (searching_ || editing_) return;
    if (editOverlay_) ViewEffects::fadeOutAndRemoveView(std::exchange(editOverlay_, nullptr), kEditAnimation);
    maximised_ = false;
    layoutBackground();
}

void BrowserHeaderView::editOverlayViewTouched() {
    if (!editOverlay_ || !editOverlay_->isShowingData()) return;
    if (searching_) {
        searchField_->setIgnoreTextFieldResignation(true);
        searchField_->searchTextField()->resignFirstResponder();
    } else {
        addressBar_->setIgnoreTextFieldResignation(true);
        addressBar_->addressTextField()->resignFirstResponder();
    }
}

void BrowserHeaderView::editCancelled() {
    addressBar_->setEditing(false);
    searchField_->setEditing(false);
}

void BrowserHeaderView::setAsRendered(bool rendered) {
    asRendered_ = rendered;
    backgroundView_->setHidden(rendered);
    addressBar_->setHidden(rendered);
    searchField_->setHidden(rendered);
    for (const auto& button : buttons_) button->setHidden(rendered);
    if (titleLabel_) titleLabel_->setHidden(rendered);
    if (!rendered) setNeedsLayout();
}

void BrowserHeaderView::addressBarURLEditStart(BrowserAddressBarView&) {
    setEditing(true);
    if (auto d = delegate()) d->headerViewEditStart(*this);
    relayoutAnimated();
}

void BrowserHeaderView::addressBarURLEditStop(BrowserAddressBarView&) {
    setEditing(false);
    if (auto d = delegate()) d->headerViewEditStop(*this);
    relayoutAnimated();
}

void BrowserHeaderView::addressBarRefresh(BrowserAddressBarView&) {
    if (auto d = delegate()) d->headerViewRefresh(*this);
}

void BrowserHeaderView::addressBarStop(BrowserAddressBarView&) {
    if (auto d = delegate()) d->headerViewStop(*this);
}

void BrowserHeaderView::addressBarChangedText(BrowserAddressBarView&, const std::string& text) {
    setEditing(false);
    if (auto d = delegate()) d->headerViewChangedAddress(*this, text);
}

void BrowserHeaderView::searchFieldSearchStart(BrowserSearchFieldView&) {
    showEditOverlay();
    searching_ = true;
    relayoutAnimated();
}

void BrowserHeaderView::searchFieldSearchEnd(BrowserSearchFieldView&) {
    searching_ = false;
    relayoutAnimated();
    std::weak_ptr<BrowserHeaderView> weak = weakSelf<BrowserHeaderView>();
    fnd::RunLoop::main().performAfterDelay(kEditAnimation, this, "hideEditOverlay", fnd::Value(), [weak] {
        if (auto header = weak.lock()) header->hideEditOverlay();
    });
}

void BrowserHeaderView::searchFieldDidChange(BrowserSearchFieldView&, const std::string& text) {
    if (auto d = delegate()) d->headerViewPerformedSearch(*this, text);
}
