// A video's SubRip file belongs to its clip through the folder screen: the clip, taken in with its
// subtitles, renamed in place, moved to another folder, copied and pasted back, and deleted. Each
// time the subtitles stand beside the clip under its name on disk, and go with it.
#include "journeys/Journey.h"

#include "Platform/Foundation/FileManager.h"
#include "support/MediaClips.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace journeys {

JOURNEY(VideoFiles) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    std::filesystem::create_directories(documents());
    testsupport::ClipSpec spec;
    spec.name = "film.mp4";
    spec.width = 160;
    spec.height = 90;
    spec.seconds = 2;
    spec.fps = 5;
    check(!clip(documents(), spec).empty(), "ffmpeg made the clip");
    const std::string cue = "1\r\n00:00:00,500 --> 00:00:01,500\r\nHello from the vault\r\n\r\n";
    std::ofstream(documents() + "/film.srt") << cue;
    const std::string cueMd5 = md5(documents() + "/film.srt");

    launch();
    unlockWith("1234");
    waitFor("Photos");
    makeFolder(library, "Boxes");
    makeFolder(library, "Films");
    openFolder("Films");
    const auto exists = [](const std::string& path) { return std::filesystem::exists(path); };
    const std::string films = library + "/Films", boxes = library + "/Boxes";
    tap(pad() ? "crumb-add" : "toolbar-add");
    tap("USB");
    waitUntil("the clip taken in", [&] { return !exists(documents() + "/film.mp4") && exists(films + "/film.mp4"); }, 60);
    settle(2);
    if (pad())
        tapAt({100, 900}); // outside the popover
    else
        tap("Done");
    settle(2);
    waitFor("film");
    check(md5(films + "/film.srt") == cueMd5, "the subtitles came in beside the clip");
    tap(pad() ? "crumb-list" : "toolbar-list");
    waitFor("film");
    step("taken-in");

    // Renamed in place from its menu.
    longPress("film");
    tap("Edit");
    typeText(std::string(12, '\b') + "Trip\n");
    waitUntil("the clip renamed on disk", [&] { return exists(films + "/Trip.mp4") && !exists(films + "/film.mp4"); });
    waitFor("Trip");
    step("renamed");
    check(md5(films + "/Trip.srt") == cueMd5, "the subtitles renamed with their clip");
    check(!exists(films + "/film.srt"), "no subtitles left under the old name");

    // Moved to the other folder.
    auto pick = [&](const std::string& name) {
        const double y = reach(name).center().y;
        for (const auto& mark : findAll("list-tag-off"))
            if (std::abs(mark.center().y - y) < 24) return tap(mark);
        fail("no mark beside " + name);
    };
    tap(pad() ? "EDIT" : "Edit");
    pick("Trip");
    tap("Move");
    waitFor("Cancel");
    tap("Boxes");
    tap("Done");
    waitUntil("the clip in Boxes", [&] { return exists(boxes + "/Trip.mp4") && !exists(films + "/Trip.mp4"); });
    waitGone("Trip");
    step("moved");
    check(md5(boxes + "/Trip.srt") == cueMd5, "the subtitles moved with their clip");
    check(!exists(films + "/Trip.srt"), "none left in the folder it left");

    // Copied from Boxes and pasted into Films.
    if (pad()) {
        tap("LOCAL");
        waitGone("FILMS");
    } else {
        tap("Local");
        waitFor("Photos");
    }
    openFolder("Boxes");
    waitFor("Trip");
    tap(pad() ? "EDIT" : "Edit");
    pick("Trip");
    tap("Share");
    // The copy is made in the background and "Copied" says it is on the pasteboard: the Add menu
    // offers Paste only from then on. The message shows for a moment only, so the touch is not
    // followed by the usual settle and the message is looked for at every tick.
    const auto copy = reach("Copy").center();
    screen().touchesDown({copy});
    clock.advance(0.05);
    screen().touchesUp();
    waitFor("Copied", 60);
    waitGone("Copy");
    tap(pad() ? "DONE" : "Done");
    if (pad()) {
        tap("LOCAL");
        waitGone("BOXES");
    } else {
        tap("Local");
        waitFor("Photos");
    }
    openFolder("Films");
    tap(pad() ? "crumb-add" : "toolbar-add");
    tap("Paste");
    waitUntil("the clip pasted into Films", [&] { return !findUnder(films, "Trip.mp4").empty(); });
    waitFor("Trip");
    step("pasted");
    if (pad()) tapAt({100, 900}); // the Add popover stays for more until tapped away
    check(md5(films + "/Trip.srt") == cueMd5, "the subtitles copied with their clip");
    check(md5(boxes + "/Trip.srt") == cueMd5, "and kept beside the one copied");

    // Deleted: its subtitles go with it, the copy's stay.
    tap(pad() ? "EDIT" : "Edit");
    pick("Trip");
    tap("Delete");
    tap("Delete");
    waitUntil("the clip gone from disk", [&] { return !exists(films + "/Trip.mp4"); });
    waitGone("Trip");
    step("deleted");
    check(!exists(films + "/Trip.srt"), "the subtitles deleted with their clip");
    check(md5(boxes + "/Trip.srt") == cueMd5, "the other clip's stay");
}

} // namespace journeys
