#pragma once
// The lock screen. It decides what the lock looks like: the account chooser when the user must
// pick an account, otherwise straight away the entry screen of the default account's lock type, or
// nothing when no account is protected. It moves the chosen avatar into the entry screen, goes
// back to the chooser on request, and after an unlock makes the account current and turns the
// lock over like a card to show the application behind it.
//
// Main thread only.

#include "Classes/Keypads/Login/LoginAvatarView.h"
#include "Classes/Keypads/Login/LoginView.h"
#include "Classes/Keypads/Login/LoginViewControllerDelegate.h"
#include "Classes/Keypads/Login/LoginViewDelegate.h"
#include "Classes/Keypads/Shared/SecurityTypeViewControllerDelegate.h"
#include "External/libraries/HXUI/FlipAnimationViewController.h"
#include "Platform/UIKit/ViewController.h"

#include <functional>
#include <memory>

class HXThemeBundle;
class QNAccount;
class QNBaseViewController;
class SecurityTypeViewController;

class LoginViewController : public ui::ViewController,
                            public LoginViewDelegate,
                            public SecurityTypeViewControllerDelegate,
                            public FlipAnimationViewControllerDelegate {
    FND_OBJECT()
public:
    static constexpr const char* kTBAccountLoggedOutNotification = "kTBAccountLoggedOutNotification";
    static constexpr const char* kTBAccountResumedNotification = "kTBAccountResumedNotification";
    static constexpr const char* kFlipAnimationFinishedNotification = "kFlipAnimationFinishedNotification";
    static constexpr double kAvatarMoveDuration = 0.35;
    static constexpr double kShowKeypadDelay = 0.01;

    // Loads the lock's theme and listens for account changes through iCloud.
    LoginViewController();
    ~LoginViewController() override;

    // Shows the lock in the container, over the application's root controller.
    void showFromViewController(const std::shared_ptr<QNBaseViewController>& base,
                                const ui::ViewController::Ptr& appViewController, bool withFlipAnimation);
    // Makes the account current (nothing when it already is).
    void setAccount(const std::shared_ptr<QNAccount>& account);
    void hasAutoLoggedOn() {}
    // The two halves of the flip to the application.
    void prepareFlipFromKeypadToApp();
    void flipFromKeypadToApp();
    void actionCancelChangePin();

    // The entry screen for an account (null: none chosen) and the avatar chosen for it (may be null).
    void showSecurityForAccount(const std::shared_ptr<QNAccount>& account,
                                const std::shared_ptr<LoginAvatarView>& avatarView);

    // Entry screens.
    void keypadUnlockedAccount(const std::shared_ptr<QNAccount>& account) override;
    void keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>& account) override;
    void keypadFailedAttempt(std::uint32_t attempts) override;
    void keypadMaximumPinAttemptsWithMessage(bool showMessage) override;
    void keypadAccountsPressed() override;

    // Chooser.
    void loginViewDidSelectAvatar(LoginAvatarView& avatar) override;
    fnd::Size avatarSizeForLoginView(LoginView& view) override;

    // Flip.
    void flipAnimationDidFinish(FlipAnimationViewController& controller) override;

    const std::shared_ptr<LoginView>& loginView() const { return loginView_; }
    const std::shared_ptr<SecurityTypeViewController>& keypadViewController() const { return keypadViewController_; }
    bool showingKeypad() const { return showingKeypad_; }
    bool keypadFlipping() const { return keypadFlipping_; }
    const std::shared_ptr<LoginAvatarView>& selectedAvatarView() const { return selectedAvatarView_; }
    const std::shared_ptr<QNAccount>& lastAccountLoggedIn() const { return lastAccountLoggedIn_; }
    void setLastAccountLoggedIn(std::shared_ptr<QNAccount> account) { lastAccountLoggedIn_ = std::move(account); }
    void setAppViewController(const ui::ViewController::Ptr& controller) { appViewController_ = controller; }
    std::shared_ptr<LoginViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LoginViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<HXThemeBundle>& loginTheme() const { return loginTheme_; }
    // The flip that is turning now, if any.
    const std::shared_ptr<FlipAnimationViewController>& flipController() const { return flip_; }

    unsigned supportedInterfaceOrientations() const override;

private:
    std::shared_ptr<LoginViewController> self();
    void forceOrientationUpdate();
    void showKeypad(const std::shared_ptr<LoginAvatarView>& avatar);
    void startFlipFromKeypadToApp();
    void keypadDisappeared();
    void accountCloudChange();
    // The entry screen's view, else this controller's: what the flip turns over.
    ui::View::Ptr frontView();
    ui::ViewController::Ptr frontController();
    gfx::Image::Ptr sideImage();
    void insertBackgroundBeneathEntryScreen(const ui::View::Ptr& background);

    std::shared_ptr<LoginView> loginView_;
    std::shared_ptr<SecurityTypeViewController> keypadViewController_;
    bool showingKeypad_ = false;
    bool keypadFlipping_ = false;
    std::shared_ptr<LoginAvatarView> selectedAvatarView_;
    std::weak_ptr<QNBaseViewController> baseViewController_;
    std::weak_ptr<ui::ViewController> appViewController_;
    std::shared_ptr<QNAccount> lastAccountLoggedIn_;
    std::weak_ptr<LoginViewControllerDelegate> delegate_;
    std::shared_ptr<HXThemeBundle> loginTheme_;
    ui::View::Ptr avatarContainerView_;
    gfx::Point originalAvatarCenter_;
    std::shared_ptr<FlipAnimationViewController> flip_;
};
