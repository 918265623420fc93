#include "Classes/Keypads/Calculator/LoginCalculatorViewController.h"

#include "Classes/Keypads/Calculator/iPadLoginCalculatorView.h"
#include "Classes/Keypads/Login/LoginAvatarView.h"
#include "Classes/Model/QNAccount.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/KeyframeAnimation.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/Screen.h"

#include <cmath>
#include <cstdio>
#include <utility>

FND_DEFINE_CLASS(LoginCalculatorViewController, "LoginCalculatorViewController", QNSecurityTypeViewController, c) {}

namespace {

constexpr double kSlideDuration = 0.5;
constexpr double kRestartDelay = 1.25;

// A result as the display writes it. The sign of a NaN says only which processor made it (this
// one's is negative, the phone's positive), so it is written without one.
std::string formatResult(float r) {
    char text[64];
    if (std::isnan(r))
        std::snprintf(text, sizeof text, "%f", double(std::fabs(r)));
    else if (r == std::round(r))
        std::snprintf(text, sizeof text, "%.0f", double(r));
    else
        std::snprintf(text, sizeof text, "%f", double(r));
    return text;
}

} // namespace

LoginCalculatorViewController::LoginCalculatorViewController(std::int32_t mode, std::shared_ptr<QNAccount> account,
                                                             bool withAvatar)
    : QNSecurityTypeViewController(mode, std::move(account), withAvatar) {
    setSecurityType(QNAccount::SecurityTypeCalculator);
    setWantsFullScreenLayout(true);
    theme_ = std::make_shared<HXThemeBundle>("chrome", "calculator");
    theme_->apply();
}

LoginCalculatorViewController::~LoginCalculatorViewController() = default;

void LoginCalculatorViewController::loadView() {
    gfx::Rect frame = ui::Screen::mainScreen()->bounds();
    if (auto parent = parentViewController(); parent && parent->isViewLoaded()) frame = parent->view()->bounds();
    auto self = std::dynamic_pointer_cast<LoginCalculatorViewController>(shared_from_this());
    if (DeviceType::isiPadUI())
        calcView_ = std::make_shared<iPadLoginCalculatorView>(frame, self, theme_);
    else
        calcView_ = std::make_shared<LoginCalculatorView>(frame, self, theme_);
    std::weak_ptr<LoginCalculatorViewController> weak = self;
    std::function<void(ui::Button&, fnd::Object*)> tapped = [weak](ui::Button&, fnd::Object*) {
        if (auto controller = weak.lock()) controller->changeAccounts();
    };
    calcView_->avatarContainerView()->addTarget(
        fnd::TargetAction(calcView_->avatarContainerView(), "changeAccounts", std::move(tapped)),
        ui::ControlEventTouchUpInside);
    setView(calcView_);
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    calcView_->setInSettings(navigation && navigation->navigationBar()->isTranslucent());
    currentString_.clear();
}

void LoginCalculatorViewController::viewWillAppear(bool animated) {
    QNSecurityTypeViewController::viewWillAppear(animated);
    functionClear();
}

void LoginCalculatorViewController::viewDidAppear(bool animated) {
    QNSecurityTypeViewController::viewDidAppear(animated);
    if (mode() == ModeSetNewPin) showStep(fnd::localized("Enter Password"), ActivityMessage::IconKey);
}

unsigned LoginCalculatorViewController::supportedInterfaceOrientations() const {
    return DeviceType::isiPadUI() ? ui::InterfaceOrientationMaskAll
                                  : (ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown);
}

// --- Arithmetic -----------------------------------------------------------------------------------

float LoginCalculatorViewController::displayValue() const { return fnd::text::floatValue(currentString_); }

void LoginCalculatorViewController::numberKey(int digit) { registerKey(std::to_string(digit)); }

void LoginCalculatorViewController::functionDecimalPoint() {
    if (currentString_.find('.') == std::string::npos) registerKey(".");
}

void LoginCalculatorViewController::registerKey(const std::string& key) {
    if (newNumber_) {
        leftValue_ = displayValue();
        currentString_ = key;
        newNumber_ = false;
    } else {
        currentString_ += key;
    }
    updateDisplay();
}

void LoginCalculatorViewController::operatorKey(int function) {
    // Pressing the same operator again after a number works as "=" first: 2 + 3 + shows 5.
    if (currentFunction_ == function && !newNumber_) functionEquals();
    currentFunction_ = function;
    newNumber_ = true;
    newEquation_ = true;
}

void LoginCalculatorViewController::functionPlus() { operatorKey(FunctionAdd); }
void LoginCalculatorViewController::functionMinus() { operatorKey(FunctionSubtract); }
void LoginCalculatorViewController::functionDivide() { operatorKey(FunctionDivide); }
void LoginCalculatorViewController::functionMultiply() { operatorKey(FunctionMultiply); }

void LoginCalculatorViewController::functionEquals() {
    if (newEquation_) {
        rightValue_ = displayValue();
        newEquation_ = false;
    }
    if (currentFunction_ != FunctionNone) {
        equalFunction_ = currentFunction_;
        currentFunction_ = FunctionNone;
    }
    perform(equalFunction_);
}

void LoginCalculatorViewController::perform(int function) {
    float r = 0;
    switch (function) {
    case FunctionAdd: r = leftValue_ + rightValue_; break;
    case FunctionSubtract: r = leftValue_ - rightValue_; break;
    case FunctionDivide: r = leftValue_ / rightValue_; break;
    case FunctionMultiply: r = leftValue_ * rightValue_; break;
    default: break;
    }
    currentString_ = formatResult(r);
    updateDisplay();
    leftValue_ = r;
}

void LoginCalculatorViewController::functionClear() {
    currentFunction_ = FunctionNone;
    currentString_ = "0";
    newNumber_ = true;
    newEquation_ = true;
    updateDisplay();
}

void LoginCalculatorViewController::functionEnter() {
    if (calcView_) calcView_->setKeysEnabled(false);
    // The whole display is the code, not only what shows.
    setCurrentPin(currentString_);
    keyReturn();
}

void LoginCalculatorViewController::updateDisplay() {
    if (!calcView_) return;
    calcView_->digitsView()->digitsLabel()->setText(fnd::text::substringWithCharacters(currentString_, 0, kShownCharacters));
}

// --- Outcomes -------------------------------------------------------------------------------------

void LoginCalculatorViewController::invalidPinEntered() {
    QNSecurityTypeViewController::invalidPinEntered();
    functionClear();
    currentString_ = "ERR";
    updateDisplay();
    if (calcView_) calcView_->setKeysEnabled(true);
}

void LoginCalculatorViewController::validPinEntered(const std::shared_ptr<QNAccount>& account,
                                                    std::function<void()> done) {
    unlockedAccount(account);
    animationCompletionBlock_ = std::move(done);
    auto slot = calcView_ ? calcView_->avatarContainerView() : nullptr;
    if (!slot) {
        if (auto block = std::exchange(animationCompletionBlock_, nullptr)) block();
        return;
    }
    auto bounce = gfx::KeyframeAnimation::make("transform.scale");
    bounce->setValues({1.0, 1.1, 0.9, 1.0});
    bounce->setDuration(0.45);
    bounce->setRemovedOnCompletion(true);
    bounce->setDelegate(std::dynamic_pointer_cast<gfx::AnimationDelegate>(shared_from_this()));
    slot->layer()->addAnimation(bounce, "bounce");
    slot->layer()->setTransform(gfx::Transform3D::identity());
}

void LoginCalculatorViewController::animationDidStop(gfx::Animation&, bool) {
    if (auto block = std::exchange(animationCompletionBlock_, nullptr)) block();
}

void LoginCalculatorViewController::slideContainer(double delay, bool toLeft, std::function<void()> between) {
    if (!calcView_) return;
    auto view = calcView_;
    auto container = view->containerView();
    const gfx::Rect home = container->frame();
    std::weak_ptr<LoginCalculatorViewController> weak =
        std::dynamic_pointer_cast<LoginCalculatorViewController>(shared_from_this());
    ui::View::animateWithDuration(
        kSlideDuration, delay, 0,
        [=] {
            gfx::Rect away = home;
            away.origin.x = toLeft ? home.x() - (home.x() + home.width()) : view->bounds().width();
            container->setFrame(away);
        },
        [=](bool) {
            gfx::Rect enter = home;
            enter.origin.x = toLeft ? view->bounds().width() : home.x() - (home.x() + home.width());
            container->setFrame(enter);
            if (weak.lock() && between) between();
            ui::View::animateWithDuration(kSlideDuration, [=] { container->setFrame(home); });
        });
}

void LoginCalculatorViewController::pinEntryStepValidation() {
    slideContainer(0, true, [this] {
        functionClear();
        showStep(fnd::localized("Validate Password"), ActivityMessage::IconKey);
        calcView_->setKeysEnabled(true);
    });
}

void LoginCalculatorViewController::validPinEntryPinEntered(std::function<void()> done) {
    showFeedback(fnd::localized("Password Set"), ActivityMessage::IconThumbUp);
    ui::View::animateWithDuration(0.1, [] {}, [done = std::move(done)](bool) {
        if (done) done();
    });
}

void LoginCalculatorViewController::invalidPinEntryPinEntered() {
    showFeedback(fnd::localized("Passwords different"), ActivityMessage::IconDelete);
    if (calcView_) calcView_->setKeysEnabled(true);
    functionClear();
    slideContainer(kRestartDelay, false,
                   [this] { showStep(fnd::localized("Enter Password"), ActivityMessage::IconKey); });
}

// --- Screen ---------------------------------------------------------------------------------------

gfx::Image::Ptr LoginCalculatorViewController::flipSideImage() {
    return theme_ ? theme_->imageNamed("calculator-side.png") : nullptr;
}

std::shared_ptr<ui::View> LoginCalculatorViewController::containerViewForAvatar() {
    view();
    return calcView_ ? calcView_->avatarContainerView() : nullptr;
}

std::string LoginCalculatorViewController::loginFailedMessage() const { return fnd::localized("CalculatorErrorMessage"); }
std::string LoginCalculatorViewController::loginFailedTitle() const { return fnd::localized("CalculatorErrorTitle"); }

void LoginCalculatorViewController::changeAccounts() {
    if (auto d = delegate()) d->keypadAccountsPressed();
}

void LoginCalculatorViewController::showFeedback(const std::string& text, int iconType) {
    ActivityMessage::currentMessage()->displayInfo(text, iconType);
}

void LoginCalculatorViewController::showStep(const std::string& text, int iconType) {
    navigationItem()->setTitle(text);
    ActivityMessage::currentMessage()->displayInfo(text, iconType, true);
}
