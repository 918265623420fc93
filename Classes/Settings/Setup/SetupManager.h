#pragma once
// The first-run set-up wizard's coordinator. A fresh installation has no account to unlock, so
// the application runs this instead of the lock screen. Two roads:
//   - a new set-up: Welcome (when the system has iCloud), Enable iCloud, New Setup, the PIN
//     keypad for the first account "Master", the remote lock settings, the migration notice
//     (unless the messaging service's properties skip it) and Setup Done; the delegate then hears
//     setupDidFinish and opens the new account;
//   - a restore: Welcome, iCloud Restore, which waits for the accounts iCloud holds; Done takes
//     them as the device's own and the delegate hears cloudRestoreDidFinish (the lock screen).
//
// Every page is pushed onto the wizard's own navigation controller, presented modally over the
// base container (a form sheet on the iPad). Main thread only.

#include "Classes/Keypads/Shared/SecurityTypeViewControllerDelegate.h"
#include "Classes/Settings/Setup/SetupManagerDelegate.h"
#include "Platform/UIKit/NavigationController.h"

#include <memory>

class HXThemeBundle;
class QNAccount;

class SetupManager : public std::enable_shared_from_this<SetupManager>, public SecurityTypeViewControllerDelegate {
public:
    static constexpr const char* kPageBackgroundColor = "e3e3e3";
    static constexpr const char* kThemeName = "setup";
    static constexpr const char* kThemeType = "views";

    SetupManager() = default;
    ~SetupManager() override = default;
    SetupManager(const SetupManager&) = delete;
    SetupManager& operator=(const SetupManager&) = delete;

    std::shared_ptr<ui::ViewController> baseViewController() const { return baseViewController_.lock(); }
    void setBaseViewController(std::weak_ptr<ui::ViewController> base) { baseViewController_ = std::move(base); }
    std::shared_ptr<SetupManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SetupManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The "setup" pictures the pages take by name.
    const std::shared_ptr<HXThemeBundle>& theme() const { return theme_; }
    // The wizard's navigation controller; null before startSetup and after showApp.
    const std::shared_ptr<ui::NavigationController>& settingsNavController() const { return settingsNavController_; }

    // Builds the theme and the navigation controller and shows the first page: Welcome when the
    // system has iCloud, else New Setup.
    void startSetup();
    // Shows the New Setup page, as the first page when the wizard is not on screen yet.
    void doNewSetup();
    void doCloudEnable();
    void restoreCloud();
    // Goes on with a new set-up although iCloud holds accounts: the same as doPinSetup.
    void disregardCloudData();
    // Makes the first account (when there is none) and pushes its PIN keypad.
    void doPinSetup();
    virtual void showMigrationTool();
    virtual void showComplete();
    // Ends the new set-up: dismisses the wizard and tells the delegate.
    void showApp();
    // Ends the restore: the iCloud accounts become the device's, then as showApp.
    void cloudRestored();

    // The PIN keypad: once the new PIN is set the remote lock settings follow.
    void keypadUnlockedAccount(const std::shared_ptr<QNAccount>& account) override;
    void keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>&) override {}
    void keypadFailedAttempt(std::uint32_t) override {}
    void keypadMaximumPinAttemptsWithMessage(bool) override {}

private:
    void push(const std::shared_ptr<ui::ViewController>& page, bool animated = true);
    void present();

    std::weak_ptr<SetupManagerDelegate> delegate_;
    std::weak_ptr<ui::ViewController> baseViewController_;
    std::shared_ptr<ui::NavigationController> settingsNavController_;
    std::shared_ptr<HXThemeBundle> theme_;
};
