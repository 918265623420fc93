#include "Classes/Keypads/Login/LoginViewController.h"

#include "Classes/Info Slides/BackgroundView.h"
#include "Classes/Keypads/Calculator/LoginCalculatorViewController.h"
#include "Classes/Keypads/Keyboard/LoginKeyboardViewController.h"
#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordViewController.h"
#include "Classes/Keypads/Shared/QNKeypadChromeViewController.h"
#include "Classes/Keypads/Shared/SecurityTypeViewController.h"
#include "Classes/LayeredNavigationController/QNBaseViewController.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/TextField.h"

FND_DEFINE_CLASS(LoginViewController, "LoginViewController", ui::ViewController, c) {}

namespace {

constexpr const char* kShowKeypadSelector = "_showKeypad:";

} // namespace

LoginViewController::LoginViewController() {
    loginTheme_ = std::make_shared<HXThemeBundle>("chrome", "keypad");
    loginTheme_->apply();
    // Notifications arrive on the main thread, where this controller lives and is released.
    fnd::NotificationCenter::defaultCenter().addObserver(this, QNSettings::kAccountCloudChangeNotification, nullptr,
                                                         [this](const fnd::Notification&) { accountCloudChange(); });
}

LoginViewController::~LoginViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
}

std::shared_ptr<LoginViewController> LoginViewController::self() {
    return std::dynamic_pointer_cast<LoginViewController>(shared_from_this());
}

unsigned LoginViewController::supportedInterfaceOrientations() const {
    return DeviceType::isiPadUI() ? ui::InterfaceOrientationMaskAll
                                  : (ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown);
}

fnd::Size LoginViewController::avatarSizeForLoginView(LoginView&) {
    return loginTheme_ ? loginTheme_->sizeForConstant("avatarSize") : fnd::Size{};
}

ui::View::Ptr LoginViewController::frontView() {
    if (keypadViewController_) return keypadViewController_->view();
    return isViewLoaded() ? view() : nullptr;
}

ui::ViewController::Ptr LoginViewController::frontController() {
    if (keypadViewController_) return keypadViewController_;
    return self();
}

gfx::Image::Ptr LoginViewController::sideImage() {
    gfx::Image::Ptr image = keypadViewController_ ? keypadViewController_->flipSideImage() : nullptr;
    if (!image && loginTheme_) image = loginTheme_->imageForConstant("sideImage");
    return image;
}

void LoginViewController::insertBackgroundBeneathEntryScreen(const ui::View::Ptr& background) {
    if (!keypadViewController_ || !background) return;
    keypadViewController_->view()->insertSubviewAtIndex(background, 0);
}

// --- Showing the lock -----------------------------------------------------------------------------

void LoginViewController::showFromViewController(const std::shared_ptr<QNBaseViewController>& base,
                                                 const ui::ViewController::Ptr& appViewController,
                                                 bool withFlipAnimation) {
    baseViewController_ = base;
    appViewController_ = appViewController;
    showingKeypad_ = true;
    const auto& security = QNSettings::sharedInstance().security();
    if (!base || !security) return;

    if (security->requiresAccountSelection()) {
        loginView_ = std::make_shared<LoginView>(base->view()->bounds(), loginTheme_, self());
        setView(loginView_);
        base->addViewController(self());
        forceOrientationUpdate();
    } else if (security->requiresKeypad()) {
        showSecurityForAccount(nullptr, nullptr);
    } else {
        setAccount(security->defaultAccount());
        if (auto d = delegate()) d->loginViewControllerWillFlipToApp();
        return;
    }

    if (!withFlipAnimation) return;
    auto front = frontView();
    if (!front) return;
    front->setAlpha(1);
    if (keypadViewController_) insertBackgroundBeneathEntryScreen(base->backgroundImageView());
    auto flip = std::make_shared<FlipAnimationViewController>();
    flip->setWantsFullScreenLayout(true);
    flip->setSideImage(sideImage());
    flip->view()->setFrame(front->bounds());
    flip->setTag(1);
    flip->setFlipDirection(1);
    flip->setDelegate(std::weak_ptr<FlipAnimationViewControllerDelegate>(self()));
    flip->setForceAllowRotation(true);
    flip_ = flip;
    flip->animateFromView(appViewController ? appViewController->view() : nullptr, frontController());
    base->presentModalViewController(flip, false);
    flip->setForceAllowRotation(false);
}

void LoginViewController::forceOrientationUpdate() {
    // Presenting and dismissing at once makes the platform ask the new top layer which
    // orientations it allows. An empty controller serves, whichever controller presents it.
    auto base = baseViewController_.lock();
    auto presenter = parentViewController() ? ui::ViewController::Ptr(self()) : ui::ViewController::Ptr(base);
    if (!presenter || (base && base->presentedViewController())) return;
    auto empty = std::make_shared<ui::ViewController>();
    presenter->presentModalViewController(empty, false);
    empty->dismissViewControllerAnimated(false);
}

void LoginViewController::showSecurityForAccount(const std::shared_ptr<QNAccount>& account,
                                                 const std::shared_ptr<LoginAvatarView>& avatarView) {
    auto base = baseViewController_.lock();
    const auto& security = QNSettings::sharedInstance().security();
    std::int32_t type = QNAccount::SecurityTypePin;
    if (avatarView)
        type = avatarView->securityType();
    else if (account)
        type = account->securityType();
    else if (security && security->defaultAccount())
        type = security->defaultAccount()->securityType();

    const bool withAvatar = avatarView != nullptr;
    std::shared_ptr<SecurityTypeViewController> screen;
    if (type == QNAccount::SecurityTypePassword) {
        screen = std::make_shared<LoginKeyboardViewController>(account);
    } else if (type == QNAccount::SecurityTypeCalculator) {
        screen = std::make_shared<LoginCalculatorViewController>(QNSecurityTypeViewController::ModeVerify, account,
                                                                 withAvatar);
    } else if (type == QNAccount::SecurityTypePhotoPassword) {
        screen = std::make_shared<PhotoPasswordViewController>(account);
    } else {
        // The keypad, also for accounts without protection. A fresh protected account sets its
        // PIN right here.
        const bool fresh = account && account->pinEnabled() && !account->pin();
        auto keypad = std::make_shared<QNKeypadChromeViewController>(
            fresh ? QNSecurityTypeViewController::ModeSetNewPin : QNSecurityTypeViewController::ModeVerify, account,
            withAvatar);
        keypad->setSecurityType(type);
        screen = keypad;
    }

    std::shared_ptr<LoginAvatarView> avatar = avatarView;
    if (!avatar && type == QNAccount::SecurityTypePassword && loginTheme_)
        avatar = std::make_shared<LoginAvatarView>(loginTheme_->imageNamed("avatar-login.png"), "Login");

    screen->setDelegate(std::weak_ptr<SecurityTypeViewControllerDelegate>(self()));
    keypadViewController_ = screen;
    if (base) {
        auto entry = screen->view();
        entry->setFrame(base->view()->bounds());
        entry->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleBottomMargin);
        insertBackgroundBeneathEntryScreen(base->backgroundImageView());
        entry->setAlpha(0);
        base->addViewController(screen);
        forceOrientationUpdate();
        entry->layoutIfNeeded();
    }

    if (avatar) {
        selectedAvatarView_ = avatar;
        originalAvatarCenter_ = avatar->center();
        avatarContainerView_ = screen->containerViewForAvatar();
        const double labelAlpha = screen->showAvatarLabel() ? 1 : 0;
        if (avatarContainerView_ && avatarView) {
            // Lift the avatar out of the chooser and glide it onto the entry screen's slot.
            auto chooser = loginView_;
            auto stage = chooser ? chooser->superview() : nullptr;
            if (stage) {
                const gfx::Point center = avatar->superview()
                                              ? avatar->superview()->convertPointToView(avatar->center(), stage.get())
                                              : avatar->center();
                stage->addSubview(avatar);
                avatar->setCenter(center);
            }
            auto slot = avatarContainerView_;
            ui::View::animateWithDuration(kAvatarMoveDuration, [=] {
                avatar->nameLabel()->setAlpha(labelAlpha);
                avatar->setSelected(true);
                if (chooser) {
                    chooser->showSelectedOnly();
                    chooser->setSuppressAvatarLayout(true);
                }
                auto target = avatar->superview();
                const gfx::Rect slotBounds = slot->bounds();
                const gfx::Point slotCenter{slotBounds.midX(), slotBounds.midY()};
                avatar->setCenter(target ? slot->convertPointToView(slotCenter, target.get()) : slotCenter);
                const double k = avatar->bounds().height() > 0 ? slotBounds.height() / avatar->bounds().height() : 1;
                avatar->setTransform(gfx::AffineTransform::makeScale(k, k));
            });
        } else if (avatarContainerView_) {
            avatar->nameLabel()->setAlpha(labelAlpha);
            avatar->setSelected(true);
            avatar->setFrame(avatarContainerView_->bounds());
            avatarContainerView_->addSubview(avatar);
            avatarContainerView_ = nullptr;
        }
    }

    auto& loop = fnd::RunLoop::main();
    loop.cancelPreviousPerformRequests(this, kShowKeypadSelector);
    std::weak_ptr<LoginViewController> weak = self();
    loop.performAfterDelay(kShowKeypadDelay, this, kShowKeypadSelector, fnd::Value(), [weak, avatar] {
        if (auto controller = weak.lock()) controller->showKeypad(avatar);
    });
}

void LoginViewController::showKeypad(const std::shared_ptr<LoginAvatarView>& avatar) {
    auto screen = keypadViewController_;
    if (!screen) return;
    auto entry = screen->view();
    auto slot = avatarContainerView_;
    if (avatar && slot) {
        if (auto stage = entry->superview()) {
            const gfx::Point center = avatar->superview()
                                          ? avatar->superview()->convertPointToView(avatar->center(), stage.get())
                                          : avatar->center();
            stage->addSubview(avatar);
            avatar->setCenter(center);
        }
        avatar->setUserInteractionEnabled(false);
    }
    std::weak_ptr<LoginViewController> weak = self();
    ui::View::animateWithDuration(
        kAvatarMoveDuration, [entry] { entry->setAlpha(1); },
        [weak, screen, avatar, slot](bool) {
            if (avatar && slot) {
                // It keeps the scale that fits it to the slot, centred in it.
                const gfx::Rect b = slot->bounds();
                slot->addSubview(avatar);
                avatar->setCenter({b.midX(), b.midY()});
            }
            if (auto keyboard = std::dynamic_pointer_cast<LoginKeyboardViewController>(screen))
                keyboard->keyboardDidFadeIn();
            (void)weak;
        });
    // No keyboard left up from the application behind the lock.
    if (auto base = baseViewController_.lock()) {
        auto field = std::make_shared<ui::TextField>(gfx::Rect());
        field->setHidden(true);
        base->view()->addSubview(field);
        field->resignFirstResponder();
        field->removeFromSuperview();
    }
}

// --- The chooser ----------------------------------------------------------------------------------

void LoginViewController::loginViewDidSelectAvatar(LoginAvatarView& avatarView) {
    const auto& account = avatarView.account();
    if (account && !account->pinEnabled()) {
        // Nothing to check: the account opens at once, and no login is logged.
        keypadUnlockedAccount(account);
        keypadFinishedAccountUnlock(account);
        return;
    }
    std::shared_ptr<LoginAvatarView> avatar;
    if (loginView_)
        for (const auto& candidate : loginView_->accountButtons())
            if (candidate.get() == &avatarView) avatar = candidate;
    showSecurityForAccount(account, avatar);
}

void LoginViewController::keypadAccountsPressed() {
    const auto& security = QNSettings::sharedInstance().security();
    if (!security || !security->requiresAccountSelection() || !loginView_) return;
    auto base = baseViewController_.lock();
    auto chooser = loginView_;
    chooser->setSuppressAvatarLayout(false);
    chooser->setNeedsLayout();
    chooser->layoutIfNeeded();
    auto avatar = selectedAvatarView_;
    auto stage = chooser->superview();
    if (avatar && stage && avatar->superview() && avatar->superview() != stage) {
        auto slot = avatar->superview();
        const gfx::Rect b = slot->bounds();
        const gfx::Point center = slot->convertPointToView({b.midX(), b.midY()}, stage.get());
        stage->addSubview(avatar);
        avatar->setCenter(center);
    }
    auto screen = keypadViewController_;
    const gfx::Point home = originalAvatarCenter_;
    std::weak_ptr<LoginViewController> weak = self();
    ui::View::animateWithDuration(
        kAvatarMoveDuration,
        [=] {
            if (screen) screen->view()->setAlpha(0);
            if (avatar) {
                avatar->nameLabel()->setAlpha(1);
                avatar->setTransform(gfx::AffineTransform::identity());
                avatar->setCenter(home);
            }
            chooser->showAll();
        },
        [=](bool) {
            if (avatar) {
                avatar->setUserInteractionEnabled(true);
                chooser->addSubview(avatar);
                avatar->setSelected(false);
            }
            auto controller = weak.lock();
            if (!controller) return;
            if (screen && base) base->removeViewController(screen);
            if (controller->keypadViewController_ == screen) controller->keypadViewController_ = nullptr;
            controller->selectedAvatarView_ = nullptr;
            controller->avatarContainerView_ = nullptr;
        });
}

// --- Wrong codes ----------------------------------------------------------------------------------

void LoginViewController::keypadFailedAttempt(std::uint32_t attempts) {
    SecurityTypeViewController::takeIntruderPictureIfAsked(attempts);
}

void LoginViewController::keypadMaximumPinAttemptsWithMessage(bool showMessage) {
    if (keypadViewController_) keypadViewController_->reportMaximumAttempts(showMessage);
}

// --- Unlocking ------------------------------------------------------------------------------------

void LoginViewController::setAccount(const std::shared_ptr<QNAccount>& account) {
    const auto& security = QNSettings::sharedInstance().security();
    if (!security || !account || security->currentAccount() == account) return;
    if (const auto& old = security->currentAccount()) old->deactivate();
    security->setCurrentAccount(account);
    if (auto d = delegate()) d->loginViewControllerDidSetAccount(account);
    account->activate();
}

void LoginViewController::keypadUnlockedAccount(const std::shared_ptr<QNAccount>& account) {
    if (auto base = baseViewController_.lock()) base->dismissViewControllerAnimated(true);
    auto& center = fnd::NotificationCenter::defaultCenter();
    if (lastAccountLoggedIn_ && lastAccountLoggedIn_ != account) {
        center.post(kTBAccountLoggedOutNotification);
        ImageCache::sharedInstance().clearCache();
    } else {
        center.post(kTBAccountResumedNotification);
    }
    setAccount(account);
    prepareFlipFromKeypadToApp();
}

void LoginViewController::prepareFlipFromKeypadToApp() {
    FND_LOG_INFO("Login", "flipFromKeypadToApp");
    if (auto d = delegate()) d->loginViewControllerWillFlipToApp();
    auto base = baseViewController_.lock();
    ui::View::Ptr background = loginView_ ? ui::View::Ptr(loginView_->bgImageView())
                                          : (base ? ui::View::Ptr(base->backgroundImageView()) : nullptr);
    insertBackgroundBeneathEntryScreen(background);
    if (auto front = frontView())
        if (auto parent = front->superview()) parent->bringSubviewToFront(front);
}

void LoginViewController::keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>&) { flipFromKeypadToApp(); }

void LoginViewController::flipFromKeypadToApp() {
    auto& application = ui::Application::sharedApplication();
    application.beginIgnoringInteractionEvents();
    std::weak_ptr<LoginViewController> weak = self();
    // A zero-length animation: the flip starts on the next turn of the run loop, after whatever
    // the entry screen is still finishing.
    ui::View::animateWithDuration(0, [] {}, [weak](bool) {
        if (auto controller = weak.lock()) controller->startFlipFromKeypadToApp();
        ui::Application::sharedApplication().endIgnoringInteractionEvents();
    });
}

void LoginViewController::startFlipFromKeypadToApp() {
    auto base = baseViewController_.lock();
    auto app = appViewController_.lock();
    auto front = frontView();
    if (!base || !front) return;
    if (DeviceType::isiPadUI() && DeviceType::is6OrHigher()) {
        base->viewWillDisappear(true);
        base->viewDidDisappear(true);
    }
    keypadFlipping_ = true;
    auto flip = std::make_shared<FlipAnimationViewController>();
    flip->setWantsFullScreenLayout(true);
    flip->setSideImage(sideImage());
    flip->view()->setFrame(front->bounds());
    flip->view()->setBackgroundColor(gfx::Color::black());
    flip->setTag(0);
    flip->setDelegate(std::weak_ptr<FlipAnimationViewControllerDelegate>(self()));
    flip->setForceAllowRotation(true);
    flip_ = flip;
    if (app) flip->animateFromView(front, app);
    base->presentModalViewController(flip, false);
}

void LoginViewController::flipAnimationDidFinish(FlipAnimationViewController& controller) {
    keypadFlipping_ = false;
    auto base = baseViewController_.lock();
    const int tag = controller.tag();
    auto keep = flip_; // the flip outlives its own dismissal
    if (base) {
        base->resetBackground();
        base->dismissViewControllerAnimated(false);
    }
    if (tag == 1) {
        if (base) insertBackgroundBeneathEntryScreen(base->backgroundImageView());
    } else {
        keypadDisappeared();
        if (auto d = delegate()) d->loginViewControllerDidFlipToApp();
    }
    flip_ = nullptr;
    fnd::NotificationCenter::defaultCenter().post(kFlipAnimationFinishedNotification);
}

void LoginViewController::keypadDisappeared() {
    auto base = baseViewController_.lock();
    if (keypadViewController_ && base) base->removeViewController(keypadViewController_);
    keypadViewController_ = nullptr;
    if (parentViewController() && base)
        base->removeViewController(self());
    else if (isViewLoaded())
        view()->removeFromSuperview();
    showingKeypad_ = false;
}

void LoginViewController::actionCancelChangePin() {
    if (auto base = baseViewController_.lock()) base->dismissViewControllerAnimated(true);
}

// --- Accounts changed elsewhere -------------------------------------------------------------------

void LoginViewController::accountCloudChange() {
    if (!showingKeypad_) return;
    // The container may be the lock's only owner: taking the lock out of it must not free it here.
    const auto keepAlive = self();
    auto base = baseViewController_.lock();
    auto app = appViewController_.lock();
    keypadAccountsPressed();
    selectedAvatarView_ = nullptr;
    // The entry screen goes with the chooser it belonged to; the new lock starts from scratch.
    if (keypadViewController_ && base) base->removeViewController(keypadViewController_);
    keypadViewController_ = nullptr;
    if (loginView_) {
        if (base && parentViewController()) base->removeViewController(self());
        loginView_->removeFromSuperview();
        loginView_ = nullptr;
        setView(nullptr);
    }
    showFromViewController(base, app, false);
}
