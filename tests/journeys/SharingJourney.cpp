// Sharing: pictures taken in from the file-sharing folder, one opened in the viewer and closed, then
// copied from its menu. The first tap after the viewer closed opens a picture again; once Copy is
// chosen the menu goes, popover and all, and "Copied" shows.
#include "journeys/Journey.h"

#include "Classes/Browsing/GridPhotoCell.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverContainerView.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace journeys {

JOURNEY(Sharing) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    std::filesystem::create_directories(library + "/Trips");
    std::filesystem::create_directories(documents());
    for (const char* name : {"beach", "harbour"}) {
        check(madeOnce("ffmpeg -loglevel error -y -f lavfi -i color=c=teal:s=320x240 -frames:v 1",
                       documents() + "/" + name + ".png"),
              "ffmpeg made the picture");
    }
    launch();
    unlockWith("1234");
    waitFor("Trips");
    tap("Trips");
    waitFor(pad() ? "TRIPS" : "No Photos or Videos");
    tap(pad() ? "crumb-add" : "toolbar-add");
    tap("USB");
    waitUntil("the pictures in the vault",
              [&] { return holds(library + "/Trips", "beach") && holds(library + "/Trips", "harbour"); }, 30);
    // The iPhone's import screen stays until closed.
    if (!pad()) {
        waitFor("2 files imported");
        tap("Done");
    }
    auto photo = [&] { return waitForShown<GridPhotoCell>("a picture"); };
    settle(2);
    step("imported");

    if (pad()) {
        // The popover stays; once the pictures show behind it, a tap beside it closes it.
        waitUntil("the pictures behind the popover", [&] { return allShown<GridPhotoCell>().size() == 2; }, 30);
        tapAt({400, 900});
        waitGone("USB Import");
    }

    // Opened and closed, the viewer gives the screen back: the very next tap opens a picture.
    tap(photo());
    waitFor("1 of 2");
    step("viewer");
    tap("Trips");
    waitGone("1 of 2");
    step("viewer-closed");
    tap(photo());
    settle(1);
    check(sees("1 of 2"), "the first tap after the viewer closed opens the picture");
    tap("Trips");
    waitGone("1 of 2");

    // A picture's menu: Share, then Copy.
    const auto at = photo().center();
    waitForQuiet();
    screen().touchesDown({at});
    for (int i = 0; i < 24; ++i) clock.advance(0.05);
    screen().touchesUp();
    settle();
    step("menu");
    tap("Share");
    step("share");
    // "Copied" shows for a moment only: the touch is not followed by the usual settle, and the
    // message is looked for at every tick.
    const auto copy = reach("Copy").center();
    screen().touchesDown({copy});
    clock.advance(0.05);
    screen().touchesUp();
    waitFor("Copied", 30);
    step("copied");
    check(!sees("Copy") && !sees("Share") && !sees("Move"), "the menu went once Copy was chosen");
    check(allShown<HXPopoverContainerView>().empty(), "no popover is left open");
}

} // namespace journeys
