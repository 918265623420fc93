#include "Classes/Settings/QNSettingsPellomarViewController.h"

#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsConversion.h"
#include "Classes/Model/QNSettingsServers.h"
#include "Classes/Model/QNSettingsStreaming.h"
#include "Classes/Model/QNSettingsSubtitles.h"
#include "Classes/Settings/ServerSettingsGUILabelItem.h"
#include "Classes/Settings/ServerSettingsViewController.h"
#include "Classes/Settings/SubtitleSettingsViewController.h"
#include "External/Pellomar/PellomarData/DiscoveryEngine.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/VideoOptions.h"
#include "External/libraries/Core/FileSystem.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemList.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemViewController.h"
#include "External/libraries/UIKit/UI Categories/UIImage+ColouredString.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/Screen.h"
#include "External/libraries/Core/DeviceType.h"

#include <algorithm>
#include <any>

FND_DEFINE_CLASS(QNSettingsPellomarViewController, "QNSettingsPellomarViewController", QNSettingsBaseViewController,
                 c) {
    c.factory();
    c.method("actionAddServer", &QNSettingsPellomarViewController::actionAddServer);
}

namespace {

// The platform's system font size.
constexpr double kSystemFontSize = 14;

struct Choice {
    const char* title;
    std::int32_t value;
    const char* longTitle = nullptr;
};

constexpr Choice kPadStreaming[] = {{"Auto", 0}, {"HD", 4}, {"High", 1}, {"SD", 5}, {"Medium", 2}, {"Low", 3}};
constexpr Choice kPhoneStreaming[] = {{"Auto", 0}, {"HD", 4}, {"High", 1}, {"SD", 2}, {"Low", 3}};
constexpr Choice kConversion[] = {{"HD", 3, "ConversionHDLabel"},
                                  {"Large", 0, "ConversionLargeLabel"},
                                  {"Medium", 1, "ConversionMediumLabel"},
                                  {"Small", 2, "ConversionSmallLabel"}};
constexpr Choice kOffOn[] = {{"Off", 0}, {"On", 1}};

template <std::size_t N> SettingsGUIItemList::Items choices(const Choice (&list)[N]) {
    SettingsGUIItemList::Items items;
    for (const Choice& choice : list)
        items.push_back(choice.longTitle ? SettingsListItem::itemWithTitle(choice.title, choice.value,
                                                                           std::string(choice.longTitle))
                                         : SettingsListItem::itemWithTitle(choice.title, choice.value));
    return items;
}

std::shared_ptr<ServerHost> serverOf(const SettingsGUIItem* row) {
    if (!row) return nullptr;
    if (const auto* server = std::any_cast<std::shared_ptr<ServerHost>>(&row->userInfo())) return *server;
    return nullptr;
}

// The chosen choice's key; none chosen reads as 0.
std::int32_t chosenKey(const SettingsGUILabelItem* row) {
    const auto* list = dynamic_cast<const SettingsGUIItemList*>(row);
    if (!list) return 0;
    auto item = list->selectedItem();
    return item ? item->key() : 0;
}

std::string chosenTitle(const SettingsGUIItemList& list) {
    auto item = list.selectedItem();
    return item ? item->title() : std::string();
}

// The bitrate's kilobytes per second (whole-number division, as the footers count).
std::int32_t kilobytesPerSecond(const VideoOptions& options) { return options.bitrate() / 8; }

} // namespace

QNSettingsPellomarViewController::QNSettingsPellomarViewController(ui::TableViewStyle style)
    : QNSettingsBaseViewController(style) {
    const auto font = gfx::Font::boldSystemFont(kSystemFontSize);
    blankImage_ = imageWithString(" ", *font, {29, 29}, 1.0);
    // The mark takes the theme's accent, as the chosen values do: black is lost on a dark theme.
    std::optional<gfx::Color> ink;
    if (const auto& theme = HXThemeManager::defaultManager().currentTheme()) ink = theme->colorForConstant("AccentTextColor");
    if (ui::Screen::mainScreen()->scale() >= 2.0)
        checkImage_ = imageWithString("\u2713", *gfx::Font::boldSystemFont(kSystemFontSize * 2), {58, 58}, 2.0, ink);
    else
        checkImage_ = imageWithString("\u2713", *font, {29, 29}, 1.0, ink);

    // Made in the constructor, before anything owns the screen: the observers find it by address
    // and are removed before it goes.
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const char* name : {kDiscoveryEngineNotificationFoundNewHost, kDiscoveryEngineNotificationRemovedHost,
                             kInterfaceEngineNotificationUpdatedStatus})
        center.addObserver(this, name, nullptr, [this](const fnd::Notification&) { serverListChanged(); });

    if (decoyIsOpen()) return;
    auto& discovery = DiscoveryEngine::sharedInstance();
    discovery.setSearchContinually(true);
    discovery.stop();
    discovery.search();
    searching_ = true;
}

QNSettingsPellomarViewController::~QNSettingsPellomarViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (rebuildTimer_) rebuildTimer_->invalidate();
    if (!searching_) return;
    auto& discovery = DiscoveryEngine::sharedInstance();
    discovery.setSearchContinually(false);
    discovery.stop();
}

std::shared_ptr<QNAccount> QNSettingsPellomarViewController::account() {
    return QNSettings::sharedInstance().security()->currentAccount();
}

bool QNSettingsPellomarViewController::decoyIsOpen() {
    auto open = account();
    return open && open->isMirandel();
}

void QNSettingsPellomarViewController::serverListChanged() {
    if (rebuildTimer_) rebuildTimer_->invalidate();
    auto* self = this;
    rebuildTimer_ = fnd::Timer::scheduled(kRebuildDelay, false, [self](fnd::Timer&) {
        self->rebuildTimer_.reset();
        self->reloadSections();
    });
}

void QNSettingsPellomarViewController::loadSections() {
    QNSettingsBaseViewController::loadSections();
    ++rebuildCount_;
    if (!account()) {
        setSections({serversSection()});
        return;
    }
    // Whoever holds the decoy must not reach the network from it.
    if (decoyIsOpen()) return setSections({streamingSection(), conversionSection()});
    setSections({serversSection(), streamingSection(), conversionSection()});
}

void QNSettingsPellomarViewController::viewWillAppear(bool animated) {
    if (appeared_ && isViewLoaded()) reloadSections();
    appeared_ = true;
    QNSettingsBaseViewController::viewWillAppear(animated);
}

void QNSettingsPellomarViewController::applyCurrentServerStatus(ServerSettingsGUILabelItem* row) {
    if (!row) return;
    switch (InterfaceEngine::sharedInstance().status()) {
    case InterfaceEngine::kInterfaceStatusUnauthorized:
    case InterfaceEngine::kInterfaceStatusConnecting:
    case InterfaceEngine::kInterfaceStatusErrorConnecting:
        row->setIconImage(blankImage_);
        row->showBusy();
        break;
    case InterfaceEngine::kInterfaceStatusConnected:
        row->setIconImage(checkImage_);
        row->hideBusy();
        break;
    default:
        row->setIconImage(blankImage_);
        row->hideBusy();
        break;
    }
}

std::shared_ptr<ServerSettingsGUILabelItem>
QNSettingsPellomarViewController::serverRow(const std::shared_ptr<ServerHost>& server,
                                            const std::shared_ptr<ServerHost>& current) {
    auto self = sharedSelf<QNSettingsPellomarViewController>();
    auto row = std::make_shared<ServerSettingsGUILabelItem>(server->name());
    row->setUserInfo(server);
    if (current && server->isEqualToHost(*current))
        applyCurrentServerStatus(row.get());
    else
        row->setIconImage(blankImage_);
    row->setSelectAction(
        fnd::TargetAction(self, "actionServerSelected:", &QNSettingsPellomarViewController::actionServerSelected));
    return row;
}

SettingsGUISection::Ptr QNSettingsPellomarViewController::serversSection() {
    auto self = sharedSelf<QNSettingsPellomarViewController>();
    auto& engine = InterfaceEngine::sharedInstance();
    std::shared_ptr<ServerHost> current;
    if (auto interface = engine.currentInterface()) current = interface->host();
    auto section = std::make_shared<SettingsGUISection>("Servers");
    bool currentListed = false;

    const auto found = DiscoveryEngine::sharedInstance().availableServersByName();
    for (const auto& server : found) {
        if (!server) continue;
        if (current && server->isEqualToHost(*current)) currentListed = true;
        section->addItem(serverRow(server, current));
    }
    if (auto owner = account(); owner && owner->servers()) {
        for (const auto& server : owner->servers()->servers()) {
            if (!server) continue;
            if (current && server->isEqualToHost(*current)) currentListed = true;
            auto row = serverRow(server, current);
            row->setIsDisclosure(true);
            row->setDisclosureType(1);
            row->setAccessoryAction(
                fnd::TargetAction(self, "actionServerEdit:", &QNSettingsPellomarViewController::actionServerEdit));
            section->addItem(row);
        }
    }
    if (current && !currentListed && engine.status() == InterfaceEngine::kInterfaceStatusConnected) {
        // Connected to a server neither found nor entered (the public lookup's): shown by address.
        auto row = std::make_shared<ServerSettingsGUILabelItem>(current->host());
        row->setUserInfo(current);
        applyCurrentServerStatus(row.get());
        row->setSelectAction(
            fnd::TargetAction(self, "actionServerSelected:", &QNSettingsPellomarViewController::actionServerSelected));
        auto rows = section->items();
        rows.insert(rows.begin(), row);
        section->setItems(std::move(rows));
    }
    auto add = std::make_shared<SettingsGUILabelItem>("AddManualServerLabel");
    add->setIsDisclosure(true);
    add->setSelectAction(fnd::TargetAction(self, "actionAddServer", &QNSettingsPellomarViewController::actionAddServer));
    section->addItem(add);
    return section;
}

SettingsGUISection::Ptr QNSettingsPellomarViewController::streamingSection() {
    auto self = sharedSelf<QNSettingsPellomarViewController>();
    const auto& streaming = account()->streaming();
    auto section = std::make_shared<SettingsGUISection>("Streaming");

    auto quality = std::make_shared<SettingsGUIItemList>(
        "QualityLabel", DeviceType::isiPadUI() ? choices(kPadStreaming) : choices(kPhoneStreaming));
    quality->setSelectedKey(streaming ? streaming->quality() : 0);
    quality->setFooterText(footerTextForStreamingQuality(chosenTitle(*quality)));
    quality->setItemChanged(fnd::TargetAction(self, "actionStreamingQualityChanged:",
                                              &QNSettingsPellomarViewController::actionStreamingQualityChanged));
    section->addItem(quality);

    auto direct = std::make_shared<SettingsGUIItemList>("MP4DirectLabel", choices(kOffOn));
    direct->setSelectedKey(streaming && streaming->mp4Direct() ? 1 : 0);
    direct->setFooterText("StreamingSettingsFooter");
    direct->setItemChanged(
        fnd::TargetAction(self, "actionMP4DirectChanged:", &QNSettingsPellomarViewController::actionMP4DirectChanged));
    section->addItem(direct);

    auto subtitles = std::make_shared<SettingsGUIItemViewController>("SubtitleStreamsTitle", "SubtitleSettingsViewController");
    subtitles->setSelectAction(
        fnd::TargetAction(self, "subTitlesSelected:", &QNSettingsPellomarViewController::subTitlesSelected));
    section->addItem(subtitles);
    return section;
}

SettingsGUISection::Ptr QNSettingsPellomarViewController::conversionSection() {
    auto self = sharedSelf<QNSettingsPellomarViewController>();
    const auto& conversion = account()->conversion();
    auto section = std::make_shared<SettingsGUISection>("Conversion");

    auto size = std::make_shared<SettingsGUIItemList>("Size", choices(kConversion));
    size->setSelectedKey(conversion ? conversion->quality() : 0);
    size->setFooterText(footerTextForConversionQuality(chosenTitle(*size)));
    size->setItemChanged(
        fnd::TargetAction(self, "actionQualityChanged:", &QNSettingsPellomarViewController::actionQualityChanged));
    section->addItem(size);

    auto autoDelete = std::make_shared<SettingsGUIItemList>("AutoDeleteLabel", choices(kOffOn));
    autoDelete->setSelectedKey(conversion && conversion->autoDelete() ? 1 : 0);
    autoDelete->setFooterText("AutoDeleteOnServerFooter");
    autoDelete->setItemChanged(
        fnd::TargetAction(self, "actionAutoDeleteChanged:", &QNSettingsPellomarViewController::actionAutoDeleteChanged));
    section->addItem(autoDelete);
    return section;
}

void QNSettingsPellomarViewController::actionServerSelected(SettingsGUIItem* row) {
    auto server = serverOf(row);
    if (!server || decoyIsOpen()) return;
    InterfaceEngine::sharedInstance().connectTo(server, true);
}

void QNSettingsPellomarViewController::actionServerEdit(SettingsGUIItem* row) {
    auto server = serverOf(row);
    auto owner = account();
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    if (!server || !owner || !stack) return;
    auto edit = std::make_shared<ServerSettingsViewController>();
    edit->setServers(owner->servers());
    edit->setServer(server);
    edit->setTitle(fnd::localized("EditManualServerTitle"));
    stack->pushViewController(edit, true);
}

void QNSettingsPellomarViewController::actionAddServer() {
    auto owner = account();
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    if (!owner || !stack) return;
    auto add = std::make_shared<ServerSettingsViewController>();
    add->setServers(owner->servers());
    add->setTitle(fnd::localized("AddManualServerLabel"));
    add->setContentSizeForViewInPopover(contentSizeForViewInPopover());
    stack->pushViewController(add, true);
}

void QNSettingsPellomarViewController::subTitlesSelected(ui::ViewController* screen) {
    auto owner = account();
    if (!screen || !owner) return;
    if (auto* subtitles = dynamic_cast<SubtitleSettingsViewController*>(screen))
        subtitles->setSettingsSubtitle(owner->subtitles());
}

void QNSettingsPellomarViewController::actionStreamingQualityChanged(SettingsGUILabelItem* row) {
    auto owner = account();
    auto* list = dynamic_cast<SettingsGUIItemList*>(row);
    if (!owner || !owner->streaming() || !list) return;
    owner->streaming()->setQuality(chosenKey(row));
    owner->streaming()->save();
    list->setFooterText(footerTextForStreamingQuality(chosenTitle(*list)));
}

void QNSettingsPellomarViewController::actionMP4DirectChanged(SettingsGUILabelItem* row) {
    auto owner = account();
    if (!owner || !owner->streaming()) return;
    owner->streaming()->setMp4Direct(chosenKey(row) != 0);
    owner->streaming()->save();
}

void QNSettingsPellomarViewController::actionQualityChanged(SettingsGUILabelItem* row) {
    auto owner = account();
    auto* list = dynamic_cast<SettingsGUIItemList*>(row);
    if (!owner || !owner->conversion() || !list) return;
    owner->conversion()->setQuality(chosenKey(row));
    owner->conversion()->save();
    list->setFooterText(footerTextForConversionQuality(chosenTitle(*list)));
}

void QNSettingsPellomarViewController::actionAutoDeleteChanged(SettingsGUILabelItem* row) {
    auto owner = account();
    if (!owner || !owner->conversion()) return;
    owner->conversion()->setAutoDelete(chosenKey(row) != 0);
    owner->conversion()->save();
}

std::string QNSettingsPellomarViewController::streamingFooter(const std::string& title, std::int32_t quality) {
    VideoOptions options(quality);
    options.setupForStreaming(false);
    const float perSecond = static_cast<float>(kilobytesPerSecond(options)) * (1.0f / 1024.0f) * 60.0f;
    return fnd::format(fnd::localized("StreamingEstimateMessage"), fnd::localized(title),
                       static_cast<double>(perSecond) * 10);
}

std::string QNSettingsPellomarViewController::conversionFooter(const std::string& title, std::int32_t quality,
                                                               double availableKilobytes) {
    VideoOptions options(quality);
    options.setupForConversion();
    const std::int32_t b = kilobytesPerSecond(options);
    const float free = static_cast<float>(availableKilobytes);
    // A level without a bitrate would divide by zero: it fits no video of either length.
    const auto fits = [&](std::int32_t seconds) -> std::int64_t {
        if (b <= 0) return 0;
        return static_cast<std::int64_t>(free / static_cast<float>(static_cast<std::int64_t>(b) * seconds));
    };
    return fnd::format(fnd::localized("ConversionEstimateMessage"), fnd::localized(title), fits(1500), fits(7200),
                       quality);
}

std::string QNSettingsPellomarViewController::footerTextForStreamingQuality(const std::string& title) const {
    auto owner = account();
    return streamingFooter(title, owner && owner->streaming() ? owner->streaming()->quality() : 0);
}

std::string QNSettingsPellomarViewController::footerTextForConversionQuality(const std::string& title) const {
    auto owner = account();
    return conversionFooter(title, owner && owner->conversion() ? owner->conversion()->quality() : 0,
                            static_cast<double>(FileSystem().availableKilobytes()));
}
