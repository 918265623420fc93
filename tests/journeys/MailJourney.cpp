// Mail: a picture shared by e-mail from its menu. The device has a mail account (its outbox); the
// owner types the address, the subject and a few lines of text into the mail sheet and sends it:
// the outbox holds one message to that address, with that subject, that text as its body and the
// picture attached byte for byte.
#include "journeys/Journey.h"

#include "Classes/Browsing/GridPhotoCell.h"
#include "Platform/Services/MailComposer.h"
#include "Platform/UIKit/TextView.h"
#include "support/Command.h"

#include <filesystem>
#include <fstream>

namespace journeys {

JOURNEY(Mail) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    std::filesystem::create_directories(library + "/Trips");
    check(madeOnce("ffmpeg -loglevel error -y -f lavfi -i color=c=teal:s=320x240 -frames:v 1", library + "/Trips/beach.png"),
          "ffmpeg made the picture");
    // A phone with a mail account: its mail goes to the outbox.
    std::filesystem::create_directories(svc::MailComposer::outboxDirectory());

    launch();
    unlockWith("1234");
    waitFor("Trips");
    openFolder("Trips");
    const auto photo = waitForShown<GridPhotoCell>("the picture");
    settle(2);
    const auto at = photo.center();
    waitForQuiet();
    screen().touchesDown({at});
    for (int i = 0; i < 24; ++i) clock.advance(0.05);
    screen().touchesUp();
    settle();
    tap("Share");
    tap("Email");
    waitFor("Subject:");
    step("sheet");
    tap("To:");
    typeText("ann@example.org");
    tap("Subject:");
    typeText("The beach");
    // Below the header, the body takes its own typing.
    tap(waitForShown<ui::TextView>("the mail's body"));
    typeText("Sand all day.\nBack on Sunday");
    step("typed");
    check(sees("ann@example.org") && sees("The beach"), "the sheet shows what was typed");
    tap("Send");
    waitGone("Subject:");
    step("sent");

    std::vector<std::filesystem::path> sent;
    for (const auto& entry : std::filesystem::directory_iterator(svc::MailComposer::outboxDirectory()))
        if (entry.path().extension() == ".eml") sent.push_back(entry.path());
    check(sent.size() == 1, "one message in the outbox");
    // What a mail program reads of it.
    const std::string reader = root() + "/read.py";
    std::ofstream(reader) << "import email, email.policy, sys, hashlib\n"
                             "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n"
                             "print(m['To']); print(m['Subject'])\n"
                             "print(m.get_body(preferencelist=('plain',)).get_content().strip())\n"
                             "for part in m.iter_attachments():\n"
                             "    print(part.get_filename(), hashlib.md5(part.get_content()).hexdigest())\n";
    const auto read = testsupport::runCommand(std::string(testsupport::python3()) + " " + testsupport::shellQuote(reader) + " " +
                                              testsupport::shellQuote(sent.front().string()));
    check(read.status == 0, "python reads the message: " + read.output);
    check(read.output == "ann@example.org\nThe beach\nSand all day.\nBack on Sunday\nbeach.png " +
                             md5(library + "/Trips/beach.png") + "\n",
          "the message holds what was typed, each in its place, and the picture: " + read.output);
}

} // namespace journeys
