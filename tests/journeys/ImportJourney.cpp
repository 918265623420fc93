// Import: pictures, videos of five containers and a zip with a folder inside, dropped into the
// file-sharing folder and taken in through the Add menu, with a zip whose entries only pretend to be
// media (named in a message, the zip kept); then files handed over by another application; then the
// camera roll, where a damaged picture is named in a message. Each lands listed, and byte for byte
// what was given; a date-named import's name cut short ends in an ellipsis.
#include "journeys/Journey.h"

#include "Classes/Browsing/GridItemView.h"
#include "Classes/Import/AssetPickerGridItemView.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/DocumentInbox.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/SegmentedControl.h"
#include "support/Command.h"
#include "support/MediaClips.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace journeys {

namespace {

using testsupport::runCommand;
using testsupport::shellQuote;

} // namespace

JOURNEY(Import) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    const std::string source = root() + "/made";
    std::filesystem::create_directories(source + "/Trip");
    std::filesystem::create_directories(documents());
    auto picture = [&](const std::string& path, const char* colour) {
        check(madeOnce("ffmpeg -loglevel error -y -f lavfi -i color=c=" + std::string(colour) + ":s=96x64 -frames:v 1", path),
              "ffmpeg made " + path);
    };
    picture(source + "/Trip/beach.jpg", "teal");
    picture(source + "/harbour.jpg", "orange");
    auto made = runCommand("cd " + shellQuote(source) + " && zip -q -r " + shellQuote(source + "/holiday.zip") + " Trip");
    check(made.status == 0, "zip made the archive");
    // An archive with a picture beside files that only pretend to be media, and one the vault
    // does not keep: the picture comes in, the rest is named and the archive stays.
    const std::string mixed = root() + "/mixed";
    std::filesystem::create_directories(mixed + "/Trip");
    picture(mixed + "/Trip/reef.jpg", "coral");
    std::ofstream(mixed + "/notes.jpg") << "remember the sun cream";
    std::filesystem::copy_file(source + "/harbour.jpg", mixed + "/still.mp4");
    std::ofstream(mixed + "/readme.txt") << "holiday pictures";
    made = runCommand("cd " + shellQuote(mixed) + " && zip -q " + shellQuote(documents() + "/mixed.zip") +
                      " Trip/reef.jpg notes.jpg still.mp4 readme.txt");
    check(made.status == 0, "zip made the mixed archive");
    const std::vector<std::string> clips = {"clip.webm", "clip.mkv", "clip.avi", "clip.mov", "clip.mp4"};
    for (const auto& name : clips) {
        testsupport::ClipSpec spec;
        spec.name = name;
        spec.seconds = 2;
        if (name.ends_with(".webm")) spec.codec = "-c:v libvpx -b:v 200k";
        check(!clip(source, spec).empty(), "ffmpeg made " + name);
    }
    for (const auto& name : {"harbour.jpg", "holiday.zip", "clip.webm", "clip.mkv", "clip.avi", "clip.mov", "clip.mp4"})
        std::filesystem::copy_file(source + "/" + name, documents() + "/" + name);

    // The device's camera roll holds a picture and a video.
    const std::string cameraRoll = fnd::Sandbox::photoLibraryDirectory() + "/Camera Roll";
    std::filesystem::create_directories(cameraRoll);
    picture(cameraRoll + "/IMG_0001.jpg", "yellow");
    // And a picture damaged on its way: a JPEG cut off half way.
    {
        std::ifstream whole(cameraRoll + "/IMG_0001.jpg", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
        std::ofstream(cameraRoll + "/IMG_0003.jpg", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    testsupport::ClipSpec roll;
    roll.name = "IMG_0002.mov";
    check(!clip(cameraRoll, roll).empty(), "ffmpeg made the camera roll's video");

    launch();
    unlockWith("1234");
    waitFor("Photos");
    makeFolder(library, "Imports");
    openFolder("Imports");

    tap(pad() ? "crumb-add" : "toolbar-add");
    tap("USB");
    step("usb");
    waitUntil("the file-sharing folder emptied", [&] {
        return !exists(documents() + "/clip.mp4") && !exists(documents() + "/holiday.zip");
    }, 60);
    const std::string refused =
        "\"mixed.zip\" was left in the file-sharing folder: the entry \"readme.txt\" is not a picture, a "
        "video or a zip archive; the entry \"notes.jpg\" is not a picture that can be shown; the entry "
        "\"still.mp4\" is not a video that can be played.";
    waitFor(refused, 30);
    waitForQuiet(); // the alert has come in whole
    step("refused");
    tap("OK");
    waitGone(refused);
    check(exists(documents() + "/mixed.zip"), "the archive with refused entries stays in the file-sharing folder");
    check(md5(findUnder(library + "/Imports/Trip", "reef.jpg")) == md5(mixed + "/Trip/reef.jpg"),
          "the archive's picture came in");
    for (const char* name : {"notes.jpg", "still.mp4", "readme.txt"})
        check(findUnder(library + "/Imports", name).empty(), std::string(name) + " stayed out of the vault");
    settle(3);
    step("imported");
    for (const auto& name : {"harbour.jpg", "beach.jpg", "clip.webm", "clip.mkv", "clip.avi", "clip.mov", "clip.mp4"}) {
        const std::string stored = findUnder(library + "/Imports", name);
        check(!stored.empty(), std::string(name) + " is in the vault");
        check(md5(stored) == md5(findUnder(source, name)), std::string(name) + " stored equals its source");
    }
    // Done with the file-sharing screen: the folder lists what came in.
    if (pad())
        tapAt({120, 950}); // outside the popover
    else
        tap("Done");
    waitGone("USB Import");
    waitUntil("the five videos listed", [&] { return count("clip") == 5; });
    step("listed");
    // Below the grid, what the folder holds; the phone scrolls down to it.
    auto seeCount = [&](const std::string& count) {
        scrollUntilSeen(count);
        waitFor(count);
    };
    seeCount("1 Picture,5 Videos,1 Folder");
    check(sees("Trip"), "the zip's folder is listed");
    step("counted");

    // Another application hands over a picture, a video and a zip; each time the owner picks the
    // folder it goes into.
    const std::string handed = root() + "/handed";
    std::filesystem::create_directories(handed + "/Album");
    picture(handed + "/shell.jpg", "purple");
    picture(handed + "/Album/sea.jpg", "navy");
    testsupport::ClipSpec film;
    film.name = "film.mp4";
    check(!clip(handed, film).empty(), "ffmpeg made film.mp4");
    made = runCommand("cd " + shellQuote(handed) + " && zip -q -r album.zip Album");
    check(made.status == 0, "zip made the album");
    auto openIn = [&](const std::string& name, const std::string& arrives) {
        check(!ui::DocumentInbox::openDocument(handed + "/" + name, "other").empty(), "the vault takes " + name);
        waitFor("Select Destination Folder");
        check(sees(name), "the chooser names " + name);
        if (name == "shell.jpg") {
            settle(1);
            step("open-in-chooser");
        }
        tap("Imports");
        tap("Done");
        waitGone("Select Destination Folder");
        // The heads-up stays 0.6 s: on a loaded machine it may come and go while the chooser is
        // still sliding away, so what it said is read from it rather than looked for on screen.
        waitUntil("the heads-up to say \"Imported\"", [] {
            const auto& said = ActivityMessage::currentMessage()->subMessageLabel();
            return said && said->text() == "Imported";
        });
        waitUntil(arrives + " in the vault", [&] { return !findUnder(library + "/Imports", arrives).empty(); }, 30);
        check(md5(findUnder(library + "/Imports", arrives)) == md5(findUnder(handed, arrives)),
              arrives + " stored equals what was handed over");
    };
    openIn("shell.jpg", "shell.jpg");
    step("opened-picture");
    openIn("film.mp4", "film.mp4");
    openIn("album.zip", "sea.jpg");
    // What came in shows in the open folder without opening it again, though the chooser was still
    // sliding away when the zip's folder arrived.
    settle(2);
    scrollUntilSeen("Album");
    waitFor("Album");
    step("opened-zip");
    check(exists(handed + "/album.zip"), "the other application keeps its file");

    // The camera roll: its album lists what the device holds; both are picked and imported.
    tap(pad() ? "crumb-add" : "toolbar-add");
    tap("Camera Roll");
    step("albums");
    tap("Camera Roll");
    waitFor("Select All");
    step("camera-roll");
    {
        // The chosen kind ("All") shows as chosen: lighter than the kinds not chosen, and every
        // kind's title readable on its segment.
        const Element all = find("All");
        auto* kinds = dynamic_cast<ui::SegmentedControl*>(all.view.get());
        check(kinds && kinds->selectedSegmentIndex() == 0, "the picker's kinds start on All");
        const auto shot = screenshot();
        const gfx::Rect chosen = all.screenRect();
        const gfx::Rect other = Element{all.view, kinds->segmentRects()[1], ""}.screenRect();
        check(luminance(shot, chosen) > luminance(shot, other) + 0.2, "the chosen segment stands out lighter");
        check(textContrast(shot, chosen) >= 3 && textContrast(shot, other) >= 3, "the segments' titles read");
    }
    {
        // Each tile's picture stays inside its own cell: none lies over its neighbour's.
        const auto tiles = allShown<AssetPickerGridItemView>();
        check(tiles.size() >= 2, "the picker shows the camera roll's two items");
        std::vector<gfx::Rect> pictures;
        for (const auto& tile : tiles) {
            const auto& frame = static_cast<GridItemView&>(*tile).frameView();
            pictures.push_back(frame->convertRectToView(frame->bounds(), nullptr));
        }
        for (std::size_t i = 0; i < pictures.size(); ++i)
            for (std::size_t j = i + 1; j < pictures.size(); ++j)
                check(!gfx::intersects(pictures[i], pictures[j]), "the picker's tiles " + std::to_string(i) + " and " +
                                                                std::to_string(j) + " do not overlap");
    }
    tap("Select All");
    tap("Import");
    // The vault names them by date; they are found by their bytes.
    auto holdsCopyOf = [&](const std::string& original) {
        const std::string sum = md5(original);
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(library + "/Imports", error), end; !error && it != end;
             it.increment(error))
            if (it->is_regular_file() && md5(it->path().string()) == sum) return true;
        return false;
    };
    waitUntil("the camera roll's picture and video in the folder", [&] {
        return holdsCopyOf(cameraRoll + "/IMG_0001.jpg") && holdsCopyOf(cameraRoll + "/IMG_0002.mov");
    }, 60);
    // The damaged picture stays out, and the owner is told which and why.
    const std::string damaged = "\"IMG_0003.jpg\" was not imported: it is not a picture that can be shown.";
    waitFor(damaged, 30);
    waitForQuiet();
    step("damaged-told");
    tap("OK");
    waitGone(damaged);
    settle(2);
    // The picker closes by itself once its import is done: the phone's screen, the tablet's popover.
    waitGone("Select All");
    step("from-camera-roll");
    // A name longer than its tile ends in an ellipsis where it is cut, so the time that tells
    // one import from another is not silently lost: the name's ink runs to the label's far end.
    {
        const std::string prefix = "Video - ";
        ui::View::Ptr name;
        for (const auto& view : allShown<ui::Label>())
            if (static_cast<ui::Label&>(*view).text().starts_with(prefix)) name = view;
        check(name != nullptr, "the camera roll's video is listed by its date");
        const auto& label = static_cast<ui::Label&>(*name);
        check(gfx::measureText(label.text(), *label.font()).width > name->bounds().width(),
              "the date-named video's name is longer than its tile");
        // The phone strokes the grid up until the name lies clear of the toolbar.
        scrollUntilSeen(label.text());
        for (int stroke = 0; stroke < 4 && !pad() && !underFinger(find(label.text(), false)); ++stroke)
            swipe(Direction::Up, 100);
        waitForQuiet();
        const auto shot = screenshot();
        const gfx::Rect r = find(label.text()).screenRect();
        const double scale = shot->scale();
        const auto& bitmap = *shot->bitmap();
        const auto ground = bitmap.pixel(int((r.maxX() - 1) * scale), int((r.minY() + 1) * scale));
        bool inkAtEnd = false;
        for (double x = r.maxX() - 8; x < r.maxX() && !inkAtEnd; x += 0.5)
            for (double y = r.minY(); y < r.maxY() && !inkAtEnd; y += 0.5) {
                const auto p = bitmap.pixel(int(x * scale), int(y * scale));
                inkAtEnd = std::abs(p.r - ground.r) + std::abs(p.g - ground.g) + std::abs(p.b - ground.b) > 150;
            }
        check(inkAtEnd, "the cut name runs to its tile's edge, ending in an ellipsis, not cut at a word");
    }
    check(exists(cameraRoll + "/IMG_0001.jpg"), "the camera roll keeps its picture");
    seeCount("3 Pictures,7 Videos,2 Folders");
    step("counted-again");
}

} // namespace journeys
