#pragma once
// Edits one account: its name, type, lock, decoy threshold, its place on the lock screen with its
// login icon, the per-account switches (streaming, iCloud folders, sharing, history) and its
// deletion. It also creates accounts: opened for a new one it shows Done and Cancel, and only
// Done puts the account into the list. Every edit goes straight into the account and is saved
// when the screen leaves the view.
//
// Deleting removes the account's media folder, its iCloud folder and its thumbnail folder (a
// deleted account's previews of private pictures must not stay behind), posts
// kQNSettingsAccountRemoved and then pops the screen.
//
// Main thread only.

#include "Classes/Keypads/Shared/QNSecurityTypeSetupController.h"
#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"

#include <memory>
#include <string>

class QNAccount;
class SettingsGUIItemList;
class SettingsGUIItemSwitch;
class SettingsGUIItemTextField;
class SettingsGUILabelItem;

class QNSettingsAccountViewController : public QNSettingsBaseViewController,
                                        public QNSecurityTypeSetupControllerDelegate {
    FND_OBJECT()
public:
    static constexpr double kDeleteDelay = 0.1;
    static constexpr const char* kNoSecurityColor = "e30000";

    explicit QNSettingsAccountViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~QNSettingsAccountViewController() override;

    // Shows the security type chooser for the account over the controller.
    static void presentPinChangeControllerForAccount(const std::shared_ptr<QNAccount>& account,
                                                     const std::shared_ptr<ui::ViewController>& controller,
                                                     std::weak_ptr<QNSecurityTypeSetupControllerDelegate> delegate);

    const std::shared_ptr<QNAccount>& account() const { return account_; }
    void setAccount(std::shared_ptr<QNAccount> account) { account_ = std::move(account); }
    bool isNewAccount() const { return isNewAccount_; }
    void setIsNewAccount(bool isNew) { isNewAccount_ = isNew; }
    bool reloadOnAppear() const { return reloadOnAppear_; }

    // The account is the only administrator, so it keeps its type and cannot be deleted.
    bool isOnlyAdministrator() const;
    // The help under the decoy threshold, with a warning when the maximum of login attempts ends
    // the application first.
    std::string autoLoginFooter() const;

    void loadSections() override;
    void actionNameChanged(SettingsGUIItemTextField* item);
    void actionTypeChanged(SettingsGUIItemList* item);
    void actionChangeSecurity(SettingsGUILabelItem* item);
    void actionAutoLoginChanged(SettingsGUIItemList* item);
    void actionShowOnLoginChanged(SettingsGUIItemSwitch* item);
    void actionLoginIcon(SettingsGUILabelItem* item);
    void actionStreamingChanged(SettingsGUIItemSwitch* item);
    void actionCloudChanged(SettingsGUIItemSwitch* item);
    void actionSharedChanged(SettingsGUIItemSwitch* item);
    void actionHistoryChanged(SettingsGUIItemSwitch* item);
    void actionDelete(SettingsGUILabelItem* item);

    // New accounts: Done (asks first when the account has no PIN), then done adds it.
    void actionDone();
    void done();
    void actionCancel();
    // Deleting: the confirmation's Delete, then the work 0.1 s after the heads-up.
    void commitDelete();
    void _commitDelete();

    // The security type chooser and its entry screens.
    void keypadUnlockedAccount(const std::shared_ptr<QNAccount>&) override {}
    void keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>& account) override;
    void keypadFailedAttempt(std::uint32_t) override {}
    void keypadMaximumPinAttemptsWithMessage(bool) override {}
    void keypadEmailPasswordImage(const std::shared_ptr<const gfx::Image>& image) override;
    void selectedNoSecurityType() override;
    void keypadEmailPasswordImageFinished() {}
    void actionCancelChangePin();

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    std::optional<bool> shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override;

private:
    void dismissSetup();
    void post(const char* name, bool withScreen);
    SettingsGUISection::Ptr switchSection(const std::string& label, bool on, const std::string& footer,
                                          void (QNSettingsAccountViewController::*action)(SettingsGUIItemSwitch*),
                                          const char* selector);

    // Whether the Name row holds nothing but blanks.
    bool nameIsBlank() const;

    std::shared_ptr<QNAccount> account_;
    // What the Name row holds now; the account takes it only when it is not blank.
    std::string nameText_;
    bool isNewAccount_ = false;
    bool reloadOnAppear_ = false;
    std::shared_ptr<QNSecurityTypeSetupController> securitySetup_;
};
