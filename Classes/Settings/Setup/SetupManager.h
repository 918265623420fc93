#pragma once
// The first-run set-up wizard's coordinator. It makes the owner's first account, has its PIN set
// on the keypad (typed twice), offers the remote lock screen as the next page, then the migration
// notice (unless the messaging service's properties skip it) and the last page, from which the
// owner enters the vault: the delegate hears setupDidFinish.
//
// The wizard shows in a navigation controller presented over the base container, with the bar
// hidden on the keypad. Restoring accounts from iCloud and the welcome slides come with the
// settings screens. Main thread only.

#include "Classes/Keypads/Shared/SecurityTypeViewControllerDelegate.h"
#include "Classes/Settings/Setup/SetupManagerDelegate.h"
#include "Platform/UIKit/NavigationController.h"

#include <memory>

class QNAccount;

class SetupManager : public std::enable_shared_from_this<SetupManager>, public SecurityTypeViewControllerDelegate {
public:
    static constexpr const char* kPageBackgroundColor = "e3e3e3";

    SetupManager() = default;
    ~SetupManager() override = default;
    SetupManager(const SetupManager&) = delete;
    SetupManager& operator=(const SetupManager&) = delete;

    void setBaseViewController(std::weak_ptr<ui::ViewController> base) { baseViewController_ = std::move(base); }
    void setDelegate(std::weak_ptr<SetupManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<SetupManagerDelegate> delegate() const { return delegate_.lock(); }

    // Makes the first account (when there is none) and presents its PIN keypad.
    void startSetup();
    // Pushes the migration notice page.
    virtual void showMigrationTool();
    // Pushes the last page, from which the owner enters the vault.
    virtual void showComplete();
    // Dismisses the wizard and tells the delegate.
    void finishSetup();

    // The PIN keypad: once the new PIN is set the remote lock screen follows.
    void keypadUnlockedAccount(const std::shared_ptr<QNAccount>& account) override;
    void keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>&) override {}
    void keypadFailedAttempt(std::uint32_t) override {}
    void keypadMaximumPinAttemptsWithMessage(bool) override {}

    const std::shared_ptr<ui::NavigationController>& navigationController() const { return navigationController_; }

private:
    std::shared_ptr<ui::ViewController> makePage(const std::string& title, const std::string& message,
                                                 const std::string& button, void (SetupManager::*action)());

    std::weak_ptr<ui::ViewController> baseViewController_;
    std::weak_ptr<SetupManagerDelegate> delegate_;
    std::shared_ptr<ui::NavigationController> navigationController_;
};
