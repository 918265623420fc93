// A photo dropped into the file-sharing folder while its import screen is open: the importer takes
// it once it has stayed the same for a whole second, and the folder's grid shows its thumbnail
// without being opened again. On the iPad the grid lies open under the import's popover; the
// iPhone's import screen covers its grid, which shows the thumbnail once it is back.
//
// The times from the file settling to the thumbnail are printed, not judged: the clock moves on
// while the import and the thumbnail run on other threads, so on a busy machine they read longer.
// On a quiet machine the iPad's reads about 0.4 s (docs/build.md).
#include "journeys/Journey.h"

#include "Classes/Browsing/GridPhotoCell.h"
#include "Classes/Import/FileSystemImport.h"
#include "Platform/Foundation/Clock.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"

#include <cstdio>
#include <filesystem>

namespace journeys {

namespace {

// The grid's photo cell shows the magenta photo's thumbnail (not a stand-in while it loads).
bool thumbnailShown() {
    for (const auto& view : allShown<GridPhotoCell>()) {
        const auto& frame = static_cast<const GridPhotoCell&>(*view).thumbnailView();
        const auto image = frame ? frame->image() : nullptr;
        const auto& bitmap = image ? image->bitmap() : nullptr;
        if (!bitmap) continue;
        const auto p = bitmap->pixel(bitmap->width() / 2, bitmap->height() / 2);
        if (p.r > 200 && p.g < 60 && p.b > 200) return true;
    }
    return false;
}

} // namespace

JOURNEY(DroppedPhoto) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    const std::string made = root() + "/made";
    std::filesystem::create_directories(made);
    std::filesystem::create_directories(documents());
    check(madeOnce("ffmpeg -loglevel error -y -f lavfi -i color=c=magenta:s=96x64 -frames:v 1", made + "/dropped.jpg"),
          "ffmpeg made the photo");
    launch();
    unlockWith("1234");
    waitFor("Photos");
    makeFolder(library, "Drops");
    openFolder("Drops");
    tap(pad() ? "crumb-add" : "toolbar-add");
    tap("USB");
    waitFor("USB Import");
    settle(0.7); // the screen looks for files every half second

    // The photo arrives whole (written beside, then renamed into place) and stays as it is.
    std::filesystem::copy_file(made + "/dropped.jpg", documents() + "/.dropped.jpg");
    std::filesystem::rename(documents() + "/.dropped.jpg", documents() + "/dropped.jpg");
    const double settled = fnd::Clock::now() + FileSystemImport::kSettleInterval;
    double taken = 0;
    waitUntil("the photo taken", [&] {
        if (std::filesystem::exists(documents() + "/dropped.jpg")) return false;
        taken = fnd::Clock::now();
        return true;
    }, 5);
    double back = taken; // the grid open
    if (!pad()) {
        tap("Done");
        waitGone("USB Import");
        back = fnd::Clock::now();
    }
    double shown = 0;
    waitUntil("the photo's thumbnail on the grid", [&] {
        if (!thumbnailShown()) return false;
        shown = fnd::Clock::now();
        return true;
    }, 10);
    std::printf("dropped photo: taken %.2f s after settling, the grid open %.2f s, its thumbnail shown %.2f s after\n",
                taken - settled, back - settled, shown - settled);
    step("thumbnail-shown");
}

} // namespace journeys
