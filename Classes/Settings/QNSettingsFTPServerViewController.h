#pragma once
// The FTP server's settings screen: a short explanation, the on/off switch and the address to
// type into an FTP client ("ftp://<Wi-Fi address>:2121"), with help slides behind a Help button.
// Turning the switch saves the setting and starts or stops the server at once. The switch shows
// whether the server runs; one that is wanted but could not start shows off, with the reason.
// The decoy cannot turn it on. The footer says that the PIN crosses the network in plain text.
//
// Main thread only.

#include "Classes/Info Slides/InfoSlideView.h"
#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"

#include <memory>
#include <string>

class SettingsGUIItemSwitch;

class QNSettingsFTPServerViewController : public QNSettingsBaseViewController, public InfoSlideViewDelegate {
    FND_OBJECT()
public:
    static constexpr const char* kHelpSlides = "info-slide-ftp";

    explicit QNSettingsFTPServerViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~QNSettingsFTPServerViewController() override;

    // "ftp://<address>:2121", or "No WiFi connection" while the device has no Wi-Fi address.
    static std::string addressText();
    // "The FTP server could not start: port … is in use by another program."
    static std::string notStartedText();

    void loadSections() override;
    SettingsGUISection::Ptr headerSection();
    SettingsGUISection::Ptr enableSection();
    void actionEnabledChanged(SettingsGUIItemSwitch* item);
    void setHelpButton();
    void actionHelp();
    void infoSlideClosed() override;

    // The help slides while they are shown.
    const std::shared_ptr<InfoSlideView>& helpView() const { return helpView_; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<InfoSlideView> helpView_;
};
