#pragma once
// One account of the stand-alone streaming client: its name, whether a PIN protects it, and (for
// the master) which of the connected server's top folders it hides. The folder list is asked of
// the server on a thread each time the screen appears; until it arrives a "Loading" row stands in,
// and a server that never answers leaves it there. Hiding or showing a folder posts
// "AccountFoldersChanged"; the account list is saved whenever the screen goes.
//
// Main thread only.

#include "Classes/Settings/StandAlone/AccountPinViewController.h"
#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"

#include <memory>
#include <optional>
#include <vector>

class File;
class SettingsGUIItem;
class SettingsGUIItemSwitch;
class SettingsGUIItemTextField;
class SettingsGUILabelItem;
class TBAccount;

inline constexpr const char* kAccountFoldersChangedNotification = "AccountFoldersChanged";

class AccountSettingsViewController : public QNSettingsBaseViewController, public AccountPinDelegate {
    FND_OBJECT()
public:
    explicit AccountSettingsViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~AccountSettingsViewController() override;

    const std::shared_ptr<TBAccount>& account() const { return account_; }
    void setAccount(std::shared_ptr<TBAccount> account) { account_ = std::move(account); }
    bool isNewAccount() const;
    const std::optional<std::vector<std::shared_ptr<File>>>& folders() const { return folders_; }
    bool loadedFolders() const { return loadedFolders_; }

    void setup() override;
    void loadSections() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // On a thread: asks the connected server for its top folders, hidden ones included.
    void loadFolders();
    void loadedFolders(std::vector<std::shared_ptr<File>> folders);

    void actionNameChanged(SettingsGUIItemTextField* row);
    void actionPinChanged(SettingsGUIItemSwitch* row);
    void actionFolderSelected(SettingsGUIItem* row);
    void actionSetPin();
    void actionCreate();
    void actionCancel();

    // AccountPinDelegate
    void pinEntryAcceptedWithPin(const std::string& pin) override;

private:
    void leave();

    std::shared_ptr<TBAccount> account_;
    std::optional<std::vector<std::shared_ptr<File>>> folders_;
    bool loadedFolders_ = false;
    std::shared_ptr<SettingsGUILabelItem> setPin_;
};
