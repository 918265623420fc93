// Photos: ten pictures taken in through the file-sharing import, opened from the grid and paged
// through by swiping, each shown whole in the middle of the screen; a double tap zooms and the next
// brings the photo back whole and centred; a pinch zooms with no black band above the toolbar; upright and sideways, a tap hides the bars and the next
// brings them back, and a slide show hides them after 3.0 s and, stopped by a tap, leaves the
// viewer paging again. The thumbnail scrubber picks a photo by where the finger lands on it,
// and a photo deleted from the viewer leaves the vault.
#include "journeys/Journey.h"

#include "Classes/Browsing/GridPhotoCell.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/Model/QNSettingsSlideshow.h"
#include "External/libraries/HXUI/TBPhotoScrubber/TBPhotoScrubber.h"
#include "Platform/Backend/Headless.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Toolbar.h"
#include "Platform/UIKit/Window.h"
#include "support/MediaClips.h"
#include "support/PictureChecks.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace journeys {

namespace {

constexpr int kPhotos = 10;

// Which photo's colour a pixel of a screenshot shows; -1 for none (black, the bars' grey).
int photoAt(const gfx::Image::Ptr& shot, double x, double y) {
    const double s = shot->scale();
    return testsupport::secondShownAt(*shot->bitmap(), int(x * s), int(y * s), kPhotos + 1) - 1;
}

} // namespace

JOURNEY(Photos) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    std::filesystem::create_directories(documents());
    // Photo n is one flat colour, the colour the clips give second n + 1 (second 0's dark grey is
    // too near the bars' own), 4:3 like a camera's.
    for (int n = 0; n < kPhotos; ++n) {
        const auto c = testsupport::secondColour(n + 1);
        char colour[16], name[32];
        std::snprintf(colour, sizeof colour, "0x%02X%02X%02X", c.r, c.g, c.b);
        std::snprintf(name, sizeof name, "/p%02d.jpg", n);
        check(madeOnce("ffmpeg -loglevel error -y -f lavfi -i color=c=" + std::string(colour) + ":s=400x300 -frames:v 1 -q:v 2",
                       documents() + name),
              "ffmpeg made the photo");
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
    // colour just inside its edges, where a 4:3 picture fitted to the screen has them when centred
    // (the upper and lower ones only where the picture is lower than the screen, the bars over
    // the screen's own edges).
    auto shownCentred = [&]() {
        auto shot = screenshot(); // upright: sideways it is wider than high
        const double w = shot->bitmap()->width() / shot->scale(), h = shot->bitmap()->height() / shot->scale();
        const double pw = std::min(w, h * 4 / 3), ph = pw * 3 / 4;
        const int middle = photoAt(shot, w / 2, h / 2);
        bool whole = photoAt(shot, (w - pw) / 2 + 6, h / 2) == middle && photoAt(shot, (w + pw) / 2 - 6, h / 2) == middle;
        if (ph < h - 1)
            whole = whole && photoAt(shot, w / 2, (h - ph) / 2 + 6) == middle && photoAt(shot, w / 2, (h + ph) / 2 - 6) == middle;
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
    int current = kPhotos - 1;

    // Which photo's colour the middle of the screen shows, whole or not.
    auto middleShows = [&] {
        auto shot = screenshot();
        return photoAt(shot, shot->bitmap()->width() / shot->scale() / 2, shot->bitmap()->height() / shot->scale() / 2);
    };

    // A double tap doubles the photo about the finger: its colour then reaches past where the
    // whole photo ends. The next double tap brings it back whole and centred, and a stroke down
    // and up leaves it there.
    {
        const auto b = ui::Screen::mainScreen()->bounds();
        const double half = std::min(b.width() * 3 / 4, b.height()) / 2;
        auto beyondEdge = [&] {
            return photoAt(screenshot(), b.midX(), b.midY() - half - 20) == current;
        };
        check(!beyondEdge(), "the whole photo ends where a 4:3 picture does");
        doubleTapAt({b.midX(), b.midY()});
        waitUntil("the photo to zoom in", beyondEdge, 2, 0.1);
        waitForQuiet();
        step("zoomed-in");
        doubleTapAt({b.midX(), b.midY()});
        waitUntil("the photo to zoom back", [&] { return !beyondEdge(); }, 2, 0.1);
        waitForQuiet();
        settle(0.5);
        step("zoomed-back");
        check(shownCentred() == current, "zoomed back, the photo shows whole and centred");
        swipe(Direction::Down, 80);
        swipe(Direction::Up, 80);
        waitForQuiet();
        settle(0.5);
        check(shownCentred() == current, "dragged at 1x, the photo springs back whole and centred");

        // A pinch zooms as the double tap does: the photo reaches the bars, with no black band
        // above the toolbar, after a stroke up too.
        auto aboveToolbarShowsPhoto = [&] {
            double y = b.maxY() - 10;
            for (const auto& bar : allShown<ui::Toolbar>()) {
                const gfx::Rect r = bar->convertRectToView(bar->bounds(), nullptr);
                if (r.minY() > b.midY()) y = std::min(y, r.minY() - 10);
            }
            return photoAt(screenshot(), b.midX(), y) == current;
        };
        waitForQuiet();
        screen().pinch({b.midX(), b.midY()}, 60, 200);
        settle(1);
        waitForQuiet();
        step("pinched");
        check(beyondEdge(), "the pinch zoomed the photo in");
        check(aboveToolbarShowsPhoto(), "zoomed by a pinch, the photo reaches down to the toolbar");
        swipe(Direction::Up, 150);
        waitForQuiet();
        settle(0.5);
        step("pinched-stroked");
        check(aboveToolbarShowsPhoto(), "stroked up, the zoomed photo still reaches down to the toolbar");
        doubleTapAt({b.midX(), b.midY()});
        waitUntil("the photo to zoom back", [&] { return !beyondEdge(); }, 2, 0.1);
        waitForQuiet();
        settle(0.5);
    }

    // The bars go with a tap and come back with the next (they stay until then), upright and
    // sideways. Where they show, the top left corner is the bar's grey, else the black around
    // the photo. Each look draws the whole screen, so the waits look every 0.1 s.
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
        waitUntil("the bars to show", barsShown, 2, 0.1);
        tapMiddle();
        waitUntil("the bars to hide", [&] { return !barsShown(); }, 2, 0.1);
        step("bars-hidden");
        tapMiddle();
        waitUntil("the bars to come back", barsShown, 2, 0.1);
        step("bars-shown");

        // Slide shows, upright with each transition, sideways with the first: the bars stay for
        // 3.0 s and then go by themselves; the slide after the photo shown comes; a tap stops the
        // show on it and brings the bars back; a swipe then pages to the photo after it, centred.
        auto& slideshow = *QNSettings::sharedInstance().security()->currentAccount()->slideshow();
        const std::uint32_t transitions = orientation == ui::DeviceOrientation::Portrait ? 6 : 1;
        for (std::uint32_t transition = 0; transition < transitions; ++transition) {
            const std::string name = std::to_string(transition) + (orientation == ui::DeviceOrientation::Portrait ? "-upright" : "-sideways");
            slideshow.setTransition(transition);
            if (!barsShown()) tapMiddle();
            waitUntil("the bars to show", barsShown, 2, 0.1);
            auto play = reach("system-play");
            const double started = clock.elapsed();
            tap(play);
            settle(2.4 - (clock.elapsed() - started));
            check(barsShown(), "the bars stay while the slide show starts (" + name + ")");
            waitUntil("the bars to hide by themselves", [&] { return !barsShown(); }, 2.5, 0.1);
            const double hidden = clock.elapsed() - started;
            check(hidden >= 2.9 && hidden <= 3.9,
                  "the slide show's bars hide after 3.0 s, not after " + std::to_string(hidden) + " s");
            // The pan shows the picture it leaves for the length of its slide: photo `slide`
            // shows while the show is on the slide after it.
            const int slide = (current + 1) % kPhotos;
            const int stoppedOn = transition == 5 ? slide + 1 : slide;
            waitUntil("the slide of photo " + std::to_string(slide), [&] { return middleShows() == slide; }, 8, 0.5);
            settle(1);
            step("slideshow-" + name);
            tapMiddle();
            waitUntil("the bars back after the show", barsShown, 2, 0.1);
            waitForQuiet();
            settle(1);
            step("slideshow-stopped-" + name);
            check(barsShown(), "the bars stay after the tap that stopped the show (" + name + ")");
            check(shownCentred() == stoppedOn, "the stopped show (" + name + ") leaves photo " +
                                                   std::to_string(stoppedOn) + " whole and centred");
            swipe(Direction::Left, 200);
            waitForQuiet();
            settle(0.5);
            current = shownCentred();
            if (current != stoppedOn + 1) step("slideshow-paged-" + name);
            check(current == stoppedOn + 1, "after the slide show (" + name + ") a swipe shows photo " +
                                                std::to_string(stoppedOn + 1) + " whole and centred (" +
                                                std::to_string(current) + ")");
        }
    }
    rotate(ui::DeviceOrientation::Portrait);
    waitForQuiet();

    // A TV plugged in while a photo is open shows that photo at once, and the next one when the
    // viewer pages; unplugged, the device goes on alone.
    auto tvScreen = ui::Screen::connectExternalScreen({ui::ScreenMode{{1280, 720}}});
    backend::Headless tv(tvScreen);
    auto tvShows = [&](int photo) {
        auto shot = tv.screenshot();
        if (!shot) return false;
        const auto& bitmap = *shot->bitmap();
        return testsupport::colourDistance(bitmap.pixel(bitmap.width() / 2, bitmap.height() / 2),
                                           testsupport::secondColour(photo + 1)) < 40;
    };
    auto tvStep = [&](const std::string& name) { step("tv-" + name, tv); };
    settle(0.5);
    if (!tvShows(current)) tvStep("plugged-in");
    waitUntil("the TV to show photo " + std::to_string(current) + " at once", [&] { return tvShows(current); }, 2,
              0.1);
    tvStep("plugged-in");
    swipe(Direction::Left, 200);
    waitForQuiet();
    ++current;
    check(shownCentred() == current, "with a TV, a swipe pages the device to photo " + std::to_string(current));
    waitUntil("the TV to follow to photo " + std::to_string(current), [&] { return tvShows(current); }, 2, 0.1);
    tvStep("paged");
    ui::Screen::disconnectScreen(tvScreen);
    settle(0.5);
    swipe(Direction::Right, 200);
    waitForQuiet();
    --current;
    check(shownCentred() == current, "the TV unplugged, the device pages back to photo " + std::to_string(current));

    // The thumbnail scrubber: a finger at the left end of its strip shows the first photo, at the
    // right end the last, each whole and centred.
    if (!barsShown()) tapMiddle();
    waitUntil("the bars to show", barsShown, 2, 0.1);
    waitForQuiet();
    auto scrubber = std::dynamic_pointer_cast<TBPhotoScrubber>(firstShown<TBPhotoScrubber>());
    check(scrubber != nullptr, "the viewer shows its thumbnail scrubber");
    auto strip = scrubber->thumbsView();
    auto scrubTo = [&](double fraction) {
        const auto b = strip->bounds();
        const Element at{strip, {b.x() + b.width() * fraction - 1, b.midY() - 1, 2, 2}, "strip"};
        check(underFinger(at), "a finger reaches the scrubber's strip");
        tapAt(at.center());
        waitForQuiet();
        settle(0.5);
    };
    scrubTo(0.02);
    step("scrubbed-first");
    check(shownCentred() == 0, "the scrubber's left end shows the first photo whole and centred (" + std::to_string(shownCentred()) + ")");
    scrubTo(0.98);
    step("scrubbed-last");
    check(shownCentred() == kPhotos - 1, "the scrubber's right end shows the last photo whole and centred (" + std::to_string(shownCentred()) + ")");

    // Delete from the viewer: asked first, then the photo leaves the vault and the one before it shows.
    const std::string trip = library + "/Trip";
    check(!findUnder(trip, "p09.jpg").empty(), "the last photo is in the vault");
    tap("system-trash");
    step("delete-asked");
    tap("Delete");
    waitUntil("the photo gone from the vault", [&] { return findUnder(trip, "p09.jpg").empty(); }, 5);
    waitForQuiet();
    settle(0.5);
    step("deleted");
    check(shownCentred() == kPhotos - 2, "after the delete the photo before it shows whole and centred (" + std::to_string(shownCentred()) + ")");
    check(!findUnder(trip, "p08.jpg").empty(), "the other photos stay");
}

} // namespace journeys
