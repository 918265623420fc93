// Restart: the process ends and starts again on the same sandbox; after the unlock the owner finds
// the same folders and items, the list view chosen before, and the folder last open.
#include "journeys/Journey.h"

#include <algorithm>
#include <filesystem>

namespace journeys {

JOURNEY(Restart) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    // The vault already holds a folder with a picture in it.
    std::filesystem::create_directories(library + "/Trips");
    const std::string picture = library + "/Trips/harbour.jpg";
    check(madeOnce("ffmpeg -loglevel error -y -f lavfi -i color=c=orange:s=96x64 -frames:v 1", picture),
          "ffmpeg made the picture");
    const std::string sum = md5(picture);

    launch();
    unlockWith("1234");
    waitFor("Trips");
    tap("Trips");
    waitFor("1 Picture");
    tap(pad() ? "crumb-list" : "toolbar-list");
    step("before");
    // What shows, less the stand-in pictures of thumbnails still being made.
    auto shown = [&] {
        auto texts = visibleTexts();
        std::erase_if(texts, [](const std::string& t) { return t.ends_with("-thumb"); });
        // In any order: the side bar's rows and the folder's sit at nearly the same heights.
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    const auto before = shown();

    // The owner leaves for the home screen; later the system ends the process.
    app().enterBackground();
    settle();
    restart();
    unlockWith("1234");
    waitFor("1 Picture");
    step("after");
    check(sees(pad() ? "TRIPS" : "Trips"), "the folder last open is open again");
    auto joined = [](const std::vector<std::string>& texts) {
        std::string line;
        for (const auto& t : texts) line += "[" + t + "] ";
        return line;
    };
    check(shown() == before, "the folder shows as it did, in the list view chosen before: was " + joined(before) +
                                 "; now " + joined(shown()));
    check(md5(library + "/Trips/harbour.jpg") == sum, "the stored picture is unchanged");
    // Up at the root the folders are all there.
    if (pad()) {
        tap("LOCAL");
        waitGone("TRIPS");
    } else {
        tap("Local");
        waitFor("Photos");
    }
    check(sees("Photos") && sees("Trips") && sees("Videos"), "the root holds the same folders");
    step("root");
}

} // namespace journeys
