// Archives: a zip with a folder inside and a damaged one dropped into the file-sharing folder, taken
// in through the Add menu. The good one lands whole, byte for byte; the damaged one stays where it
// was, and the message names it and says why.
#include "journeys/Journey.h"
#include "support/Command.h"

#include <filesystem>
#include <fstream>

namespace journeys {

namespace {

using testsupport::runCommand;
using testsupport::shellQuote;

} // namespace

JOURNEY(Archives) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    const std::string source = root() + "/zip-source";
    std::filesystem::create_directories(source + "/Trip");
    std::filesystem::create_directories(documents());
    const std::string picture = source + "/Trip/beach.jpg";
    auto made = runCommand("ffmpeg -loglevel error -y -f lavfi -i color=c=teal:s=96x64 -frames:v 1 " +
                           shellQuote(picture));
    check(made.status == 0, "ffmpeg made the picture");
    made = runCommand("cd " + shellQuote(source) + " && zip -q -r " + shellQuote(documents() + "/holiday.zip") + " Trip");
    check(made.status == 0, "zip made the archive");
    std::ofstream(documents() + "/broken.zip", std::ios::binary) << "PK\x03\x04 only the start of an archive";

    launch();
    unlockWith("1234");
    waitFor("Photos");
    // Imports go into a folder: make one and open it.
    makeFolder(library, "Trips");
    openFolder("Trips");

    tap(pad() ? "crumb-add" : "toolbar-add");
    step("add-menu");
    tap("USB");
    const std::string refused =
        "\"broken.zip\" was left in the file-sharing folder: it is damaged or is not a zip archive.";
    waitFor(refused, 30);
    step("refused");
    check(exists(documents() + "/broken.zip"), "the damaged archive stays in the file-sharing folder");
    check(!exists(documents() + "/holiday.zip"), "the whole archive was taken in and removed");
    const std::string stored = findUnder(library + "/Trips", "beach.jpg");
    check(!stored.empty(), "the picture is in the vault");
    check(md5(stored) == md5(picture), "the stored picture equals the one zipped");
}

} // namespace journeys
