#pragma once
// Account folders that are still on disk (in the library or in iCloud) but whose account the
// settings no longer hold. The owner restores one by passing its own lock (the security type and
// code kept in the folder's ".account.plist"), or deletes its folders by swiping the row. The
// list is searched again every 2 s while the screen shows, so an iCloud file that finishes
// coming down turns its "iCloud Loading" row into the account's.
//
// The identity file is untrusted (it can arrive through iCloud): an orphan is acted on only when
// its identifier is a well-formed account identifier, names the folder it was found in and is no
// live account's, so a planted file can never reach a live account's media. Restoring respects
// the limit of six accounts.
//
// Main thread only.

#include "Classes/Keypads/Shared/SecurityTypeViewControllerDelegate.h"
#include "External/libraries/HXUI/Settings/SettingsViewController.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/Graphics/Image.h"

#include <memory>
#include <vector>

class QNAccount;
class SettingsGUILabelItem;

class OrphanedAccountsViewController : public SettingsViewController, public SecurityTypeViewControllerDelegate {
    FND_OBJECT()
public:
    using AccountList = std::vector<std::shared_ptr<QNAccount>>;
    static constexpr double kRefreshInterval = 2.0;
    static constexpr int kMaximumAccounts = 6;

    explicit OrphanedAccountsViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~OrphanedAccountsViewController() override;

    const AccountList& orphanedAccounts() const { return orphanedAccounts_; }
    void setOrphanedAccounts(AccountList accounts) { orphanedAccounts_ = std::move(accounts); }
    const gfx::Image::Ptr& blankImage() const { return blankImage_; }
    void setBlankImage(gfx::Image::Ptr image) { blankImage_ = std::move(image); }
    const std::shared_ptr<ui::NavigationController>& navController() const { return navController_; }

    // Whether the orphan may be restored or deleted (see the header).
    static bool canActOn(const QNAccount& account);

    void loadSections() override;
    Sections getSections();
    SettingsGUISection::Ptr sectionAccounts();
    void actionSelectedAccount(SettingsGUILabelItem* item);
    void actionDeletedAccount(SettingsGUILabelItem* item);
    void actionCancelPin();

    void keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>& account) override;
    void keypadUnlockedAccount(const std::shared_ptr<QNAccount>&) override {}
    void keypadFailedAttempt(std::uint32_t) override {}
    void keypadMaximumPinAttemptsWithMessage(bool) override {}

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void startTimer();
    void stopTimer();
    // Back to the main settings, which shows the orphans found now.
    void returnToSettings();

    AccountList orphanedAccounts_;
    gfx::Image::Ptr blankImage_;
    std::shared_ptr<fnd::Timer> refreshTimer_;
    std::shared_ptr<ui::NavigationController> navController_;
};
