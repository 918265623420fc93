#include "Classes/Settings/ServerSettingsViewController.h"

#include "External/Pellomar/PellomarData/DiscoveryEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/SettingsServers.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemTextField.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Text.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"

#include <algorithm>

FND_DEFINE_CLASS(ServerSettingsViewController, "ServerSettingsViewController", QNSettingsBaseViewController, c) {
    c.factory();
    c.method("actionConfirmForget", &ServerSettingsViewController::actionConfirmForget);
    c.method("actionForget", &ServerSettingsViewController::actionForget);
}

ServerSettingsViewController::ServerSettingsViewController(ui::TableViewStyle style)
    : QNSettingsBaseViewController(style) {
    setContentSizeForViewInPopover({320, 500});
}

ServerSettingsViewController::~ServerSettingsViewController() = default;

std::int32_t ServerSettingsViewController::portForText(const std::string& text) {
    if (text.empty()) return ServerHost::kDefaultPort;
    return fnd::text::intValue(text);
}

void ServerSettingsViewController::setup() {
    QNSettingsBaseViewController::setup();
    if (!servers_) {
        // The stand-alone client's own list, which lives as long as the process.
        servers_ = std::shared_ptr<SettingsServers>(std::shared_ptr<void>(), &Settings::sharedInstance().servers());
    }
    if (server_) {
        isNew_ = false;
        return;
    }
    isNew_ = true;
    auto self = sharedSelf<ServerSettingsViewController>();
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done, fnd::TargetAction(self, "actionCreate:", &ServerSettingsViewController::actionCreate)));
    navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "Cancel", ui::BarButtonItemStyle::Done,
        fnd::TargetAction(self, "actionCancel:", &ServerSettingsViewController::actionCancel)));
    server_ = std::make_shared<ServerHost>("", "", ServerHost::kDefaultPort);
}

void ServerSettingsViewController::loadSections() {
    QNSettingsBaseViewController::loadSections();
    if (!server_) {
        setSections({});
        return;
    }
    auto self = sharedSelf<ServerSettingsViewController>();
    Sections sections;
    if (!isNew_) {
        auto forget = std::make_shared<SettingsGUISection>();
        auto row = std::make_shared<SettingsGUILabelItem>("ForgetServer");
        row->setTextAlignment(1);
        row->setIsDestructive(true);
        row->setSelectAction(
            fnd::TargetAction(self, "actionConfirmForget", &ServerSettingsViewController::actionConfirmForget));
        forget->addItem(row);
        sections.push_back(forget);
    }

    auto section = std::make_shared<SettingsGUISection>();
    section->setFooter("AddManualServerFooterText");
    auto name = std::make_shared<SettingsGUIItemTextField>("ServerName", isNew_ ? "" : server_->name());
    name->setAutocorrectionType(ui::TextAutocorrectionType::No);
    name->setItemChanged(fnd::TargetAction(self, "actionNameChanged:", &ServerSettingsViewController::actionNameChanged));
    section->addItem(name);

    auto address = std::make_shared<SettingsGUIItemTextField>("ServerIP", isNew_ ? "" : server_->host());
    address->setKeyboardType(ui::KeyboardType::URL);
    address->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    address->setAutocorrectionType(ui::TextAutocorrectionType::No);
    address->setItemChanged(fnd::TargetAction(self, "actionIPChanged:", &ServerSettingsViewController::actionIPChanged));
    section->addItem(address);

    auto port = std::make_shared<SettingsGUIItemTextField>("ServerPort",
                                                           isNew_ ? "" : std::to_string(server_->port()));
    port->setPlaceholder(fnd::format("%d", ServerHost::kDefaultPort));
    port->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
    port->setItemChanged(fnd::TargetAction(self, "actionPortChanged:", &ServerSettingsViewController::actionPortChanged));
    section->addItem(port);
    sections.push_back(section);
    setSections(std::move(sections));
}

void ServerSettingsViewController::viewWillDisappear(bool animated) {
    if (servers_) servers_->save();
    QNSettingsBaseViewController::viewWillDisappear(animated);
}

void ServerSettingsViewController::edit(const std::function<void(ServerHost&)>& change) {
    if (!server_) return;
    if (isNew_) {
        change(*server_); // nobody else holds it before "Done"
        return;
    }
    auto edited = std::make_shared<ServerHost>(server_->host(), server_->name(), server_->port());
    edited->setLookupName(server_->lookupName());
    edited->setPublicIP(server_->publicIP());
    change(*edited);
    if (servers_) {
        auto list = servers_->servers();
        std::replace(list.begin(), list.end(), server_, edited);
        servers_->setServers(std::move(list));
    }
    server_ = std::move(edited);
}

void ServerSettingsViewController::actionNameChanged(SettingsGUIItemTextField* row) {
    if (row) edit([&](ServerHost& server) { server.setName(row->text()); });
}

void ServerSettingsViewController::actionIPChanged(SettingsGUIItemTextField* row) {
    if (row) edit([&](ServerHost& server) { server.setHost(row->text()); });
}

void ServerSettingsViewController::actionPortChanged(SettingsGUIItemTextField* row) {
    if (row) edit([&](ServerHost& server) { server.setPort(portForText(row->text())); });
}

void ServerSettingsViewController::actionConfirmForget() {
    auto self = sharedSelf<ServerSettingsViewController>();
    MessageAlert::showYesNoMessage(fnd::localized("ForgetServerConfirmationText"),
                                   fnd::localized("ForgetServerConfirmationTitle"),
                                   fnd::TargetAction(self, "actionForget", &ServerSettingsViewController::actionForget));
}

void ServerSettingsViewController::actionForget() {
    if (!server_) return;
    if (servers_) {
        auto list = servers_->servers();
        list.erase(std::remove(list.begin(), list.end(), server_), list.end());
        servers_->setServers(std::move(list));
    }
    fnd::NotificationCenter::defaultCenter().post(kDiscoveryEngineNotificationRemovedHost, server_.get());
    leave();
}

void ServerSettingsViewController::actionCreate() {
    if (!server_) return;
    if (server_->host().empty()) {
        MessageAlert::showErrorMessage(fnd::localized("EmptyIPHostNameError"));
        return;
    }
    if (server_->name().empty()) {
        MessageAlert::showErrorMessage(fnd::localized("EmptyNameError"));
        return;
    }
    if (servers_) servers_->addServer(server_);
    fnd::NotificationCenter::defaultCenter().post(kDiscoveryEngineNotificationFoundNewHost, server_.get());
    leave();
}

void ServerSettingsViewController::actionCancel() { leave(); }

void ServerSettingsViewController::leave() {
    if (auto stack = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        stack->popViewControllerAnimated(true);
}
