// Sharing: pictures taken in from the file-sharing folder, one opened in the viewer and closed, then
// copied from its menu. The first tap after the viewer closed opens a picture again; once Copy is
// chosen the menu goes, popover and all, and "Copied" shows.
#include "journeys/Journey.h"
#include "support/Command.h"

#include "Classes/Browsing/GridPhotoCell.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverContainerView.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace journeys {

namespace {

bool holds(const std::string& folder, const std::string& name) {
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().starts_with(name)) return true;
    return false;
}

// The visible views of a kind, in the order the tree holds them.
template <typename Kind>
std::vector<ui::View::Ptr> shownViews() {
    std::vector<ui::View::Ptr> found;
    std::function<void(const ui::View::Ptr&)> walk = [&](const ui::View::Ptr& view) {
        if (view->isHidden() || view->alpha() < 0.01) return;
        if (dynamic_cast<Kind*>(view.get())) found.push_back(view);
        for (const auto& sub : view->subviews()) walk(sub);
    };
    for (const auto& window : ui::Application::sharedApplication().windows())
        if (!window->isHidden()) walk(window);
    return found;
}

} // namespace

JOURNEY(Sharing) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    std::filesystem::create_directories(library + "/Trips");
    std::filesystem::create_directories(documents());
    for (const char* name : {"beach", "harbour"}) {
        const auto made = testsupport::runCommand("ffmpeg -loglevel error -y -f lavfi -i color=c=teal:s=320x240 -frames:v 1 " +
                                                  testsupport::shellQuote(documents() + "/" + name + ".png"));
        check(made.status == 0, "ffmpeg made the picture");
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
    // The open folder does not always list what came in until it is opened again.
    settle(2);
    if (shownViews<GridPhotoCell>().empty()) {
        if (pad()) tapAt({120, 950}); // outside the popover
        tap(pad() ? "LOCAL" : "Local");
        openFolder("Trips");
    }
    auto photo = [&] {
        Element e;
        waitUntil("a picture in the grid", [&] { return !shownViews<GridPhotoCell>().empty(); });
        e.view = shownViews<GridPhotoCell>().front();
        e.rect = e.view->bounds();
        e.shows = "a picture";
        return e;
    };
    settle(2);
    step("imported");

    if (pad()) {
        // The popover stays; once the pictures show behind it, a tap beside it closes it.
        waitUntil("the pictures behind the popover", [&] { return shownViews<GridPhotoCell>().size() == 2; }, 30);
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
    check(shownViews<HXPopoverContainerView>().empty(), "no popover is left open");
}

} // namespace journeys
