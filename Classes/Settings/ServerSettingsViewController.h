#pragma once
// Adds a streaming server by hand (name, address, port), or edits or forgets one entered before.
// A new server joins the list only through "Done" with an address and a name; an edit changes the
// listed server at once, by putting an edited record in the old one's place: the old record may
// be the connection engine's server, read on its threads, so it never changes once listed. Adding or forgetting tells the connection engine and the open settings
// screens through the discovery engine's found and removed notifications. The list is saved
// whenever the screen goes.
//
// Main thread only.

#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ServerHost;
class SettingsGUIItemTextField;
class SettingsServers;

class ServerSettingsViewController : public QNSettingsBaseViewController {
    FND_OBJECT()
public:
    explicit ServerSettingsViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~ServerSettingsViewController() override;

    const std::shared_ptr<SettingsServers>& servers() const { return servers_; }
    void setServers(std::shared_ptr<SettingsServers> servers) { servers_ = std::move(servers); }
    const std::shared_ptr<ServerHost>& server() const { return server_; }
    // The server to edit; without one the screen adds a new server.
    void setServer(std::shared_ptr<ServerHost> server) { server_ = std::move(server); }
    bool isNew() const { return isNew_; }

    // A port text's value: its leading integer, or the default port when empty.
    static std::int32_t portForText(const std::string& text);

    void setup() override;
    void loadSections() override;
    void viewWillDisappear(bool animated) override;

    void actionNameChanged(SettingsGUIItemTextField* row);
    void actionIPChanged(SettingsGUIItemTextField* row);
    void actionPortChanged(SettingsGUIItemTextField* row);
    void actionConfirmForget();
    void actionForget();
    void actionCreate();
    void actionCancel();

private:
    void leave();
    // Applies the change to the screen's server (a new record in the list's place of a listed one).
    void edit(const std::function<void(ServerHost&)>& change);

    std::shared_ptr<SettingsServers> servers_;
    std::shared_ptr<ServerHost> server_;
    bool isNew_ = false;
};
