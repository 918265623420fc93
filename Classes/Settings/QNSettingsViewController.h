#pragma once
// The root of the vault's settings, opened from the browsing toolbar (modally on the iPhone) or
// the iPad side bar (in a popover). Its sections depend on the current account's type (an
// administrator sees everything, a restricted account its own row and the security log, a decoy
// only the harmless sections), on the device family and on what the system offers (appearance
// themes, iCloud, a proximity sensor). Rows edit the shared settings in place and save them, or
// open the sub-screens; screens of other parts of the application are made by class name and
// show without disclosure while their class is not part of the application.
//
// Each time the screen comes into view it looks for orphaned account folders on a background
// queue; the result is stored on the main queue (with a rebuild while the settings show), so the
// background search never races the rows that read it.
//
// Main thread only.

#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"
#include "Platform/UIKit/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QNAccount;
class QNSettings;
class SettingsGUIItemList;
class SettingsGUIItemSwitch;
class SettingsGUILabelItem;

// Posted when the current account's mute-switch choice changes, for the frame's audio category.
inline constexpr const char* kQNAccountMuteSwitchEnableChangedNotification =
    "kQNAccountMuteSwitchEnableChangedNotification";
// Posted after the cache is cleared, for the streaming screens.
inline constexpr const char* kRefreshStreamViewController = "kRefreshStreamViewController";

class QNSettingsViewController : public QNSettingsBaseViewController {
    FND_OBJECT()
public:
    using AccountList = std::vector<std::shared_ptr<QNAccount>>;

    static constexpr int kMaximumAccounts = 6;
    static constexpr double kContentWidth = 480;
    static constexpr double kContentHeight = 580;
    static constexpr double kClearCacheDelay = 0.1;
    static constexpr const char* kCurrentAccountColor = "335086";
    static constexpr const char* kDisabledColor = "e30000";
    static constexpr const char* kIconBorderColor = "adadad";
    // Where More Apps leads (the maker's other applications).
    static constexpr const char* kMoreAppsURL = "https://apps.brellix.example/";

    // Opens the settings: in a popover pointing at the view on the iPad (a form sheet when there
    // is no view), modally over the first window's root on the iPhone.
    static void showFromView(const std::shared_ptr<ui::View>& view);
    // Set by showFromView, cleared whenever the screen leaves the view.
    static bool showing();

    QNSettingsViewController();
    ~QNSettingsViewController() override;

    const AccountList& orphanedAccounts() const { return orphanedAccounts_; }
    void setOrphanedAccounts(AccountList accounts) { orphanedAccounts_ = std::move(accounts); }
    // Whether a search for orphaned accounts has not answered yet.
    bool isSearchingForOrphans() const { return orphanSearchAnswered_ != orphanSearch_; }
    bool reloadOnAppear() const { return reloadOnAppear_; }

    void loadSections() override;
    Sections getSections();
    SettingsGUISection::Ptr sectionSupportMoreAppsHeader();
    SettingsGUISection::Ptr sectionApperance();
    SettingsGUISection::Ptr sectionAccounts();
    SettingsGUISection::Ptr sectionPrivacySettings();
    SettingsGUISection::Ptr sectionLockSettings();
    SettingsGUISection::Ptr sectionImport();
    SettingsGUISection::Ptr sectioniCloud();
    SettingsGUISection::Ptr sectionVideo();
    SettingsGUISection::Ptr sectionSlideshow();
    SettingsGUISection::Ptr thumbnailSection();

    void actionDone();
    void actionSupport();
    void actionMoreApps();
    void actionSelectTheme(SettingsGUILabelItem* item);
    void actionSelectedAccount(SettingsGUILabelItem* item);
    void actionAddAccount(SettingsGUILabelItem* item);
    void actionRestoreAccount(SettingsGUILabelItem* item);
    void actionMirandel(SettingsGUILabelItem* item);
    void actionSkellow();
    void actionMaxLoginChanged(SettingsGUIItemList* item);
    void actionAirLockChanged(SettingsGUIItemList* item);
    void actionResumeChanged(SettingsGUIItemList* item);
    void actionPlaylistChanged(SettingsGUIItemList* item);
    void actionMuteSwitchChanged(SettingsGUIItemList* item);
    void actionDurationChanged(SettingsGUIItemList* item);
    void actionTransitionChanged(SettingsGUIItemList* item);
    void actionRepeatChanged(SettingsGUIItemSwitch* item);
    void actionShuffleChanged(SettingsGUIItemSwitch* item);
    void actionClearThumbnailCache();
    // Shows the heads-up and clears 0.1 s later, with touches off meanwhile.
    void clearThumbnailCache();
    // The clearing itself: "*.thumb" in the application's caches, everything in the current
    // account's thumbnail folder, the image cache; then the refresh notifications.
    void removeThumbnailFiles();
    // Starts the background search for orphaned account folders.
    void findOrphanedAccounts();

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    std::optional<bool> shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override;

private:
    void pushScreen(const std::shared_ptr<ui::ViewController>& screen);
    void save();
    int accountType() const;

    static QNSettings& settings();

    bool reloadOnAppear_ = false;
    // The lock type the Auto Lock row describes: a change made on its own screen shows on return.
    std::optional<std::int32_t> autoLockShown_;
    AccountList orphanedAccounts_;
    // Each search is numbered: searches run side by side, and only the latest one's answer is kept.
    std::uint64_t orphanSearch_ = 0;
    std::uint64_t orphanSearchAnswered_ = 0;
};
