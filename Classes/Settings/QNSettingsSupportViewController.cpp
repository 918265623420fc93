#include "Classes/Settings/QNSettingsSupportViewController.h"

#include "Classes/Browsing/MailComposerViewController.h"
#include "Classes/Settings/DiagnosticRelaymarkLog.h"
#include "Classes/Settings/QNDiagnosticInfo.h"
#include "External/libraries/Core/Diagnostic/Diagnostics.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemDescription.h"
#include "External/libraries/HXUI/WebModalViewController.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NavigationController.h"

FND_DEFINE_CLASS(QNSettingsSupportViewController, "QNSettingsSupportViewController", QNSettingsBaseViewController, c) {
    c.factory();
}

namespace {

std::string infoText(const char* key) {
    const auto value = fnd::Bundle::mainBundle()->objectForInfoDictionaryKey(key);
    return value.string() ? *value.string() : std::string();
}

} // namespace

QNSettingsSupportViewController::QNSettingsSupportViewController(ui::TableViewStyle style)
    : QNSettingsBaseViewController(style) {}

QNSettingsSupportViewController::~QNSettingsSupportViewController() = default;

const std::vector<std::string>& QNSettingsSupportViewController::teamHandles() {
    static const std::vector<std::string> handles = {"@brellix_ana", "@brellix_ben", "@brellix_cai"};
    return handles;
}

void QNSettingsSupportViewController::open(const std::string& address) {
    if (auto url = fnd::URL::parse(address)) ui::Application::sharedApplication().openURL(*url);
}

QNSettingsSupportViewController::Groups QNSettingsSupportViewController::loadDynamicSections() const {
    Groups groups;
    for (const auto& [key, value] : Relaymark::sharedInstance().applicationProperties()) {
        if (!fnd::text::hasPrefix(key, SupportLinkItem::kKeyPrefix) || !value.string()) continue;
        auto item = std::make_shared<SupportLinkItem>();
        if (!item->parse(key, *value.string())) continue;
        groups[item->group()].push_back(std::move(item));
    }
    return groups;
}

SettingsGUISection::Ptr
QNSettingsSupportViewController::sectionForDynamicItems(const std::vector<std::shared_ptr<SupportLinkItem>>& items) {
    auto section = std::make_shared<SettingsGUISection>("");
    auto self = sharedSelf<QNSettingsSupportViewController>();
    for (const auto& item : items) {
        if (item->identifier() == "footer") {
            section->setFooter(item->title());
        } else if (item->identifier() == "title") {
            section->setTitle(item->title());
        } else {
            auto row = std::make_shared<SettingsGUILabelItem>(item->title());
            row->setUserInfo(item);
            row->setSelectAction(
                fnd::TargetAction(self, "actionDynamicLink:", &QNSettingsSupportViewController::actionDynamicLink));
            section->addItem(row);
        }
    }
    return section;
}

void QNSettingsSupportViewController::loadSections() {
    QNSettingsBaseViewController::loadSections();
    auto self = sharedSelf<QNSettingsSupportViewController>();
    Sections sections;
    for (const auto& [group, items] : loadDynamicSections()) sections.push_back(sectionForDynamicItems(items));

    const auto properties = Relaymark::sharedInstance().applicationProperties();
    // Present with any value at all hides the section.
    auto present = [&properties](const char* key) {
        auto found = properties.find(key);
        return found != properties.end() && !found->second.isNull();
    };
    if (!present("supportDisableSupport")) {
        auto contact = std::make_shared<SettingsGUISection>("Support");
        auto row = [&](const std::string& label, const char* icon, fnd::TargetAction action) {
            auto item = std::make_shared<SettingsGUIItemDescription>(label);
            item->setIconImage(gfx::Image::named(icon));
            item->setIconSize({32, 32});
            item->setIsDisclosure(true);
            item->setSelectAction(std::move(action));
            contact->addItem(item);
        };
        row(kWebSiteName, "icon-web.png",
            fnd::TargetAction(self, "actionWeb:", &QNSettingsSupportViewController::actionWeb));
        row(kSupportAddress, "icon-mail.png",
            fnd::TargetAction(self, "actionEmail", &QNSettingsSupportViewController::actionEmail));
        row(kSocialName, "icon-facebook.png",
            fnd::TargetAction(self, "actionWeb:", &QNSettingsSupportViewController::actionWeb));
        row(kShortMessageHandle, "icon-twitter.png",
            fnd::TargetAction(self, "actionTwitter", &QNSettingsSupportViewController::actionTwitter));
        // The social page row keeps its own address.
        contact->items()[2]->setUserInfo(std::string(kSocialPage));
        sections.push_back(contact);
    }
    if (!present("supportDisableFollow")) {
        auto follow = std::make_shared<SettingsGUISection>("Follow The Team");
        for (const auto& handle : teamHandles()) {
            auto item = std::make_shared<SettingsGUILabelItem>(handle);
            item->setIsDisclosure(true);
            item->setSelectAction(fnd::TargetAction(self, "actionFollow:", &QNSettingsSupportViewController::actionFollow));
            follow->addItem(item);
        }
        follow->setFooter(fnd::format("\n%@\n%@", "Brellix, 2026", fnd::format("Version %@", infoText("CFBundleVersion"))));
        sections.push_back(follow);
    }
    setSections(std::move(sections));
}

void QNSettingsSupportViewController::actionDynamicLink(SettingsGUILabelItem* row) {
    if (!row) return;
    const auto* item = std::any_cast<std::shared_ptr<SupportLinkItem>>(&row->userInfo());
    if (!item || !*item || !(*item)->link()) return;
    if ((*item)->isExternal()) {
        open(*(*item)->link());
        return;
    }
    auto page = WebModalViewController::initWithURLString(*(*item)->link());
    if (!page) return;
    page->setContentSizeForViewInPopover(contentSizeForViewInPopover());
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        nav->pushViewController(page, true);
}

void QNSettingsSupportViewController::actionWeb(SettingsGUILabelItem* row) {
    if (row) {
        if (const auto* address = std::any_cast<std::string>(&row->userInfo())) {
            open(*address);
            return;
        }
    }
    open(kProductPage);
}

void QNSettingsSupportViewController::actionTwitter() {
    open(std::string(kShortMessageBase) + std::string(kShortMessageHandle).substr(1));
}

void QNSettingsSupportViewController::actionFollow(SettingsGUILabelItem* row) {
    if (!row) return;
    std::string handle = row->label();
    std::erase(handle, '@');
    open(kShortMessageBase + fnd::text::percentEncodedComponent(handle));
}

std::string QNSettingsSupportViewController::supportDebugInfo() const {
    std::string info = "-----------------\n";
    info += "Support Info\n";
    info += fnd::format("App: %@ %@\n", infoText("CFBundleIdentifier"), infoText("CFBundleVersion"));
    info += fnd::format("Device: %@ iOS %@\n", DeviceType::platform(), fnd::Device::systemVersion());
    return info;
}

void QNSettingsSupportViewController::actionEmail() {
    auto composer = std::make_shared<MailComposerViewController>();
    composer->setToRecipients({kSupportAddress});
    composer->setSubject(kMailSubject);
    composer->setBody(fnd::format("\n\n\n\n%@", supportDebugInfo()));
    Diagnostics diagnostics;
    diagnostics.addModule(QNDiagnosticInfo::staticClassInfo().name());
    diagnostics.addModule(DiagnosticRelaymarkLog::staticClassInfo().name());
    if (auto report = diagnostics.asPlist()) {
        fnd::Dictionary attachment;
        attachment["data"] = fnd::Value(std::move(*report));
        attachment["filename"] = fnd::Value(kAttachmentName);
        composer->setAttachments({std::move(attachment)});
    }
    mailComposer_ = composer;
    std::weak_ptr<QNSettingsSupportViewController> weak = sharedSelf<QNSettingsSupportViewController>();
    composer->showPicker(sharedSelf<QNSettingsSupportViewController>(), [weak] {
        if (auto self = weak.lock()) self->mailComposer_.reset();
    });
}
