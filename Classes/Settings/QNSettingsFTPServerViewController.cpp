#include "Classes/Settings/QNSettingsFTPServerViewController.h"

#include "Classes/Import/FTPServer.h"
#include "Classes/Import/QNFTPServerManager.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemDescription.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemView.h"
#include "External/libraries/UIKit/UI Categories/DeviceCategories.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationItem.h"

FND_DEFINE_CLASS(QNSettingsFTPServerViewController, "QNSettingsFTPServerViewController", QNSettingsBaseViewController,
                 c) {
    c.factory();
}

namespace {

constexpr double kAddressWidth = 300;
constexpr const char* kNoWiFiText = "No WiFi connection";

} // namespace

QNSettingsFTPServerViewController::QNSettingsFTPServerViewController(ui::TableViewStyle style)
    : QNSettingsBaseViewController(style) {}

QNSettingsFTPServerViewController::~QNSettingsFTPServerViewController() = default;

std::string QNSettingsFTPServerViewController::addressText() {
    const std::string address = DeviceCategories::localWiFiIPAddress();
    if (address == "Unknown") return kNoWiFiText;
    return fnd::format("ftp://%@:%d", address, static_cast<int>(QNFTPServerManager::kPort));
}

void QNSettingsFTPServerViewController::viewDidLoad() {
    helpView_.reset();
    QNSettingsBaseViewController::viewDidLoad();
}

void QNSettingsFTPServerViewController::loadSections() {
    QNSettingsBaseViewController::loadSections();
    setHelpButton();
    setSections({headerSection(), enableSection()});
}

SettingsGUISection::Ptr QNSettingsFTPServerViewController::headerSection() {
    const bool pad = DeviceType::isiPadUI();
    auto view = std::make_shared<ui::View>(pad ? gfx::Rect{0, 0, 450, 50} : gfx::Rect{0, 0, 300, 60});
    view->setBackgroundColor(gfx::Color::clear());
    auto label = std::make_shared<ui::Label>(
        gfx::Rect{20, 0, view->bounds().width() - 20, view->bounds().height()});
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(3);
    label->setBackgroundColor(gfx::Color::clear());
    // The explanation sits on the settings page itself, in the look's secondary text.
    label->setTextColor(ui::look::color("SecondaryTextColor", ui::look::Family::Dark));
    label->setFont(gfx::Font::systemFont(15));
    label->setText(fnd::localized("FTPServerHeader"));
    view->addSubview(label);
    auto section = std::make_shared<SettingsGUISection>();
    section->addItem(std::make_shared<SettingsGUIItemView>(view));
    return section;
}

SettingsGUISection::Ptr QNSettingsFTPServerViewController::enableSection() {
    auto self = sharedSelf<QNSettingsFTPServerViewController>();
    const auto& general = QNSettings::sharedInstance().general();
    auto section = std::make_shared<SettingsGUISection>();
    // The switch shows what runs: a server that could not start (at launch, say) shows off, and
    // the footer says why.
    const bool wanted = general && general->ftpServerEnabled();
    const bool running = FTPServer::sharedInstance().isRunning();
    auto enabled = std::make_shared<SettingsGUIItemSwitch>("Enabled", wanted && running);
    enabled->setItemChanged(fnd::TargetAction(self, "actionEnabledChanged:",
                                              &QNSettingsFTPServerViewController::actionEnabledChanged));
    section->addItem(enabled);
    auto address = std::make_shared<SettingsGUIItemDescription>("Address", addressText());
    address->setWidth(kAddressWidth);
    address->setDescriptionTextAlignment(static_cast<int>(ui::TextAlignment::Right));
    section->addItem(address);
    if (wanted && !running)
        section->setFooter(notStartedText());
    else
        section->setFooter(fnd::localized("FTPServerHelp") + "\n\n" + fnd::localized("FTPServerPlainText"));
    return section;
}

std::string QNSettingsFTPServerViewController::notStartedText() {
    return fnd::format(fnd::localized("FTPServerNotStarted", "Settings"),
                       std::to_string(FTPServer::sharedInstance().port()));
}

void QNSettingsFTPServerViewController::actionEnabledChanged(SettingsGUIItemSwitch* item) {
    if (!item) return;
    auto& settings = QNSettings::sharedInstance();
    // The decoy starts no network service: whoever holds it must not open the vault to the network.
    const auto& security = settings.security();
    if (item->on() && security && security->currentAccount() && security->currentAccount()->isMirandel()) {
        item->setOn(false);
        return reloadSections();
    }
    if (settings.general()) settings.general()->setFtpServerEnabled(item->on());
    settings.save();
    QNFTPServerManager::sharedInstance().checkServerState();
    // A server that could not start (its port is taken) is not shown as running: the switch goes
    // back off and the owner is told why.
    if (item->on() && !FTPServer::sharedInstance().isRunning()) {
        if (settings.general()) settings.general()->setFtpServerEnabled(false);
        settings.save();
        MessageAlert::showErrorMessage(notStartedText());
    }
    // Built again, so the address is read afresh.
    reloadSections();
}

void QNSettingsFTPServerViewController::setHelpButton() {
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "Help", ui::BarButtonItemStyle::Done,
        fnd::TargetAction(sharedSelf<QNSettingsFTPServerViewController>(), "actionHelp",
                          &QNSettingsFTPServerViewController::actionHelp)));
}

void QNSettingsFTPServerViewController::actionHelp() {
    if (helpView_) return;
    if (auto help = navigationItem()->rightBarButtonItem()) help->setEnabled(false);
    helpView_ = std::make_shared<InfoSlideView>(view()->bounds());
    helpView_->setLabelStyle(0);
    helpView_->loadFromPlist(kHelpSlides);
    helpView_->setDelegate(std::static_pointer_cast<InfoSlideViewDelegate>(sharedSelf<QNSettingsFTPServerViewController>()));
    if (DeviceType::isiPadUI())
        helpView_->showFullscreenInView(nullptr, std::string("FTP Server"));
    else
        helpView_->showFullscreenInView(view(), std::nullopt);
}

void QNSettingsFTPServerViewController::infoSlideClosed() {
    helpView_.reset();
    if (auto help = navigationItem()->rightBarButtonItem()) help->setEnabled(true);
}
