// Browser: from a folder's Add menu the browser opens; the owner types the address of a page this
// journey serves on 127.0.0.1, holds a finger on its picture and downloads it. The picture reaches
// the vault byte for byte and the folder lists it; "Photo downloaded" shows only once the server
// was asked for the picture. On the phone the menus end in a Cancel a finger reaches, and a link
// to a video asks whether to download or watch it; watched, it plays in the vault's player.
#include "journeys/Journey.h"

#include "Classes/Browsing/GridPhotoCell.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaInterfaceView.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/WebView.h"
#include "support/HTTPTestServer.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace journeys {

JOURNEY(Browser) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    const std::string made = root() + "/made";
    std::filesystem::create_directories(made);
    check(madeOnce("ffmpeg -loglevel error -y -f lavfi -i color=c=orange:s=320x240 -frames:v 1", made + "/sunset.png"),
          "ffmpeg made the picture");
    std::ifstream in(made + "/sunset.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // The page: the picture at its top left, large enough for a finger.
    testsupport::HTTPTestServer http;
    std::atomic<int> asked{0};
    http.server().Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><head><title>Sunsets</title></head><body style=\"margin:0\">"
                        "<img src=\"/pictures/sunset.png\" width=\"320\" height=\"240\">"
                        "<a href=\"/clips/film.mp4\" style=\"display:block;height:80px\">A film</a>"
                        "<p>An orange sunset</p></body></html>",
                        "text/html");
    });
    testsupport::ClipSpec filmSpec;
    filmSpec.name = "film.mp4";
    const std::string film = clip(made, filmSpec);
    check(!film.empty(), "ffmpeg made the film");
    std::ifstream filmIn(film, std::ios::binary);
    const std::string filmBytes((std::istreambuf_iterator<char>(filmIn)), std::istreambuf_iterator<char>());
    http.server().Get("/clips/film.mp4", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(filmBytes, "video/mp4");
    });
    http.server().Get("/pictures/sunset.png", [&](const httplib::Request&, httplib::Response& res) {
        ++asked;
        res.set_content(bytes, "image/png");
    });
    http.start();

    // The device is on Wi-Fi, whatever network the machine running the journey has.
    fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
    launch();
    unlockWith("1234");
    waitFor("Photos");
    makeFolder(library, "Web");
    openFolder("Web");
    tap(pad() ? "crumb-add" : "toolbar-add");
    tap("Browser");
    // A browser with no page yet starts with its address being typed.
    settle(1);
    step("opened");
    typeText(http.url("/page.html") + "\n");
    const Element page = waitForShown<ui::WebView>("the page");
    waitUntil("the page's picture fetched", [&] { return asked.load() > 0; }, 30);
    settle(2);
    step("page");
    const int fetchedForPage = asked.load();

    // A finger held on the picture offers to download it.
    const gfx::Rect shown = page.screenRect();
    const gfx::Point at{shown.x() + 60, shown.y() + 60};
    waitForQuiet();
    screen().touchesDown({at});
    for (int i = 0; i < 24; ++i) clock.advance(0.05);
    screen().touchesUp();
    settle();
    step("menu");
    // The phone's panel rises over the browser's toolbar, its Cancel where a finger reaches it
    // (found only where nothing covers it).
    auto reachable = [&](const Element& e) {
        return underFinger(e) && e.screenRect().maxY() <= ui::Screen::mainScreen()->bounds().maxY();
    };
    if (!pad()) check(reachable(find("Cancel")), "the menu's Cancel lies on the screen where a finger reaches it");
    tap("Download Image");
    waitUntil("\"Photo downloaded\" shown", [&] {
        if (!sees("Photo downloaded")) return false;
        check(asked.load() > fetchedForPage, "\"Photo downloaded\" shows once the server was asked for the picture");
        return true;
    }, 60);
    step("said");
    check(!findUnder(library + "/Web", "sunset.png").empty(), "the picture is in the vault");
    check(md5(findUnder(library + "/Web", "sunset.png")) == md5(made + "/sunset.png"),
          "the stored picture equals the served one");
    step("downloaded");

    // On the phone a link to a video asks whether to download or watch it; Cancel leaves the page
    // as it was.
    if (!pad()) {
        waitGone("Photo downloaded");
        tapAt({shown.x() + 60, shown.y() + 240 + 40});
        waitFor("Watch");
        step("video-link");
        const Element cancel = find("Cancel");
        check(reachable(cancel), "the Download/Watch sheet's Cancel lies on the screen where a finger reaches it");
        tap(cancel);
        waitGone("Watch");
        check(!sees("Download"), "the sheet has gone");
    }

    // The video link plays the film full screen in the vault's player (on the phone once "Watch"
    // is chosen), not a blank page; the player's Done comes back to the browser.
    if (!pad()) waitGone("Photo downloaded");
    tapAt({shown.x() + 60, shown.y() + 240 + 40});
    if (!pad()) {
        waitFor("Watch");
        tap("Watch");
    }
    const Element player = waitForShown<HXMediaInterfaceView>("the player");
    waitUntil("the film's picture", [&] { return notBlack(gfx::inset(player.screenRect(), 40, 80)); }, 20);
    step("watching");
    tapAt(player.center());
    const auto playersDone = [&]() -> std::optional<Element> {
        for (const auto& e : findAll("Done"))
            if (e.view->isDescendantOfView(player.view.get())) return e;
        return std::nullopt;
    };
    waitUntil("the player's Done", [&] { return playersDone().has_value(); }, 5);
    tap(*playersDone());
    waitUntil("the player gone", [&] { return allShown<HXMediaInterfaceView>().empty(); }, 10);
    waitForShown<ui::WebView>("the page again");
    step("watched");

    // Back in the folder, the picture is listed.
    tap("Done");
    waitGone("Download Image");
    waitUntil("the picture listed", [&] { return allShown<GridPhotoCell>().size() == 1; }, 30);
    step("listed");
    http.stop();
    fnd::Reachability::setOverrideStatus(std::nullopt);
}

} // namespace journeys
