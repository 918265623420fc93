// Tapped item: in a folder that lists two sub-folders before its photos, the photo tapped in the
// list is the photo the viewer shows, and the viewer's trash takes that photo from the vault and
// no other, asking first in a question that no bar covers.
#include "journeys/Journey.h"

#include "Platform/UIKit/Screen.h"
#include "support/PictureChecks.h"

#include <cstdio>
#include <filesystem>

namespace journeys {

JOURNEY(TappedItem) {
    constexpr int kPhotos = 4;
    auto ann = account("Ann", "1234");
    const std::string trip = mediaFolder(ann->identifier()) + "/Trip";
    std::filesystem::create_directories(trip + "/Day 1");
    std::filesystem::create_directories(trip + "/Day 2");
    // Photo n is one flat colour, the one the clips give second n + 1; the sub-folders come first
    // in the list (by name as well).
    for (int n = 0; n < kPhotos; ++n) {
        const auto c = testsupport::secondColour(n + 1);
        char colour[16];
        std::snprintf(colour, sizeof colour, "0x%02X%02X%02X", c.r, c.g, c.b);
        check(madeOnce("ffmpeg -loglevel error -y -f lavfi -i color=c=" + std::string(colour) + ":s=120x90 -frames:v 1 -q:v 2",
                       trip + "/p" + std::to_string(n) + ".jpg"),
              "ffmpeg made the photo");
    }
    // Which photo the middle of the screen shows; -1 for none.
    auto middleShows = [&] {
        auto shot = screenshot();
        const auto& bitmap = *shot->bitmap();
        return testsupport::secondShownAt(bitmap, bitmap.width() / 2, bitmap.height() / 2, kPhotos + 1) - 1;
    };

    launch();
    unlockWith("1234");
    waitFor("Trip");
    openFolder("Trip");
    waitFor("Day 2");
    tap(pad() ? "crumb-list" : "toolbar-list");
    waitFor("p1");
    step("list");

    tap("p1");
    waitUntil("the viewer to show the tapped photo", [&] { return middleShows() == 1; }, 5, 0.25);
    waitForQuiet();
    step("tapped-shown");

    tap("system-trash");
    step("delete-asked");
    // The question lies clear of the bars: the phone's panel with its Cancel over the toolbar, the
    // tablet's popover hanging from the trash button.
    {
        const Element remove = find("Delete");
        check(clearOfBars(remove), "the Delete button lies clear of the bars");
        if (pad()) {
            const gfx::Rect trash = find("system-trash", false).screenRect();
            check(remove.screenRect().minY() < trash.maxY() + 200, "the question hangs from the trash button");
        } else {
            // Found only where a finger reaches it, over the toolbar rather than under it.
            const Element cancel = find("Cancel");
            check(underFinger(cancel) && cancel.screenRect().maxY() <= ui::Screen::mainScreen()->bounds().maxY(),
                  "the question's Cancel lies on the screen where a finger reaches it");
        }
    }
    tap("Delete");
    waitUntil("the tapped photo gone from the vault", [&] { return findUnder(trip, "p1.jpg").empty(); }, 5);
    waitForQuiet();
    step("deleted");
    for (const char* kept : {"p0.jpg", "p2.jpg", "p3.jpg"})
        check(!findUnder(trip, kept).empty(), std::string("the viewer's trash left ") + kept + " alone");
    check(exists(trip + "/Day 1") && exists(trip + "/Day 2"), "the sub-folders stay");
    // The viewer goes on with the photo that followed.
    waitUntil("the next photo shown", [&] { return middleShows() == 2; }, 3, 0.25);
}

} // namespace journeys
