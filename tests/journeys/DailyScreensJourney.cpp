// A folder of videos seen in the grid as a person sees it every day: tile names whose underscores
// and descenders show whole, rows that stand in the middle of the screen in either turn, a new
// folder named in a panel that opens under the whole row (a video's name and length stay
// together), and on the iPhone a status bar band that the scrolled content never shows through,
// even while searching from the root, where the segments slide away with their notch.
#include "journeys/Journey.h"
#include "journeys/ShownPlayer.h"

#include "Classes/Browsing/CollectionViewController.h"
#include "Classes/Browsing/GridCollectionCell.h"
#include "Classes/Browsing/GridVideoCell.h"
#include "Classes/Browsing/HistoryHeaderView.h"
#include "Classes/Browsing/HistoryHeaderViewController.h"
#include "Classes/Browsing/UISpinnerSearchBar.h"
#include "Classes/LayeredNavigationController/SegmentedViewHeaderControl.h"
#include "External/libraries/HXUI/HXBreakView/HXBreakViewSplitView.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Screen.h"
#include "support/MediaClips.h"
#include "support/MovieDriver.h"
#include "support/ScreenChecks.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace journeys {

namespace {

// The cell of the grid whose name reads so.
ui::View::Ptr tileNamed(const std::string& name) {
    for (const auto& view : allShown<CollectionCell>())
        if (const auto& label = static_cast<CollectionCell&>(*view).textLabel(); label && label->text() == name)
            return view;
    return nullptr;
}

// Upright, as the person holding the device sees it.
gfx::Rect onScreen(const ui::View::Ptr& view) {
    return Element{view, view->bounds(), ""}.screenRect();
}

} // namespace

JOURNEY(DailyScreens) {
    auto ann = account("Ann", "1234");
    const std::string films = mediaFolder(ann->identifier()) + "/Films";
    std::filesystem::create_directories(films);
    for (const char* name : {"a_clip.mp4", "jumpy_quip_day.mp4", "boat_trip_to_the_far_islands_and_back.mp4"}) {
        testsupport::ClipSpec spec;
        spec.name = name;
        spec.seconds = 2;
        check(!clip(films, spec).empty(), std::string("ffmpeg made ") + name);
    }
    check(madeOnce("ffmpeg -loglevel error -y -f lavfi -i color=c=teal:s=320x240 -frames:v 1", films + "/beach_day.jpg"),
          "ffmpeg made the picture");
    // Enough pictures to fill a row of the iPad turned sideways (seven tiles).
    for (int n = 1; n <= 6; ++n)
        check(madeOnce("ffmpeg -loglevel error -y -f lavfi -i color=c=teal:s=320x240 -frames:v 1",
                       films + "/shell_" + std::to_string(n) + ".jpg"),
              "ffmpeg made a picture");

    // The status bar's band on the iPhone, beside its signal bars, time and battery: one flat
    // colour (the black strip under the translucent bar), whatever scrolled under it.
    auto statusBandIsPlain = [&](const std::string& where) {
        if (pad()) return;
        const auto shot = screenshot();
        const double w = shot->bitmap()->width() / shot->scale(); // upright
        for (const gfx::Rect band : {gfx::Rect(34, 0, w / 2 - 34 - 40, 20), gfx::Rect(w / 2 + 40, 0, w / 2 - 40 - 40, 20)})
            check(testsupport::coloursIn(*shot, band) <= 2,
                  where + ": content shows through the status bar at x " + std::to_string(int(band.x())));
    };
    // The rows stand in the middle: the first row's tiles (a_clip's row; the picture beside it sits
    // on the row's centre line) leave as much room on the left as on the right.
    auto rowsCentred = [&](const std::string& where) {
        waitForQuiet();
        visibleTexts(); // the windows laid out for the turn
        const auto first = tileNamed("a_clip");
        check(first != nullptr, where + ": the first tile");
        // In the grid's own space, upright whichever way the device is held; its width is the
        // grid's (the iPad's side bar takes the left of a sideways screen).
        const auto grid = first->superview();
        const gfx::Rect row = first->frame();
        double left = 1e9, right = 1e9;
        for (const auto& cell : allShown<CollectionCell>()) {
            const gfx::Rect c = cell->frame();
            if (cell->superview() == grid && c.minY() < row.maxY() && c.maxY() > row.minY()) {
                left = std::min(left, c.minX() - grid->bounds().minX());
                right = std::min(right, grid->bounds().maxX() - c.maxX());
            }
        }
        check(std::abs(left - right) <= 1, where + ": the tiles leave " + std::to_string(int(left)) +
                                               " points on the left and " + std::to_string(int(right)) +
                                               " on the right");
    };

    launch();
    unlockWith("1234");
    waitFor("Films");
    openFolder("Films");
    waitFor("jumpy_quip_day");
    settle(2);
    step("grid");
    rowsCentred("the grid");
    {
        // The name's descenders and underscores show whole: ink below the baseline, none cut at
        // the label's lower edge.
        const Element name = find("jumpy_quip_day");
        const auto& label = static_cast<ui::Label&>(*name.view);
        const gfx::Rect r = name.screenRect();
        const double baseline = r.minY() + std::floor((r.height() - label.font()->lineHeight()) / 2) + label.font()->ascender();
        check(r.height() >= label.font()->lineHeight(), "the name's label is a whole line high");
        const auto shot = screenshot();
        const int below = testsupport::pixelsStandingOut(*shot, {r.x(), baseline + 0.5, r.width(), r.maxY() - baseline - 0.5}, 0.3);
        const int lastRow = testsupport::pixelsStandingOut(*shot, {r.x(), r.maxY() - 0.5, r.width(), 0.5}, 0.3);
        check(below > 20, "the name's underscores and descenders show below its baseline");
        check(lastRow == 0, "nothing of the name is cut at its label's lower edge");
    }
    swipe(Direction::Up, 120);
    waitForQuiet();
    step("grid-scrolled");
    statusBandIsPlain("the scrolled grid");

    // A new folder, named in the panel that opens under its row: the video beside it keeps its
    // name and length together above the panel.
    tap(pad() ? "crumb-add" : "toolbar-add");
    tap("New Folder");
    waitUntil("the new folder on disk", [&] { return exists(films + "/New Folder"); });
    waitUntil("the naming panel", [] { return allShown<HXBreakViewSplitView>().size() >= 2; });
    waitForQuiet();
    step("new-folder-named");
    {
        double split = 1e9;
        for (const auto& half : allShown<HXBreakViewSplitView>()) split = std::min(split, onScreen(half).maxY());
        const auto folder = tileNamed("New Folder");
        check(folder != nullptr, "the new folder's tile");
        const gfx::Rect f = onScreen(folder);
        for (const auto& video : allShown<GridVideoCell>()) {
            const gfx::Rect v = onScreen(video);
            if (v.minY() < f.maxY() && v.maxY() > f.minY())
                check(v.maxY() <= split + 0.5, "the panel opens under the video beside the new folder, name and length");
        }
    }
    typeText(std::string(10, '\b') + "Spare\n");
    waitUntil("Spare on disk", [&] { return exists(films + "/Spare"); });
    waitFor("Spare");
    settle(1);

    // Turned, the rows stand in the middle again.
    rotate(ui::DeviceOrientation::LandscapeLeft);
    settle(1);
    step("grid-landscape");
    rowsCentred("the grid turned");
    statusBandIsPlain("the grid turned");
    rotate(ui::DeviceOrientation::Portrait);
    settle(1);

    if (pad()) return; // the iPad shows the areas in its side bar, without segments
    // A clip played from Films (the folder's other videos play after it) shows at once in the
    // root's recently viewed strip, which lies whole under the notch the segments point with.
    swipe(Direction::Down, 200); // the grid back at its top
    tap("a_clip");
    tap("video-preview-overlay");
    waitUntil("the player", [] { return shownPlayer() != nullptr; }, 5);
    waitUntil("the clip to play to its end", [] { return shownPlayer() == nullptr; }, 10);
    tap("Films"); // the viewer's back button, to the folder
    waitGone("1 of 10");
    tapAt({33, 42}); // back to the root and its segments
    waitFor("iCloud");
    waitFor("Films");
    swipe(Direction::Down, 120);
    waitUntil("the recently viewed strip", [] { return firstShown<HistoryHeaderView>() != nullptr; });
    waitForQuiet();
    step("recently-viewed");
    {
        const auto segments = firstShown<SegmentedViewHeaderControl>();
        check(segments != nullptr, "the segments over the root");
        const double notch = onScreen(segments).maxY() + SegmentedViewHeaderControl::kNotchDepth;
        const double strip = onScreen(firstShown<HistoryHeaderView>()).minY();
        check(strip >= notch - 0.5, "the strip starts at " + std::to_string(int(strip)) +
                                        ", under the segments' notch reaching " + std::to_string(int(notch)));
        const auto header = firstShown<HistoryHeaderView>();
        const auto controller = std::dynamic_pointer_cast<HistoryHeaderViewController>(header->nextResponder());
        const auto content = controller ? controller->collectionViewController() : nullptr;
        const auto held = content ? content->files() : MediaContentViewController::FileList{};
        check(std::any_of(held.begin(), held.end(),
                          [](const auto& file) { return file && file->name().value_or("").starts_with("a_clip"); }),
              "the strip shows the clip just played");
    }
    swipe(Direction::Up, 120);
    waitForQuiet();

    // Searching from the root: the segments slide away with their notch.
    tap("Local");
    waitFor("Films");
    swipe(Direction::Down, 120);
    waitUntil("the search bar", [] { return firstShown<UISpinnerSearchBar>() != nullptr; });
    const auto bar = firstShown<UISpinnerSearchBar>();
    tap(Element{bar, bar->bounds(), "the search bar"});
    waitFor("Cancel");
    waitForQuiet();
    step("root-search");
    statusBandIsPlain("searching from the root");
    tap("Cancel");
    waitGone("All Local");
}

} // namespace journeys
