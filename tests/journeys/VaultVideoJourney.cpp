// Vault videos: a clip dropped into the file-sharing folder and taken in through the Add menu,
// opened from its folder and played in the viewer. The picture shows where the page is and moves.
#include "journeys/Journey.h"

#include "Classes/Viewer/QNMoviePhotoViewer.h"
#include "External/libraries/HXUI/TBPhotoScrubber/TBPhotoScrubber.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Toolbar.h"
#include "Platform/UIKit/Window.h"
#include "support/MediaClips.h"
#include "support/MovieDriver.h"
#include "support/PictureChecks.h"

#include <filesystem>
#include <functional>

namespace journeys {

namespace {

// What shows on the frontmost toolbar (the last drawn): buttons and the thumbnail scrubber.
int toolbarItems() {
    ui::View::Ptr front;
    std::function<void(const ui::View::Ptr&)> findBar = [&](const ui::View::Ptr& view) {
        if (view->isHidden() || view->alpha() < 0.01) return;
        if (dynamic_cast<ui::Toolbar*>(view.get())) front = view;
        for (const auto& sub : view->subviews()) findBar(sub);
    };
    for (const auto& window : ui::Application::sharedApplication().windows())
        if (!window->isHidden()) findBar(window);
    int count = 0;
    std::function<void(const ui::View::Ptr&)> walk = [&](const ui::View::Ptr& view) {
        if (view->isHidden() || view->alpha() < 0.01) return;
        if (dynamic_cast<ui::Button*>(view.get()) || dynamic_cast<TBPhotoScrubber*>(view.get())) ++count;
        for (const auto& sub : view->subviews()) walk(sub);
    };
    if (front) walk(front);
    return count;
}

} // namespace

JOURNEY(VaultVideo) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    std::filesystem::create_directories(documents());
    testsupport::ClipSpec spec;
    spec.name = "film.mp4";
    spec.width = 320;
    spec.height = 180;
    spec.seconds = 4;
    spec.fps = 5;
    spec.audioFirst = true;
    check(!clip(documents(), spec).empty(), "ffmpeg made the clip");

    launch();
    unlockWith("1234");
    waitFor("Photos");
    makeFolder(library, "Films");
    openFolder("Films");
    tap(pad() ? "crumb-add" : "toolbar-add");
    tap("USB");
    waitUntil("the clip taken in", [&] { return !exists(documents() + "/film.mp4"); }, 30);
    waitUntil("the clip in the vault", [&] { return !findUnder(library + "/Films", "film.mp4").empty(); }, 30);
    settle(2);
    step("imported");
    if (pad())
        tapAt({100, 900}); // outside the popover
    else
        tap("Done");
    waitFor("film");
    step("folder");
    tap("film");
    settle(2);
    step("viewer");
    // The iPhone's toolbar holds share, the scrubber and delete; the iPad's the scrubber.
    check(toolbarItems() >= (pad() ? 1 : 3), "the viewer opens with its toolbar filled");
    tap("video-preview-overlay");
    settle(1);
    auto player = QNMoviePhotoViewer::sharedInstance().mediaPlayer();
    check(player != nullptr, "the clip plays in the viewer");
    auto movie = testsupport::decoderOf(player);
    waitUntil("the clip opened", [&] { return (movie = testsupport::decoderOf(player)) != nullptr; });
    // Two moments a second apart: the middle of the screen, where the page shows, carries the
    // colour of the second playing, and the two pictures differ.
    auto at = [&](double seconds) {
        check(testsupport::playUntil(movie.get(), [&] { return movie->currentPlaybackTime() >= seconds; }, 5),
              "the clip reached " + std::to_string(seconds) + " s");
        const auto b = ui::Screen::mainScreen()->bounds();
        const gfx::Rect middle{b.midX() - 40, b.midY() - 10, 80, 40};
        check(notBlack(middle), "the picture is not black at " + std::to_string(seconds) + " s");
        auto shot = screenshot();
        const int shown = testsupport::secondShownAt(*shot->bitmap(), int(b.midX() * shot->scale()),
                                                     int((b.midY() + 10) * shot->scale()), spec.seconds);
        check(shown == int(seconds), "the picture shows second " + std::to_string(int(seconds)) + ", not " +
                                         std::to_string(shown));
        return shot;
    };
    auto first = at(1.0);
    step("playing-1s");
    auto second = at(2.0);
    step("playing-2s");
    check(difference(first, second) > 0.05, "the picture moves");
}

} // namespace journeys
