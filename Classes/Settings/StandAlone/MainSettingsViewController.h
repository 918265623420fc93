#pragma once
// The stand-alone streaming client's main settings: help, playback, its accounts, streaming and
// conversion quality, video output, servers and the thumbnail cache. It edits the client's own
// settings (the shared Settings), not the vault's; the vault never shows it. A host clears
// display flags before the view loads to leave sections or rows out.
//
// While shown, discovery searches continually and found or lost servers and connection statuses
// rebuild the sections 0.1 s later, once for a burst.
//
// Main thread only.

#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Image.h"

#include <memory>
#include <string>

class ServerHost;
class ServerSettingsGUILabelItem;
class SettingsGUIItem;
class SettingsGUILabelItem;
class TBAccount;

// Posted (no object) after the thumbnail cache was cleared.
inline constexpr const char* kTBClearCaches = "kTBClearCaches";

class MainSettingsViewController : public QNSettingsBaseViewController {
    FND_OBJECT()
public:
    static constexpr double kReloadDelay = 0.1;

    explicit MainSettingsViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~MainSettingsViewController() override;

    bool showHelp = true, showFacebook = true, showResume = true, showPlaylist = true, showGeneralTitle = true,
         showAccounts = true, showQuality = true, showTVOut = true, showSubtitles = true, showServers = true,
         showThumbnails = true, showVersion = true;

    const gfx::Image::Ptr& checkImage() const { return checkImage_; }
    const gfx::Image::Ptr& blankImage() const { return blankImage_; }

    void loadSections() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void serverListChanged();
    bool reloadPending() const { return reloadTimer_ != nullptr; }
    int reloadCount() const { return reloadCount_; }
    void facebookUserLoggedIn();
    std::string footerTextForStreamingQuality(const std::string& title) const;
    std::string footerTextForConversionQuality(const std::string& title) const;
    void applyCurrentServerStatus(ServerSettingsGUILabelItem* row);
    void showAccountScreenWithAccount(const std::shared_ptr<TBAccount>& account);

    void actionHelp();
    void actionResumeChanged(SettingsGUILabelItem* row);
    void actionPlaylistChanged(SettingsGUILabelItem* row);
    void actionAccountSelected(SettingsGUIItem* row);
    void actionAccountDelete(SettingsGUIItem* row);
    void actionCreateAccount();
    void actionStreamingQualityChanged(SettingsGUILabelItem* row);
    void actionMP4DirectChanged(SettingsGUILabelItem* row);
    void actionQualityChanged(SettingsGUILabelItem* row);
    void actionAutoDeleteChanged(SettingsGUILabelItem* row);
    void actionTVOutChanged(SettingsGUILabelItem* row);
    void actionServerSelected(SettingsGUIItem* row);
    void actionServerEdit(SettingsGUIItem* row);
    void actionAddServer();
    void actionClearCache();
    // Deletes the "*.thumb" files directly in the cache folder and posts kTBClearCaches.
    void clearCache();

private:
    SettingsGUISection::Ptr accountsSection();
    SettingsGUISection::Ptr serversSection();
    std::shared_ptr<ServerSettingsGUILabelItem> serverRow(const std::shared_ptr<ServerHost>& server,
                                                          const std::shared_ptr<ServerHost>& current);

    gfx::Image::Ptr checkImage_;
    gfx::Image::Ptr blankImage_;
    std::shared_ptr<fnd::Timer> reloadTimer_;
    int reloadCount_ = 0;
    bool observing_ = false;
};
