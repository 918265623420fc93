// Photos: ten pictures taken in through the file-sharing import, opened from the grid and paged
// through by swiping, each shown whole in the middle of the screen; sideways, a tap hides the bars
// and the next brings them back.
#include "journeys/Journey.h"

#include "Classes/Browsing/GridPhotoCell.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Window.h"
#include "support/Command.h"
#include "support/MediaClips.h"
#include "support/PictureChecks.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace journeys {

namespace {

using testsupport::runCommand;
using testsupport::shellQuote;

constexpr int kPhotos = 10;

} // namespace

JOURNEY(Photos) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    std::filesystem::create_directories(documents());
    // Photo n is one flat colour, the colour the clips give second n, 4:3 like a camera's.
    for (int n = 0; n < kPhotos; ++n) {
        const auto c = testsupport::secondColour(n);
        char colour[16], name[32];
        std::snprintf(colour, sizeof colour, "0x%02X%02X%02X", c.r, c.g, c.b);
        std::snprintf(name, sizeof name, "/p%02d.jpg", n);
        auto made = runCommand("ffmpeg -loglevel error -y -f lavfi -i color=c=" + std::string(colour) +
                               ":s=400x300 -frames:v 1 -q:v 2 " + shellQuote(documents() + name));
        check(made.status == 0, "ffmpeg made the photo");
    }

    launch();
    unlockWith("1234");
    waitFor("Photos");
    makeFolder(library, "Trip");
    openFolder("Trip");
    tap(pad() ? "crumb-add" : "toolbar-add");
    tap("USB");
    waitUntil("the photos taken in", [&] { return !exists(documents() + "/p09.jpg") && !exists(documents() + "/p00.jpg"); }, 30);
    settle(2);
    if (pad())
        tapAt({100, 900}); // outside the popover
    else
        tap("Done");
    waitUntil("the photos in the grid", [&] { return firstShown<GridPhotoCell>() != nullptr; });
    settle(2);
    step("grid");

    auto cell = firstShown<GridPhotoCell>();
    tapAt(cell->convertPointToView({cell->bounds().midX(), cell->bounds().midY()}, nullptr));
    settle(1);
    waitForQuiet();

    // Which photo shows in the middle of the screen, and that it is whole and centred: the same
    // colour just inside its upper and lower edges, as a 4:3 picture across the screen's width has
    // them when centred.
    auto shownCentred = [&]() {
        auto shot = screenshot();
        const auto b = ui::Screen::mainScreen()->bounds();
        const double s = shot->scale();
        const double half = std::min(b.width() * 3 / 4, b.height()) / 2;
        auto at = [&](double y) {
            return testsupport::secondShownAt(*shot->bitmap(), int(b.midX() * s), int(y * s), kPhotos);
        };
        const int middle = at(b.midY());
        const bool whole = at(b.midY() - half + 6) == middle && at(b.midY() + half - 6) == middle;
        return whole ? middle : -1;
    };
    step("first");
    check(shownCentred() == 0, "the first photo shows whole, in the middle");
    for (int n = 1; n < kPhotos; ++n) {
        swipe(Direction::Left, 200);
        waitForQuiet();
        settle(0.5);
        const int shown = shownCentred();
        if (shown != n) step("paged-" + std::to_string(n));
        check(shown == n, "swiping shows photo " + std::to_string(n) + " whole and centred (" + std::to_string(shown) + ")");
    }
    step("paged-to-last");

    // The bars go with a tap and come back with the next (they stay until then), upright and
    // sideways. Where they show, the top left corner is the bar's grey, else the black around
    // the photo.
    auto barsShown = [&] {
        auto shot = screenshot(); // upright, as the person sees it
        const auto& bitmap = *shot->bitmap();
        const auto corner = bitmap.pixel(int(10 * shot->scale()), int(34 * shot->scale()));
        const auto middle = bitmap.pixel(bitmap.width() / 2, bitmap.height() / 2);
        const bool black = corner.r + corner.g + corner.b <= 60;
        const bool photo = std::abs(corner.r - middle.r) + std::abs(corner.g - middle.g) + std::abs(corner.b - middle.b) < 40;
        return !black && !photo;
    };
    auto tapMiddle = [&] {
        const auto b = ui::Screen::mainScreen()->bounds();
        tapAt({b.midX(), b.midY()});
    };
    for (auto orientation : {ui::DeviceOrientation::Portrait, ui::DeviceOrientation::LandscapeLeft}) {
        rotate(orientation);
        waitForQuiet();
        if (!barsShown()) tapMiddle();
        waitUntil("the bars to show", barsShown, 2);
        tapMiddle();
        waitUntil("the bars to hide", [&] { return !barsShown(); }, 2);
        step("bars-hidden");
        tapMiddle();
        waitUntil("the bars to come back", barsShown, 2);
        step("bars-shown");
    }
    rotate(ui::DeviceOrientation::Portrait);
    waitForQuiet();
}

} // namespace journeys
