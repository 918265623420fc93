#pragma once
// The vault's settings screen for the streaming client: the servers found on the network and
// those the user entered by hand, with the connected one marked, then the current account's
// streaming quality, direct MP4 playback, subtitle look, conversion size and deletion of converted
// files on the server. A choice is saved at once; the quality footers estimate what a level costs.
//
// While the screen lives the discovery engine searches continually, so servers that come and go
// show up. Found and lost servers and every status of the connection engine rebuild the rows
// 0.1 s later, once for a burst.
//
// The decoy starts no network service: opened from it, the screen neither searches nor lists
// servers to connect to, and shows only the quality and conversion choices.
//
// Main thread only.

#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Image.h"

#include <cstdint>
#include <memory>
#include <string>

class QNAccount;
class ServerHost;
class ServerSettingsGUILabelItem;
class SettingsGUIItem;
class SettingsGUILabelItem;

class QNSettingsPellomarViewController : public QNSettingsBaseViewController {
    FND_OBJECT()
public:
    static constexpr double kRebuildDelay = 0.1;

    explicit QNSettingsPellomarViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~QNSettingsPellomarViewController() override;

    void loadSections() override;
    // Coming back from a server's edit screen shows what was changed there.
    void viewWillAppear(bool animated) override;
    // Rebuilds the rows kRebuildDelay from now; a rebuild already waiting is put off.
    void serverListChanged();
    bool rebuildPending() const { return rebuildTimer_ != nullptr; }
    // How often the rows were built (for tests of the coalescing).
    int rebuildCount() const { return rebuildCount_; }

    // Icon and busy indicator of the connected server's row, from the connection engine's status.
    void applyCurrentServerStatus(ServerSettingsGUILabelItem* row);

    void actionServerSelected(SettingsGUIItem* row);
    void actionServerEdit(SettingsGUIItem* row);
    void actionAddServer();
    void subTitlesSelected(ui::ViewController* screen);
    void actionStreamingQualityChanged(SettingsGUILabelItem* row);
    void actionMP4DirectChanged(SettingsGUILabelItem* row);
    void actionQualityChanged(SettingsGUILabelItem* row);
    void actionAutoDeleteChanged(SettingsGUILabelItem* row);

    std::string footerTextForStreamingQuality(const std::string& title) const;
    std::string footerTextForConversionQuality(const std::string& title) const;
    // The conversion footer for a given free space, in kilobytes.
    static std::string conversionFooter(const std::string& title, std::int32_t quality, double availableKilobytes);
    static std::string streamingFooter(const std::string& title, std::int32_t quality);

    const gfx::Image::Ptr& checkImage() const { return checkImage_; }
    void setCheckImage(gfx::Image::Ptr image) { checkImage_ = std::move(image); }
    const gfx::Image::Ptr& blankImage() const { return blankImage_; }
    void setBlankImage(gfx::Image::Ptr image) { blankImage_ = std::move(image); }

private:
    SettingsGUISection::Ptr serversSection();
    SettingsGUISection::Ptr streamingSection();
    SettingsGUISection::Ptr conversionSection();
    std::shared_ptr<ServerSettingsGUILabelItem> serverRow(const std::shared_ptr<ServerHost>& server,
                                                          const std::shared_ptr<ServerHost>& current);
    static std::shared_ptr<QNAccount> account();
    // Whether the decoy account is the open one.
    static bool decoyIsOpen();

    gfx::Image::Ptr checkImage_;
    gfx::Image::Ptr blankImage_;
    std::shared_ptr<fnd::Timer> rebuildTimer_;
    int rebuildCount_ = 0;
    bool appeared_ = false;
    bool searching_ = false; // this screen started the discovery engine
};
