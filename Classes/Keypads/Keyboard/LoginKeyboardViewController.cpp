#include "Classes/Keypads/Keyboard/LoginKeyboardViewController.h"

#include "Classes/Keypads/Login/LoginAvatarView.h"
#include "Classes/Model/QNAccount.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/KeyframeAnimation.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/Screen.h"

#include <utility>

FND_DEFINE_CLASS(LoginKeyboardViewController, "LoginKeyboardViewController", QNSecurityTypeViewController, c) {}

namespace {

constexpr double kLoginKeyboardSlideDuration = 0.5;

} // namespace

LoginKeyboardViewController::LoginKeyboardViewController(std::shared_ptr<QNAccount> account, std::int32_t mode)
    : QNSecurityTypeViewController(mode, std::move(account), false) {
    setSecurityType(QNAccount::SecurityTypePassword);
}

LoginKeyboardViewController::~LoginKeyboardViewController() {
    if (keyboardView_) keyboardView_->textField()->setDelegate({});
}

std::shared_ptr<LoginKeyboardViewController> LoginKeyboardViewController::self() {
    return std::dynamic_pointer_cast<LoginKeyboardViewController>(shared_from_this());
}

void LoginKeyboardViewController::loadView() {
    gfx::Rect frame = ui::Screen::mainScreen()->bounds();
    if (auto parent = parentViewController(); parent && parent->isViewLoaded()) frame = parent->view()->bounds();
    auto me = self();
    keyboardView_ = std::make_shared<LoginKeyboardView>(frame, me);
    keyboardView_->setShowPasswordManagerButton(mode() == ModeVerify);
    std::weak_ptr<LoginKeyboardViewController> weak = me;
    std::function<void(ui::Button&, fnd::Object*)> tapped = [weak](ui::Button&, fnd::Object*) {
        if (auto controller = weak.lock()) controller->changeAccounts();
    };
    keyboardView_->avatarContainerView()->addTarget(
        fnd::TargetAction(keyboardView_->avatarContainerView(), "changeAccounts", std::move(tapped)),
        ui::ControlEventTouchUpInside);
    setView(keyboardView_);
    keyboardView_->textField()->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(me));
    if (!DeviceType::isiPadUI()) {
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
        keyboardView_->setStartY(navigation && navigation->navigationBar()->isTranslucent() ? 44 : 0);
    }
    shouldBeFirstResponder_ = false;
}

void LoginKeyboardViewController::viewDidAppear(bool animated) {
    QNSecurityTypeViewController::viewDidAppear(animated);
    if (mode() == ModeSetNewPin) setupPinEntryAvatar();
    const auto& field = keyboardView_->textField();
    if (!field->isFirstResponder() && shouldBeFirstResponder_) {
        // Hand the keyboard through a scratch field first, so it comes up fresh for the password.
        field->resignFirstResponder();
        auto scratch = std::make_shared<ui::TextField>(gfx::Rect());
        view()->addSubview(scratch);
        scratch->becomeFirstResponder();
        scratch->resignFirstResponder();
        scratch->removeFromSuperview();
        field->becomeFirstResponder();
    }
}

void LoginKeyboardViewController::keyboardDidFadeIn() {
    view();
    keyboardView_->textField()->becomeFirstResponder();
    shouldBeFirstResponder_ = true;
}

void LoginKeyboardViewController::pinEntryStarted() {
    if (mode() == ModeSetNewPin) keyboardView_->textField()->becomeFirstResponder();
}

std::shared_ptr<ui::View> LoginKeyboardViewController::containerViewForAvatar() {
    view();
    return keyboardView_->avatarContainerView();
}

void LoginKeyboardViewController::changeAccounts() {
    auto d = delegate();
    if (!d) return;
    d->keypadAccountsPressed();
    if (keyboardView_) keyboardView_->textField()->resignFirstResponder();
}

void LoginKeyboardViewController::showFeedback(const std::string& text, int iconType) {
    ActivityMessage::currentMessage()->displayInfo(text, iconType);
}

void LoginKeyboardViewController::showStep(const std::string& text, int iconType) {
    navigationItem()->setTitle(text);
    ActivityMessage::currentMessage()->displayInfo(text, iconType, true);
}

unsigned LoginKeyboardViewController::supportedInterfaceOrientations() const {
    return DeviceType::isiPadUI() ? ui::InterfaceOrientationMaskAll
                                  : (ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown);
}

// --- Entry ----------------------------------------------------------------------------------------

bool LoginKeyboardViewController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange, const std::string&) {
    return true; // no length limit, any character
}

bool LoginKeyboardViewController::textFieldShouldReturn(ui::TextField& field) {
    setCurrentPin(field.text());
    // While a new password is set, return on an empty field is no entry; elsewhere an empty
    // password is checked like any other.
    if (field.text().empty() && mode() == ModeSetNewPin) return false;
    keyReturn();
    return false;
}

// --- Outcomes -------------------------------------------------------------------------------------

void LoginKeyboardViewController::validPinEntered(const std::shared_ptr<QNAccount>& account,
                                                  std::function<void()> done) {
    unlockedAccount(account);
    keyboardView_->textField()->resignFirstResponder();
    auto bounce = gfx::KeyframeAnimation::make("transform.scale");
    bounce->setValues({1.0, 1.1, 0.9, 1.0});
    bounce->setDuration(0.45);
    bounce->setRemovedOnCompletion(true);
    bounce->setDelegate(std::weak_ptr<gfx::AnimationDelegate>(self()));
    animationCompletionBlock_ = std::move(done);
    const auto& slot = keyboardView_->avatarContainerView();
    slot->layer()->addAnimation(bounce, "bounce");
    slot->layer()->setTransform(gfx::Transform3D::identity());
}

void LoginKeyboardViewController::animationDidStop(gfx::Animation&, bool) {
    if (auto block = std::exchange(animationCompletionBlock_, nullptr)) block();
}

void LoginKeyboardViewController::invalidPinEntered() {
    QNSecurityTypeViewController::invalidPinEntered();
    keyboardView_->textField()->setText("");
    shake();
}

void LoginKeyboardViewController::shake() {
    auto shaken = view();
    // A shake that starts while another runs must come back to where the first one started, not
    // to the offset the running one has put in place.
    if (shakes_++ == 0) restingTransform_ = shaken->transform();
    shaken->setTransform(gfx::AffineTransform::makeTranslation(2, 0));
    std::weak_ptr<LoginKeyboardViewController> weak = self();
    ui::View::animateWithDuration(
        0.07, 0, ui::ViewAnimationOptionAutoreverse | ui::ViewAnimationOptionRepeat,
        [shaken] {
            ui::View::setAnimationRepeatCount(4);
            shaken->setTransform(gfx::AffineTransform::makeTranslation(-2, 0));
        },
        [weak, shaken](bool) {
            auto controller = weak.lock();
            if (controller && --controller->shakes_ == 0) shaken->setTransform(controller->restingTransform_);
        });
}

void LoginKeyboardViewController::setupPinEntryAvatar() {
    auto theme = std::make_shared<HXThemeBundle>("chrome", "keypad");
    auto picture = theme->imageNamed("avatar-login.png");
    pinEntryAvatar_ = std::make_shared<LoginAvatarView>(picture, std::string());
    const auto& slot = keyboardView_->avatarContainerView();
    pinEntryAvatar_->setFrame(slot->bounds());
    pinEntryAvatar_->setAlpha(0);
    slot->addSubview(pinEntryAvatar_);
    auto avatar = pinEntryAvatar_;
    ui::View::animateWithDuration(kLoginKeyboardSlideDuration, [avatar] { avatar->setAlpha(1); });
    keyboardView_->textField()->becomeFirstResponder();
    showStep(fnd::localized("Enter Password"), ActivityMessage::IconKey);
}

void LoginKeyboardViewController::pinEntryStepValidation() {
    keyboardView_->textField()->setText("");
    auto view = keyboardView_;
    auto container = view->containerView();
    auto avatar = pinEntryAvatar_;
    const gfx::Rect home = container->frame();
    std::weak_ptr<LoginKeyboardViewController> weak = self();
    ui::View::animateWithDuration(
        kLoginKeyboardSlideDuration,
        [=] {
            container->setFrame({home.x() - (home.x() + home.width()), home.y(), home.width(), home.height()});
            if (avatar) avatar->setAlpha(0);
        },
        [=](bool) {
            container->setFrame({view->bounds().width(), home.y(), home.width(), home.height()});
            if (auto controller = weak.lock())
                controller->showStep(fnd::localized("Validate Password"), ActivityMessage::IconKey);
            ui::View::animateWithDuration(kLoginKeyboardSlideDuration, [=] {
                if (avatar) avatar->setAlpha(1);
                container->setFrame(home);
            });
        });
}

void LoginKeyboardViewController::validPinEntryPinEntered(std::function<void()> done) {
    showFeedback(fnd::localized("Password Set"), ActivityMessage::IconThumbUp);
    keyboardView_->label()->setAlpha(1);
    ui::View::animateWithDuration(0.1, [] {}, [done = std::move(done)](bool) {
        if (done) done();
    });
}

void LoginKeyboardViewController::invalidPinEntryPinEntered() {
    keyboardView_->textField()->setText("");
    showFeedback(fnd::localized("Passwords different"), ActivityMessage::IconDelete);
    auto view = keyboardView_;
    auto container = view->containerView();
    auto avatar = pinEntryAvatar_;
    const gfx::Rect home = container->frame();
    std::weak_ptr<LoginKeyboardViewController> weak = self();
    if (avatar) {
        ui::View::animateWithDuration(
            0.25, 0, ui::ViewAnimationOptionAutoreverse | ui::ViewAnimationOptionRepeat,
            [avatar] {
                ui::View::setAnimationRepeatCount(2);
                avatar->setAlpha(0.25);
            },
            [avatar](bool) { avatar->setAlpha(1); });
    }
    ui::View::animateWithDuration(
        kLoginKeyboardSlideDuration, 1.25, 0,
        [=] { container->setFrame({view->bounds().width(), home.y(), home.width(), home.height()}); },
        [=](bool) {
            container->setFrame({home.x() - (home.x() + home.width()), home.y(), home.width(), home.height()});
            if (auto controller = weak.lock())
                controller->showStep(fnd::localized("Enter Password"), ActivityMessage::IconKey);
            ui::View::animateWithDuration(kLoginKeyboardSlideDuration, [=] {
                if (avatar) avatar->setAlpha(1);
                container->setFrame(home);
            });
        });
}
