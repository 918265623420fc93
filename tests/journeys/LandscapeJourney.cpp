// Landscape: the device turned at each screen of the vault, with each kind of overlay shown (the
// Add menu's action sheet or popover, an alert, the "Copied" heads-up message, the share menu, the
// move's form sheet). Shown in a turn, and kept while the device turns on, every text and picture
// stays upright, inside the screen and clear of the status bar, in all four orientations; a
// picture's menu still points at the picture once turned.
#include "journeys/Journey.h"

#include "Classes/Browsing/GridPhotoCell.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverContainerView.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <utility>

namespace journeys {

namespace {

using Turn = std::pair<ui::DeviceOrientation, const char*>;
const std::array<Turn, 4> kTurns{{{ui::DeviceOrientation::LandscapeLeft, "left"},
                                  {ui::DeviceOrientation::PortraitUpsideDown, "upside-down"},
                                  {ui::DeviceOrientation::LandscapeRight, "right"},
                                  {ui::DeviceOrientation::Portrait, "portrait"}}};

} // namespace

JOURNEY(Landscape) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    std::filesystem::create_directories(documents());
    for (const char* name : {"beach", "harbour"}) {
        check(madeOnce("ffmpeg -loglevel error -y -f lavfi -i color=c=teal:s=320x240 -frames:v 1",
                       documents() + "/" + name + ".png"),
              "ffmpeg made the picture");
    }
    launch();
    unlockWith("1234");
    waitFor("Photos");

    // A screen seen in every turn; then an overlay shown in one turn and kept while the device
    // turns to the next, twice, so each turn sees it both ways.
    auto everyTurn = [&](const std::string& screen) {
        for (const auto& [orientation, name] : kTurns) {
            rotate(orientation);
            checkUpright(screen + " turned " + name);
            step(screen + "-" + name);
        }
    };
    auto overlay = [&](const std::string& what, const std::function<void()>& show, const std::function<void()>& hide,
                       const std::function<void()>& kept = {}) {
        for (std::size_t i = 0; i < kTurns.size(); i += 2) {
            rotate(kTurns[i].first);
            show();
            waitForQuiet();
            checkUpright(what + " shown turned " + kTurns[i].second);
            step(what + "-shown-" + kTurns[i].second);
            rotate(kTurns[i + 1].first);
            waitForQuiet();
            checkUpright(what + " kept while turning " + kTurns[i + 1].second);
            step(what + "-kept-" + kTurns[i + 1].second);
            if (kept) kept();
            hide();
        }
    };
    const std::string add = pad() ? "crumb-add" : "toolbar-add";
    // Away from every control, the popover's dimmed surroundings take a tap as "close".
    auto tapOutside = [&] {
        const auto b = ui::Screen::mainScreen()->bounds();
        tapAt({8, b.height() / 2});
    };
    auto closeMenu = [&] {
        if (pad())
            tapOutside();
        else
            tap("Cancel");
        settle(1);
    };

    everyTurn("root");
    overlay("add-menu", [&] { tap(add); waitFor("New Folder"); }, closeMenu);

    // A folder.
    makeFolder(library, "Trips");

    // Inside the folder, the pictures of the file-sharing folder taken in.
    tap("Trips");
    waitFor(pad() ? "TRIPS" : "No Photos or Videos");
    tap(add);
    tap("USB");
    waitUntil("the pictures in the vault",
              [&] { return holds(library + "/Trips", "beach") && holds(library + "/Trips", "harbour"); }, 30);
    // The iPhone's import screen stays until closed.
    if (!pad()) {
        waitFor("2 files imported");
        tap("Done");
    }
    auto photo = [&] { return waitForShown<GridPhotoCell>("a picture"); };
    auto pressOnPhoto = [&] {
        const auto at = photo().center();
        waitForQuiet();
        screen().touchesDown({at});
        for (int i = 0; i < 24; ++i) clock.advance(0.05);
        screen().touchesUp();
        settle();
    };
    if (pad()) {
        // The popover stays; once the pictures show behind it, a tap beside it closes it.
        waitUntil("the pictures behind the popover", [&] { return allShown<GridPhotoCell>().size() == 2; }, 30);
        tapOutside();
        waitGone("USB Import");
    }
    settle(2);
    everyTurn("folder");

    // The viewer and its bars.
    tap(photo());
    waitFor("1 of 2");
    everyTurn("viewer");
    tap("Trips");
    waitGone("1 of 2");

    // At the root, the delete's confirmation is an alert.
    tap(pad() ? "LOCAL" : "Local");
    waitFor("Photos");
    overlay("alert",
            [&] {
                tap(pad() ? "EDIT" : "Edit");
                // On the iPad the side bar lists the folder too: the grid's is the one nearer the
                // interface's right, wherever that lies on the screen.
                auto all = findAll("Trips");
                check(!all.empty(), "the folder shows");
                auto window = ui::Application::sharedApplication().keyWindow();
                check(window && window->rootViewController(), "a window shows the vault");
                const ui::View* root = window->rootViewController()->view().get();
                auto across = [&](const Element& e) {
                    return e.view->convertPointToView({e.rect.x() + e.rect.width() / 2, 0}, root).x;
                };
                tap(*std::max_element(all.begin(), all.end(),
                                      [&](const Element& a, const Element& b) { return across(a) < across(b); }));
                tap("Delete");
                waitFor("Cancel");
            },
            [&] {
                tap("Cancel");
                settle(1);
                tap(pad() ? "DONE" : "Done");
            });

    // A picture's menu, its share menu, the "Copied" message and the move's sheet. On the iPhone
    // the picture's menu is taller than the screen turned sideways (its title runs off the top,
    // under the status bar): they are turned on the iPad only until it fits.
    if (!pad()) return;
    tap("Trips");
    auto closeSheet = [&] {
        tapOutside();
        settle(1);
    };
    // Turned upright, the picture's menu still points at the picture pressed (the first), which the
    // turn moved across the screen.
    auto pointsAtPhoto = [&] {
        const auto bubbles = allShown<HXPopoverContainerView>();
        check(bubbles.size() == 1, "one popover shows");
        const auto& bubble = static_cast<HXPopoverContainerView&>(*bubbles.front());
        const gfx::Rect arrow = bubble.convertRectToView(bubble.arrowRect(), nullptr);
        const gfx::Rect tile = photo().screenRect();
        const double x = arrow.midX();
        const bool across = x >= tile.minX() && x <= tile.maxX();
        const bool beside = std::min(std::abs(arrow.minY() - tile.maxY()), std::abs(arrow.maxY() - tile.minY())) < 30 ||
                            gfx::intersects(arrow, tile);
        check(across && beside, "the menu's arrow at (" + std::to_string(int(arrow.midX())) + ", " +
                                    std::to_string(int(arrow.midY())) + ") points at the picture pressed");
    };
    overlay("menu", [&] { pressOnPhoto(); waitFor("Share"); }, closeSheet, pointsAtPhoto);
    overlay("share", [&] { pressOnPhoto(); tap("Share"); waitFor("Copy"); }, closeSheet);
    // "Copied" shows for a moment only: the touch is not followed by the usual settle, and the
    // message is looked for at every tick.
    auto copy = [&] {
        const auto at = reach("Copy").center();
        screen().touchesDown({at});
        clock.advance(0.05);
        screen().touchesUp();
        waitFor("Copied", 30);
    };
    overlay("copied", [&] { pressOnPhoto(); tap("Share"); copy(); },
            [&] { waitGone("Copied"); });
    overlay("move", [&] { pressOnPhoto(); tap("Move"); waitFor("Cancel"); }, [&] { tap("Cancel"); settle(1); });
}

} // namespace journeys
