#include "Classes/Settings/StandAlone/MainSettingsViewController.h"

#include "Classes/Settings/QNSettingsPellomarViewController.h"
#include "Classes/Settings/ServerSettingsGUILabelItem.h"
#include "Classes/Settings/ServerSettingsViewController.h"
#include "Classes/Settings/StandAlone/AccountSettingsViewController.h"
#include "External/Pellomar/PellomarData/DiscoveryEngine.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/SettingsConversion.h"
#include "External/Pellomar/PellomarData/SettingsGeneral.h"
#include "External/Pellomar/PellomarData/SettingsSecurity.h"
#include "External/Pellomar/PellomarData/SettingsServers.h"
#include "External/Pellomar/PellomarData/SettingsStreaming.h"
#include "External/Pellomar/PellomarData/TBAccount.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/Core/FileSystem.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemViewController.h"
#include "External/libraries/HXUI/TBWebModalViewController.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "External/libraries/UIKit/UI Categories/UIImage+ColouredString.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/TableView.h"

#include <algorithm>
#include <any>
#include <filesystem>

FND_DEFINE_CLASS(MainSettingsViewController, "MainSettingsViewController", QNSettingsBaseViewController, c) {
    c.factory();
    c.method("actionHelp", &MainSettingsViewController::actionHelp);
    c.method("actionClearCache", &MainSettingsViewController::actionClearCache);
    c.method("clearCache", &MainSettingsViewController::clearCache);
    c.method("actionCreateAccount", &MainSettingsViewController::actionCreateAccount);
    c.method("actionAddServer", &MainSettingsViewController::actionAddServer);
}

namespace {

constexpr double kMainSettingsSystemFontSize = 14;

struct MainSettingsChoice {
    const char* title;
    std::int32_t value;
    const char* longTitle = nullptr;
};

constexpr MainSettingsChoice kResume[] = {{"Always", 1}, {"Prompt", 0}, {"Never", 2}};
constexpr MainSettingsChoice kMainSettingsOffOn[] = {{"Off", 0}, {"On", 1}};
constexpr MainSettingsChoice kMainSettingsPadStreaming[] = {{"Auto", 0}, {"HD", 4}, {"High", 1}, {"SD", 5}, {"Medium", 2}, {"Low", 3}};
constexpr MainSettingsChoice kMainSettingsPhoneStreaming[] = {{"Auto", 0}, {"HD", 4}, {"High", 1}, {"SD", 2}, {"Low", 3}};
constexpr MainSettingsChoice kMainSettingsConversion[] = {{"HD", 3, "ConversionHDLabel"},
                                  {"Large", 0, "ConversionLargeLabel"},
                                  {"Medium", 1, "ConversionMediumLabel"},
                                  {"Small", 2, "ConversionSmallLabel"}};
constexpr MainSettingsChoice kAspect[] = {{"Auto", 0}, {"16:9", 1}, {"4:3", 2}};

template <std::size_t N> SettingsGUIItemList::Items choices(const MainSettingsChoice (&list)[N]) {
    SettingsGUIItemList::Items items;
    for (const MainSettingsChoice& choice : list)
        items.push_back(choice.longTitle ? SettingsListItem::itemWithTitle(choice.title, choice.value,
                                                                           std::string(choice.longTitle))
                                         : SettingsListItem::itemWithTitle(choice.title, choice.value));
    return items;
}

std::int32_t mainSettingsChosenKey(const SettingsGUILabelItem* row) {
    const auto* list = dynamic_cast<const SettingsGUIItemList*>(row);
    auto item = list ? list->selectedItem() : nullptr;
    return item ? item->key() : 0;
}

std::string mainSettingsChosenTitle(const SettingsGUIItemList& list) {
    auto item = list.selectedItem();
    return item ? item->title() : std::string();
}

template <class T> std::shared_ptr<T> userInfoOf(const SettingsGUIItem* row) {
    if (!row) return nullptr;
    if (const auto* value = std::any_cast<std::shared_ptr<T>>(&row->userInfo())) return *value;
    return nullptr;
}

// The client's own lists, which live as long as the process.
template <class T> std::shared_ptr<T> unowned(T& part) { return std::shared_ptr<T>(std::shared_ptr<void>(), &part); }

} // namespace

MainSettingsViewController::MainSettingsViewController(ui::TableViewStyle style) : QNSettingsBaseViewController(style) {
    setTitle(fnd::localized("SettingsTitle"));
    const auto font = gfx::Font::boldSystemFont(kMainSettingsSystemFontSize);
    blankImage_ = imageWithString(" ", *font, {29, 29}, 1.0, std::nullopt);
    // The mark in the theme's accent, as the chosen values show: black is lost on a dark theme.
    std::optional<gfx::Color> ink;
    if (const auto& theme = HXThemeManager::defaultManager().currentTheme()) ink = theme->colorForConstant("AccentTextColor");
    if (ui::Screen::mainScreen()->scale() >= 2.0)
        checkImage_ = imageWithString("\u2713", *gfx::Font::boldSystemFont(kMainSettingsSystemFontSize * 2), {58, 58}, 2.0, ink);
    else
        checkImage_ = imageWithString("\u2713", *font, {29, 29}, 1.0, ink);
}

MainSettingsViewController::~MainSettingsViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (reloadTimer_) reloadTimer_->invalidate();
}

void MainSettingsViewController::viewWillAppear(bool animated) {
    if (!observing_) {
        observing_ = true;
        auto& center = fnd::NotificationCenter::defaultCenter();
        for (const char* name : {kDiscoveryEngineNotificationFoundNewHost, kDiscoveryEngineNotificationRemovedHost,
                                 kInterfaceEngineNotificationUpdatedStatus})
            center.addObserver(this, name, nullptr, [this](const fnd::Notification&) { serverListChanged(); });
    }
    if (DeviceType::isiPadUI() && isViewLoaded()) tableView()->setContentOffset({0, 0});
    auto& discovery = DiscoveryEngine::sharedInstance();
    discovery.setSearchContinually(true);
    discovery.stop();
    discovery.search();
    QNSettingsBaseViewController::viewWillAppear(animated);
}

void MainSettingsViewController::viewWillDisappear(bool animated) {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    observing_ = false;
    auto& discovery = DiscoveryEngine::sharedInstance();
    discovery.setSearchContinually(false);
    discovery.stop();
    QNSettingsBaseViewController::viewWillDisappear(animated);
}

void MainSettingsViewController::serverListChanged() {
    if (reloadTimer_) reloadTimer_->invalidate();
    auto* self = this;
    reloadTimer_ = fnd::Timer::scheduled(kReloadDelay, false, [self](fnd::Timer&) {
        self->reloadTimer_.reset();
        self->reloadSections();
    });
}

void MainSettingsViewController::facebookUserLoggedIn() { reloadSections(); }

void MainSettingsViewController::loadSections() {
    QNSettingsBaseViewController::loadSections();
    ++reloadCount_;
    auto self = sharedSelf<MainSettingsViewController>();
    auto& settings = Settings::sharedInstance();
    Sections sections;

    if (showHelp) {
        auto help = std::make_shared<SettingsGUISection>(" ");
        auto row = std::make_shared<SettingsGUILabelItem>("Help");
        row->setIsDisclosure(true);
        row->setSelectAction(fnd::TargetAction(self, "actionHelp", &MainSettingsViewController::actionHelp));
        help->addItem(row);
        sections.push_back(help);
    }
    if (showFacebook) {
        // Names a screen the client does not contain: the row opens nothing.
        auto social = std::make_shared<SettingsGUISection>();
        social->addItem(std::make_shared<SettingsGUIItemViewController>("", "FacebookSettingsViewController"));
        sections.push_back(social);
    }
    if (showResume) {
        auto general = std::make_shared<SettingsGUISection>(showGeneralTitle ? "General" : "");
        auto resume = std::make_shared<SettingsGUIItemList>("Resume", choices(kResume));
        resume->setSelectedKey(settings.general().resumeBehaviour());
        resume->setItemChanged(fnd::TargetAction(self, "actionResumeChanged:", &MainSettingsViewController::actionResumeChanged));
        general->addItem(resume);
        if (showPlaylist) {
            auto playlist = std::make_shared<SettingsGUIItemList>("PlaylistSettingsLabel", choices(kMainSettingsOffOn));
            playlist->setFooterText("PlaylistDescr");
            playlist->setSelectedKey(settings.general().playSingleVideo() ? 0 : 1);
            playlist->setItemChanged(
                fnd::TargetAction(self, "actionPlaylistChanged:", &MainSettingsViewController::actionPlaylistChanged));
            general->addItem(playlist);
        }
        sections.push_back(general);
    }
    if (showAccounts) sections.push_back(accountsSection());
    if (showQuality) {
        auto streaming = std::make_shared<SettingsGUISection>("StreamingSettingTitle");
        auto quality = std::make_shared<SettingsGUIItemList>(
            "QualityLabel", DeviceType::isiPadUI() ? choices(kMainSettingsPadStreaming) : choices(kMainSettingsPhoneStreaming));
        quality->setSelectedKey(settings.streaming().quality());
        quality->setFooterText(footerTextForStreamingQuality(mainSettingsChosenTitle(*quality)));
        quality->setItemChanged(fnd::TargetAction(self, "actionStreamingQualityChanged:",
                                                  &MainSettingsViewController::actionStreamingQualityChanged));
        streaming->addItem(quality);
        auto direct = std::make_shared<SettingsGUIItemList>("MP4DirectLabel", choices(kMainSettingsOffOn));
        direct->setSelectedKey(settings.streaming().mp4Direct() ? 1 : 0);
        direct->setFooterText("StreamingSettingsFooter");
        direct->setItemChanged(
            fnd::TargetAction(self, "actionMP4DirectChanged:", &MainSettingsViewController::actionMP4DirectChanged));
        streaming->addItem(direct);
        sections.push_back(streaming);

        auto conversion = std::make_shared<SettingsGUISection>("ConversionTitle");
        auto size = std::make_shared<SettingsGUIItemList>("Size", choices(kMainSettingsConversion));
        size->setSelectedKey(settings.conversion().quality());
        size->setFooterText(footerTextForConversionQuality(mainSettingsChosenTitle(*size)));
        size->setItemChanged(fnd::TargetAction(self, "actionQualityChanged:", &MainSettingsViewController::actionQualityChanged));
        conversion->addItem(size);
        auto autoDelete = std::make_shared<SettingsGUIItemList>("AutoDeleteLabel", choices(kMainSettingsOffOn));
        autoDelete->setSelectedKey(settings.conversion().autoDelete() ? 1 : 0);
        autoDelete->setFooterText("AutoDeleteOnServerFooter");
        autoDelete->setItemChanged(
            fnd::TargetAction(self, "actionAutoDeleteChanged:", &MainSettingsViewController::actionAutoDeleteChanged));
        conversion->addItem(autoDelete);
        sections.push_back(conversion);
    }
    if (showSubtitles || showTVOut) {
        auto video = std::make_shared<SettingsGUISection>("VideoLabel");
        // An external monitor: a second screen attached.
        if (showTVOut && ui::Screen::screens().size() > 1) {
            auto aspect = std::make_shared<SettingsGUIItemList>("TVOutAspectLabel", choices(kAspect));
            aspect->setFooterText("AspectMessage");
            aspect->setSelectedKey(settings.general().tvOutputMode());
            aspect->setItemChanged(fnd::TargetAction(self, "actionTVOutChanged:", &MainSettingsViewController::actionTVOutChanged));
            video->addItem(aspect);
        }
        if (showSubtitles)
            video->addItem(std::make_shared<SettingsGUIItemViewController>("SubtitleStreamsTitle", "SubtitleSettingsViewController"));
        sections.push_back(video);
    }
    if (showServers) sections.push_back(serversSection());
    if (showThumbnails) {
        auto thumbnails = std::make_shared<SettingsGUISection>("Thumbnails");
        auto clear = std::make_shared<SettingsGUILabelItem>("ClearCache");
        clear->setIsDisclosure(true);
        clear->setSelectAction(fnd::TargetAction(self, "actionClearCache", &MainSettingsViewController::actionClearCache));
        thumbnails->addItem(clear);
        sections.push_back(thumbnails);
    }
    if (showVersion && !sections.empty()) {
        std::string version;
        if (auto bundle = fnd::Bundle::mainBundle()) {
            const fnd::Value value = bundle->objectForInfoDictionaryKey("CFBundleVersion");
            if (const auto* text = value.string()) version = *text;
        }
        sections.back()->setFooter(fnd::format(fnd::localized("VersionLabel"), version));
    }
    setSections(std::move(sections));
}

SettingsGUISection::Ptr MainSettingsViewController::accountsSection() {
    auto self = sharedSelf<MainSettingsViewController>();
    auto& security = Settings::sharedInstance().security();
    const auto current = security.currentAccount();
    const bool master = current && current->isMaster();
    auto section = std::make_shared<SettingsGUISection>("Account");
    section->setFooter(master ? "AccountDeleteMessage" : "AccountModifyMessage");
    for (const auto& account : security.accounts()) {
        if (!account || (!master && account != current)) continue;
        std::string label = account->name().value_or("");
        if (account->isMaster()) label += fnd::localized("MasterAccountLabel");
        auto row = std::make_shared<SettingsGUILabelItem>(label);
        row->setUserInfo(account);
        row->setIsDisclosure(true);
        row->setSelectAction(fnd::TargetAction(self, "actionAccountSelected:", &MainSettingsViewController::actionAccountSelected));
        if (!account->isMaster()) {
            row->setCanDelete(true);
            row->setDeleteAction(fnd::TargetAction(self, "actionAccountDelete:", &MainSettingsViewController::actionAccountDelete));
        }
        section->addItem(row);
    }
    if (master) {
        auto create = std::make_shared<SettingsGUILabelItem>("CreateAccountLabel");
        create->setIsDisclosure(true);
        create->setSelectAction(fnd::TargetAction(self, "actionCreateAccount", &MainSettingsViewController::actionCreateAccount));
        section->addItem(create);
    }
    return section;
}

void MainSettingsViewController::applyCurrentServerStatus(ServerSettingsGUILabelItem* row) {
    if (!row) return;
    const int status = InterfaceEngine::sharedInstance().status();
    const bool busy = status == InterfaceEngine::kInterfaceStatusUnauthorized ||
                      status == InterfaceEngine::kInterfaceStatusConnecting ||
                      status == InterfaceEngine::kInterfaceStatusErrorConnecting;
    row->setIconImage(status == InterfaceEngine::kInterfaceStatusConnected ? checkImage_ : blankImage_);
    if (busy)
        row->showBusy();
    else
        row->hideBusy();
}

std::shared_ptr<ServerSettingsGUILabelItem>
MainSettingsViewController::serverRow(const std::shared_ptr<ServerHost>& server, const std::shared_ptr<ServerHost>& current) {
    auto self = sharedSelf<MainSettingsViewController>();
    auto row = std::make_shared<ServerSettingsGUILabelItem>(server->name());
    row->setUserInfo(server);
    if (current && server->isEqualToHost(*current))
        applyCurrentServerStatus(row.get());
    else
        row->setIconImage(blankImage_);
    row->setSelectAction(fnd::TargetAction(self, "actionServerSelected:", &MainSettingsViewController::actionServerSelected));
    return row;
}

SettingsGUISection::Ptr MainSettingsViewController::serversSection() {
    auto self = sharedSelf<MainSettingsViewController>();
    auto& engine = InterfaceEngine::sharedInstance();
    std::shared_ptr<ServerHost> current;
    if (auto interface = engine.currentInterface()) current = interface->host();
    auto section = std::make_shared<SettingsGUISection>("ServerSettingTitle");
    bool listed = false;
    const auto found = DiscoveryEngine::sharedInstance().availableServersByName();
    for (const auto& server : found) {
        if (!server) continue;
        listed = listed || (current && server->isEqualToHost(*current));
        section->addItem(serverRow(server, current));
    }
    for (const auto& server : Settings::sharedInstance().servers().servers()) {
        if (!server) continue;
        listed = listed || (current && server->isEqualToHost(*current));
        auto row = serverRow(server, current);
        row->setIsDisclosure(true);
        row->setDisclosureType(1);
        row->setAccessoryAction(fnd::TargetAction(self, "actionServerEdit:", &MainSettingsViewController::actionServerEdit));
        section->addItem(row);
    }
    if (current && !listed && engine.status() == InterfaceEngine::kInterfaceStatusConnected) {
        auto row = std::make_shared<ServerSettingsGUILabelItem>(current->host());
        row->setUserInfo(current);
        applyCurrentServerStatus(row.get());
        row->setSelectAction(fnd::TargetAction(self, "actionServerSelected:", &MainSettingsViewController::actionServerSelected));
        auto rows = section->items();
        rows.insert(rows.begin(), row);
        section->setItems(std::move(rows));
    }
    auto add = std::make_shared<SettingsGUILabelItem>("AddManualServerLabel");
    add->setIsDisclosure(true);
    add->setSelectAction(fnd::TargetAction(self, "actionAddServer", &MainSettingsViewController::actionAddServer));
    section->addItem(add);
    return section;
}

std::string MainSettingsViewController::footerTextForStreamingQuality(const std::string& title) const {
    return QNSettingsPellomarViewController::streamingFooter(title, Settings::sharedInstance().streaming().quality());
}

std::string MainSettingsViewController::footerTextForConversionQuality(const std::string& title) const {
    return QNSettingsPellomarViewController::conversionFooter(title, Settings::sharedInstance().conversion().quality(),
                                                              static_cast<double>(FileSystem().availableKilobytes()));
}

void MainSettingsViewController::actionHelp() {
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    if (!stack) return;
    std::string address;
    if (auto bundle = fnd::Bundle::mainBundle()) {
        const fnd::Value value = bundle->objectForInfoDictionaryKey(DeviceType::isiPadUI() ? "TBHelpiPad" : "TBHelpiPhone");
        if (const auto* text = value.string()) address = *text;
    }
    auto help = TBWebModalViewController::initWithURLString(address);
    help->setTitle(fnd::localized("Help"));
    stack->pushViewController(help, true);
}

void MainSettingsViewController::actionResumeChanged(SettingsGUILabelItem* row) {
    auto& general = Settings::sharedInstance().general();
    general.setResumeBehaviour(mainSettingsChosenKey(row));
    general.save();
}

void MainSettingsViewController::actionPlaylistChanged(SettingsGUILabelItem* row) {
    auto& general = Settings::sharedInstance().general();
    general.setPlaySingleVideo(mainSettingsChosenKey(row) == 0);
    general.save();
}

void MainSettingsViewController::actionTVOutChanged(SettingsGUILabelItem* row) {
    auto& general = Settings::sharedInstance().general();
    general.setTvOutputMode(mainSettingsChosenKey(row));
    general.save();
}

void MainSettingsViewController::actionAccountSelected(SettingsGUIItem* row) {
    if (auto account = userInfoOf<TBAccount>(row)) showAccountScreenWithAccount(account);
}

void MainSettingsViewController::actionAccountDelete(SettingsGUIItem* row) {
    auto account = userInfoOf<TBAccount>(row);
    if (!account || account->isMaster()) return;
    auto& security = Settings::sharedInstance().security();
    security.deleteAccount(account);
    security.save();
    reloadSections();
}

void MainSettingsViewController::actionCreateAccount() { showAccountScreenWithAccount(SettingsSecurity::emptyAccount()); }

void MainSettingsViewController::showAccountScreenWithAccount(const std::shared_ptr<TBAccount>& account) {
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    if (!stack || !account) return;
    auto screen = std::make_shared<AccountSettingsViewController>();
    screen->setAccount(account);
    screen->setTitle(account->name().value_or(""));
    stack->pushViewController(screen, true);
}

void MainSettingsViewController::actionStreamingQualityChanged(SettingsGUILabelItem* row) {
    auto& streaming = Settings::sharedInstance().streaming();
    streaming.setQuality(mainSettingsChosenKey(row));
    streaming.save();
    if (auto* list = dynamic_cast<SettingsGUIItemList*>(row)) list->setFooterText(footerTextForStreamingQuality(mainSettingsChosenTitle(*list)));
}

void MainSettingsViewController::actionMP4DirectChanged(SettingsGUILabelItem* row) {
    auto& streaming = Settings::sharedInstance().streaming();
    streaming.setMp4Direct(mainSettingsChosenKey(row) != 0);
    streaming.save();
}

void MainSettingsViewController::actionQualityChanged(SettingsGUILabelItem* row) {
    auto& conversion = Settings::sharedInstance().conversion();
    conversion.setQuality(mainSettingsChosenKey(row));
    conversion.save();
    if (auto* list = dynamic_cast<SettingsGUIItemList*>(row)) list->setFooterText(footerTextForConversionQuality(mainSettingsChosenTitle(*list)));
}

void MainSettingsViewController::actionAutoDeleteChanged(SettingsGUILabelItem* row) {
    auto& conversion = Settings::sharedInstance().conversion();
    conversion.setAutoDelete(mainSettingsChosenKey(row) != 0);
    conversion.save();
}

void MainSettingsViewController::actionServerSelected(SettingsGUIItem* row) {
    if (auto server = userInfoOf<ServerHost>(row)) InterfaceEngine::sharedInstance().connectTo(server, true);
}

void MainSettingsViewController::actionServerEdit(SettingsGUIItem* row) {
    auto server = userInfoOf<ServerHost>(row);
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    if (!server || !stack) return;
    auto edit = std::make_shared<ServerSettingsViewController>();
    edit->setServers(unowned(Settings::sharedInstance().servers()));
    edit->setServer(server);
    edit->setTitle(fnd::localized("EditManualServerTitle"));
    stack->pushViewController(edit, true);
}

void MainSettingsViewController::actionAddServer() {
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    if (!stack) return;
    auto add = std::make_shared<ServerSettingsViewController>();
    add->setServers(unowned(Settings::sharedInstance().servers()));
    add->setTitle(fnd::localized("AddManualServerLabel"));
    add->setContentSizeForViewInPopover(contentSizeForViewInPopover());
    stack->pushViewController(add, true);
}

void MainSettingsViewController::actionClearCache() {
    MessageAlert::showMessage(fnd::localized("ClearCacheMessage"), fnd::localized("Clear Cache"), fnd::localized("Clear"),
                              fnd::localized("Cancel"),
                              fnd::TargetAction(sharedSelf<MainSettingsViewController>(), "clearCache",
                                                &MainSettingsViewController::clearCache));
}

void MainSettingsViewController::clearCache() {
    // Only thumbnails directly in the folder: other files and subfolders stay.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ApplicationCategories::cacheDirectory(), error))
        if (entry.is_regular_file(error) && entry.path().extension() == ".thumb") std::filesystem::remove(entry.path(), error);
    fnd::NotificationCenter::defaultCenter().post(kTBClearCaches);
}
