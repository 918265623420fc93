// Settings › Pellomar: a streaming server entered by hand (127.0.0.1 and the port of a fake the
// journey starts; a server found on the network is not relied on here), connected and marked;
// the streaming quality and the subtitle colour chosen on their list screens; all of it kept in
// the account after a restart.
#include "journeys/Journey.h"

#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettingsServers.h"
#include "Classes/Model/QNSettingsStreaming.h"
#include "Classes/Model/QNSettingsSubtitles.h"
#include "External/Pellomar/PellomarData/ConvertManager.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "support/MediaClips.h"
#include "support/TempDir.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/TableView.h"
#include "tools/fake-pellomar/PellomarServer.h"


#include <cstdlib>
#include <filesystem>

namespace journeys {

JOURNEY(StreamingSettings) {
    testsupport::TempDir media;
    std::filesystem::create_directories(media.path() / "Films");
    clip(media.path() / "Films", testsupport::ClipSpec{});
    fakepellomar::PellomarServer::Options options;
    options.media = media.path().string();
    // Reachable only by its address: not in the service registry, no announcement datagrams.
    options.registryName = std::nullopt;
    options.udpPort = 0;
    fakepellomar::PellomarServer den(options);
    // Servers elsewhere on this machine stay out of the journey: the application fixture gives
    // its discovery a registry and a datagram port of its own.

    account("Ann", "1234");
    launch();
    unlockWith("1234");
    waitFor("Photos");
    if (pad()) tap("crumb-sidebar");
    tap(pad() ? "sidebar-settings" : "toolbar-settings");
    waitFor("Add Account");
    // The Video section lies below the first screenful: the settings table is stroked up a little
    // at a time until its streaming row (the Pellomar screen, titled "Streaming") shows.
    auto tables = allShown<ui::TableView>();
    check(!tables.empty(), "the settings show a table");
    const Element table{tables.back(), tables.back()->bounds(), "the settings"};
    const auto reachable = [&](const std::string& text) {
        const double bottom = ui::Screen::mainScreen()->bounds().size.height - 60;
        for (const auto& element : findAll(text))
            if (underFinger(element) && element.center().y > 80 && element.center().y < bottom) return true;
        return false;
    };
    const auto stroke = [&](double distance) {
        const auto from = table.center();
        screen().drag(from, {from.x, from.y + distance}, 6, 0.12);
        settle();
    };
    for (int up = 0; up < 12 && !reachable("Streaming"); ++up) stroke(-220);
    for (int down = 0; down < 8 && !reachable("Streaming"); ++down) stroke(110); // overshot
    tap("Streaming");
    waitFor("Add Server...");
    step("streaming");

    // Name, address and port, each Return moving on to the next field.
    tap("Add Server...");
    waitFor("Address");
    step("add-server");
    tap("Name");
    typeText("Den\n127.0.0.1\n" + std::to_string(den.port()));
    tap("Done");
    waitFor("Den");
    waitUntil("the server connected and marked", [] {
        return InterfaceEngine::sharedInstance().status() == InterfaceEngine::kInterfaceStatusConnected;
    }, 20);
    settle(1);
    step("server-connected");
    const auto connected = InterfaceEngine::sharedInstance().currentInterface();
    check(connected && connected->host()->port() == den.port(), "the server entered by hand is the one connected");
    const auto account = [&] { return security().accounts().front(); };
    check(account()->servers()->servers().size() == 1, "the server is kept in the account");
    check(account()->servers()->servers().front()->port() == den.port(), "with the port typed");

    tap("Quality");
    waitFor("Low");
    tap("Low");
    settle();
    step("quality-chosen");
    check(account()->streaming()->quality() == 3, "the Low streaming quality is saved");
    tap("Streaming"); // the list's back button
    waitFor("Subtitles");

    tap("Subtitles");
    waitFor("Colour");
    step("subtitles");
    tap("Colour");
    waitFor("Red");
    step("subtitle-colours");
    tap("Red");
    settle();
    check(account()->subtitles()->colour() == std::optional<std::string>("ff0000"), "the red subtitles are saved");

    app().enterBackground();
    settle();
    restart();
    unlockWith("1234");
    waitFor("Photos");
    check(account()->streaming()->quality() == 3, "the quality is kept after a restart");
    check(account()->subtitles()->colour() == std::optional<std::string>("ff0000"), "the colour is kept");
    check(account()->servers()->servers().size() == 1, "the server is kept");
    // Let go of the connection while the server still answers: work waiting on it ends now.
    ConvertManager::resetForTesting();
    InterfaceEngine::resetForTesting();
}

} // namespace journeys
