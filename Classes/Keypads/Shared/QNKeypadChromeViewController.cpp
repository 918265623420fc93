#include "Classes/Keypads/Shared/QNKeypadChromeViewController.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Text.h"

FND_DEFINE_CLASS(QNKeypadChromeViewController, "QNKeypadChromeViewController", QNSecurityTypeViewController, c) {}

QNKeypadChromeViewController::QNKeypadChromeViewController(std::int32_t mode, std::shared_ptr<QNAccount> account,
                                                           bool withAvatar)
    : QNSecurityTypeViewController(mode, std::move(account), withAvatar) {}

QNKeypadChromeViewController::~QNKeypadChromeViewController() = default;

std::shared_ptr<QNKeypadChromeView> QNKeypadChromeViewController::chromeView() {
    view();
    return chromeView_;
}

void QNKeypadChromeViewController::loadView() {
    const double side = mode() == ModeVerify ? 1024 : 500;
    chromeView_ = std::make_shared<QNKeypadChromeView>(ui::Rect{0, 0, side, side},
                                                       securityType() == 1 ? 1 : 0, withAvatar());
    if (const auto& grid = chromeView_->keypadView()) {
        grid->setDelegate(weakSelf<QNKeypadChromeViewController>());
        if (const auto& avatar = grid->avatarContainerView())
            avatar->addTarget(fnd::TargetAction(sharedSelf<QNKeypadChromeViewController>(), "accountsPressed",
                                                &QNKeypadChromeViewController::accountsPressed),
                              ui::ControlEventTouchUpInside);
    }
    chromeView_->setShowKeypad(keypadRequired());
    setView(chromeView_);
}

// Keys --------------------------------------------------------------------------------------------

void QNKeypadChromeViewController::keypadPressed(int tag) {
    if (tag == KeypadChromeKeypadView::kBlankTag) return;
    if (tag == KeypadChromeKeypadView::kBackTag) {
        keyBackspace();
        return;
    }
    // Only how long a key takes is written down, never which key it was.
    const double start = fnd::Clock::now();
    keyEntered(tag == KeypadChromeKeypadView::kZeroTag ? std::string("0") : fnd::format("%i", tag));
    FND_LOG_DEBUG("keypad", "keypadButtonPressed %f", fnd::Clock::now() - start);
}

void QNKeypadChromeViewController::accountsPressed() {
    if (auto d = delegate()) d->keypadAccountsPressed();
}

std::shared_ptr<ui::View> QNKeypadChromeViewController::containerViewForAvatar() {
    const auto& grid = chromeView()->keypadView();
    return grid ? grid->avatarContainerView() : nullptr;
}

std::int64_t QNKeypadChromeViewController::keypadMaxInput() const {
    return chromeView_ ? static_cast<std::int64_t>(chromeView_->ledsView()->numberOfLeds())
                       : QNKeypadChromeView::kNumberOfLeds;
}

bool QNKeypadChromeViewController::entryEnabled() const {
    if (chromeView_ && chromeView_->ledsView()->animating()) return false;
    return QNSecurityTypeViewController::entryEnabled();
}

// Hooks -------------------------------------------------------------------------------------------

void QNKeypadChromeViewController::pinUpdated() {
    const auto count = fnd::text::characterCount(currentPin().value_or(""));
    chromeView()->ledsView()->setLedsHighlighted(static_cast<int>(count), true);
}

void QNKeypadChromeViewController::pinEntryStarted() {
    if (mode() == ModeSetNewPin) showStep("Enter Master PIN", kIconKey);
}

void QNKeypadChromeViewController::hideKeypad(bool hide, bool animated) {
    chromeView()->setShowKeypad(!hide, animated);
}

void QNKeypadChromeViewController::validPinEntered(const std::shared_ptr<QNAccount>& account,
                                                   std::function<void()> done) {
    unlockedAccount(account);
    chromeView()->ledsView()->showSuccess(std::move(done));
}

void QNKeypadChromeViewController::invalidPinEntered() {
    QNSecurityTypeViewController::invalidPinEntered();
    chromeView()->ledsView()->showError();
}

void QNKeypadChromeViewController::validPinEntryPinEntered(std::function<void()> done) {
    showStep("PIN Set Succesfully", kIconThumbUp);
    chromeView()->ledsView()->showSuccess(std::move(done));
}

void QNKeypadChromeViewController::showStep(const std::string& key, int iconType) {
    const std::string text = fnd::localized(key);
    setTitle(text);
    ActivityMessage::currentMessage()->displayInfo(text, iconType);
}

void QNKeypadChromeViewController::slideBack(const ui::Rect& ledsFrame, const ui::Rect& gridFrame,
                                             const std::string& step) {
    auto view = chromeView();
    auto leds = view->ledsView();
    auto grid = view->keypadView();
    showStep(step, kIconKey);
    ui::View::animateWithDuration(kSlideDuration, [leds, grid, view, ledsFrame, gridFrame] {
        leds->setFrame(ledsFrame);
        if (grid) grid->setFrame(gridFrame);
        view->keypadBottomLabel()->setAlpha(1);
    });
}

void QNKeypadChromeViewController::pinEntryStepValidation() {
    auto self = sharedSelf<QNKeypadChromeViewController>();
    auto view = chromeView();
    auto leds = view->ledsView();
    auto grid = view->keypadView();
    const ui::Rect ledsFrame = leds->frame();
    const ui::Rect gridFrame = grid ? grid->frame() : ui::Rect{};
    // Out to the left, then in again from the right for the second entry.
    ui::View::animateWithDuration(
        kSlideDuration,
        [=] {
            leds->setFrame(gfx::offset(ledsFrame, -(ledsFrame.x() + ledsFrame.width()), 0));
            if (grid) grid->setFrame(gfx::offset(gridFrame, -(gridFrame.x() + gridFrame.width()), 0));
            view->keypadBottomLabel()->setAlpha(0);
        },
        [=](bool) {
            leds->setLedsHighlighted(0, false);
            const double right = view->bounds().width();
            leds->setFrame({right, ledsFrame.y(), ledsFrame.width(), ledsFrame.height()});
            if (grid) grid->setFrame({right, gridFrame.y(), gridFrame.width(), gridFrame.height()});
            self->slideBack(ledsFrame, gridFrame, "Validate Master PIN");
        });
}

void QNKeypadChromeViewController::invalidPinEntryPinEntered() {
    auto self = sharedSelf<QNKeypadChromeViewController>();
    auto view = chromeView();
    auto leds = view->ledsView();
    auto grid = view->keypadView();
    auto caption = view->keypadBottomLabel();
    const ui::Rect ledsFrame = leds->frame();
    const ui::Rect gridFrame = grid ? grid->frame() : ui::Rect{};

    leds->setLedsHighlighted(0, false);
    leds->showError();
    showStep("PINs did not match", kIconDelete);
    ui::View::beginAnimations();
    ui::View::setAnimationDuration(kCaptionBlinkDuration);
    ui::View::setAnimationRepeatCount(2);
    ui::View::setAnimationRepeatAutoreverses(true);
    caption->setAlpha(0.25);
    ui::View::commitAnimations();
    caption->setAlpha(1);
    ui::View::animateWithDuration(
        kSlideDuration, kMismatchSlideDelay, 0,
        [=] {
            const double right = view->bounds().width();
            leds->setFrame({right, ledsFrame.y(), ledsFrame.width(), ledsFrame.height()});
            if (grid) grid->setFrame({right, gridFrame.y(), gridFrame.width(), gridFrame.height()});
        },
        [=](bool) {
            leds->setLedsHighlighted(0, false);
            leds->setFrame(gfx::offset(leds->frame(), -(leds->frame().x() + leds->frame().width()), 0));
            if (grid) grid->setFrame(gfx::offset(grid->frame(), -(grid->frame().x() + grid->frame().width()), 0));
            self->slideBack(ledsFrame, gridFrame, "Enter Master PIN");
        });
}

// Layout ------------------------------------------------------------------------------------------

void QNKeypadChromeViewController::viewDidLayoutSubviews() {
    QNSecurityTypeViewController::viewDidLayoutSubviews();
    if (!fullscreenAdjustment_ || !chromeView_) return;
    auto grid = chromeView_->keypadView();
    if (DeviceType::isiPadUI()) {
        if (grid) {
            ui::Rect f = grid->frame();
            grid->setFrame({f.x(), f.y() + 15, f.width(), f.height() - 30});
        }
    } else {
        auto background = chromeView_->backgroundView();
        ui::Rect b = background->frame();
        background->setFrame({b.x(), b.y() - 20, b.width(), b.height() + 20});
        if (grid) grid->setFrame(gfx::offset(grid->frame(), 0, -10));
        auto leds = chromeView_->ledsView();
        leds->setFrame(gfx::offset(leds->frame(), 0, -10));
    }
}
