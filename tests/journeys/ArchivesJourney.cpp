// Archives: a zip with a folder inside, a damaged one, one with a damaged list of contents and one
// with a hostile entry name dropped into the file-sharing folder, taken in through the Add menu. The
// good one lands whole, byte for byte; the others stay where they were, and the message names
// each and says why.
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
    check(madeOnce("ffmpeg -loglevel error -y -f lavfi -i color=c=teal:s=96x64 -frames:v 1", picture),
          "ffmpeg made the picture");
    auto made = runCommand("cd " + shellQuote(source) + " && zip -q -r " + shellQuote(documents() + "/holiday.zip") + " Trip");
    check(made.status == 0, "zip made the archive");
    std::ofstream(documents() + "/broken.zip", std::ios::binary) << "PK\x03\x04 only the start of an archive";
    // Two more that must stay: one whose list of contents is damaged (a header's signature), and
    // one with a name that, cut at its NUL, would climb out of the vault.
    const std::string script = R"(
import sys, zipfile
picture, folder = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(folder + '/damaged.zip', 'w') as z:
    for name in ('one.jpg', 'two.jpg', 'three.jpg'): z.write(picture, name)
raw = bytearray(open(folder + '/damaged.zip', 'rb').read())
second = raw.find(b'PK\1\2', raw.find(b'PK\1\2') + 1)
raw[second + 3] = 3
open(folder + '/damaged.zip', 'wb').write(raw)
with zipfile.ZipFile(folder + '/hostile.zip', 'w') as z:
    z.write(picture, 'harbour.jpg')
    z.writestr('..\1x/escaped.jpg', b'not for the vault')
raw = open(folder + '/hostile.zip', 'rb').read().replace(b'..\1x/', b'..\0x/')
open(folder + '/hostile.zip', 'wb').write(raw)
)";
    std::ofstream(root() + "/make-archives.py") << script;
    made = runCommand(std::string(testsupport::python3()) + " " + shellQuote(root() + "/make-archives.py") + " " + shellQuote(picture) +
                      " " + shellQuote(documents()));
    check(made.status == 0, "python made the damaged and the hostile archive");
    const std::string damagedBytes = md5(documents() + "/damaged.zip"),
                      hostileBytes = md5(documents() + "/hostile.zip");

    launch();
    unlockWith("1234");
    waitFor("Photos");
    // Imports go into a folder: make one and open it.
    makeFolder(library, "Trips");
    openFolder("Trips");

    tap(pad() ? "crumb-add" : "toolbar-add");
    step("add-menu");
    tap("USB");
    // One message for the run, a line for each archive that stayed, naming it and saying why.
    const std::string refused =
        "\"broken.zip\" was left in the file-sharing folder: it is damaged or is not a zip archive.\n"
        "\"damaged.zip\" was left in the file-sharing folder: it is damaged (its list of contents "
        "does not hold together).\n"
        "\"hostile.zip\" was left in the file-sharing folder: the entry \"..?x/escaped.jpg\" has a "
        "name that is not allowed.";
    waitFor(refused, 30);
    waitForQuiet(); // the alert has come in whole
    step("refused");
    check(exists(documents() + "/broken.zip"), "the damaged archive stays in the file-sharing folder");
    check(md5(documents() + "/damaged.zip") == damagedBytes,
          "the archive with a damaged list stays as it was");
    check(md5(documents() + "/hostile.zip") == hostileBytes,
          "the archive with a hostile name stays as it was");
    check(findUnder(root(), "escaped.jpg").empty(), "nothing was written under the hostile name");
    check(findUnder(library + "/Trips", "one.jpg").empty(), "nothing of the damaged archive came in");
    const std::string harbour = findUnder(library + "/Trips", "harbour.jpg");
    check(!harbour.empty() && md5(harbour) == md5(picture), "the hostile archive's good entry came in whole");
    check(!exists(documents() + "/holiday.zip"), "the whole archive was taken in and removed");
    const std::string stored = findUnder(library + "/Trips", "beach.jpg");
    check(!stored.empty(), "the picture is in the vault");
    check(md5(stored) == md5(picture), "the stored picture equals the one zipped");
}

} // namespace journeys
