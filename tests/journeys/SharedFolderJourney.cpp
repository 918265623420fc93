// Working in a shared folder against the fake sync service: a photo of a vault folder goes to the
// shared folder "Trip" through its menu's Share › Morwenth and the folder picker; inside the shared folder
// the band opens the member list, a contact from the address book is invited, and the member's
// rights are changed and sent with Done. The service's log shows the adds, the invitation and the
// permission change, which the user's other devices fetch at their next change check.
#include "journeys/Journey.h"
#include "support/MorwenthService.h"

#include "Classes/TBSync/TBSyncManager.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Services/PeoplePicker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace journeys {

JOURNEY(SharedFolder) {
    testsupport::MorwenthService service;
    const std::string email = "ann@example.org";
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    std::filesystem::create_directories(library + "/Trips");
    for (const char* name : {"beach", "harbour"}) {
        check(madeOnce("ffmpeg -loglevel error -y -f lavfi -i testsrc=s=160x120 -frames:v 1",
                       library + "/Trips/" + name + ".jpg"),
              "ffmpeg made the picture");
    }
    // The address book: one contact with an address.
    std::ofstream(svc::PeoplePicker::contactsFile()) << "BEGIN:VCARD\nVERSION:3.0\nFN:Bob Stone\nEMAIL:bob@example.org\nEND:VCARD\n";
    service.addFolder(email, "F1", "Trip");

    launch();
    unlockWith("1234");
    waitFor("Photos");
    showArea("Shared");
    registerForSharing(service, email);
    waitFor("Trip", 40);
    step("shared-area");

    // A photo of the vault folder goes to the shared folder from its menu.
    auto toVaultFolder = [&] {
        if (pad()) {
            tap("crumb-sidebar");
            auto rows = findAll("Trips");
            check(!rows.empty(), "the side bar lists the vault folder");
            tap(*std::min_element(rows.begin(), rows.end(), [](const Element& a, const Element& b) {
                return a.center().x < b.center().x;
            }));
        } else {
            showArea("Local");
            openFolder("Trips");
        }
    };
    toVaultFolder();
    tap(pad() ? "crumb-list" : "toolbar-list");
    waitFor("beach");
    longPress("beach");
    tap("Share");
    tap(fnd::localized("Morwenth"));
    waitFor("Select Folder");
    step("picker");
    tap("Trip");
    tap("Share");
    waitGone("Select Folder", 30);
    waitUntil("the add at the service", [&] {
        const auto applied = service.appliedEntries(email);
        return std::any_of(applied.begin(), applied.end(),
                           [](const std::string& e) { return e.find("\"add\"") != std::string::npos; });
    }, 60);

    // In the shared folder: the band, the member list, an invitation and a change of rights. The
    // iPhone's areas show on the root list, back from the vault folder.
    if (!pad()) tap("Local");
    showArea("Shared");
    tap("Trip");
    waitFor("This folder is not being shared");
    step("shared-folder");
    // The member list is installed whenever the engine's copy changes; a list installed under a
    // finger takes the tap with the rows it replaces, so each tap below waits for the list it
    // acts on.
    struct Lists {
        int arrived = 0;
        Lists() {
            fnd::NotificationCenter::defaultCenter().addObserver(
                this, kTBSyncManagerFolderSharesUpdated, nullptr, [this](const fnd::Notification&) { ++arrived; });
        }
        ~Lists() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }
    } lists;
    const auto sent = [&](const std::string& command) {
        const auto applied = service.appliedEntries(email);
        return std::any_of(applied.begin(), applied.end(),
                           [&](const std::string& e) { return e.find("\"" + command + "\"") != std::string::npos; });
    };
    // The screen asks the service for the list unless the engine fetches one after its next push.
    const bool asks = !TBSyncManager::sharedInstance().sharesNeedRefresh();
    tap("This folder is not being shared");
    waitFor("Subscribers");
    waitUntil("the member list from the service", [&] { return !asks || lists.arrived > 0; }, 20);
    tap("Add People...");
    tap("Name or address");
    typeText("bob");
    waitFor("bob@example.org");
    step("people-picker");
    tap("bob@example.org");
    tap("Done");
    waitFor("Invited");
    step("invited");
    // The invitation goes out with the engine's next push, and the list comes back after it.
    const int invited = lists.arrived;
    waitUntil("the invitation at the service", [&] { return sent("shareinvite") && lists.arrived > invited; }, 60);
    waitFor("Invited");
    tap("bob@example.org");
    waitFor("Permissions");
    tap("Contributor");
    waitFor("User can only add files to the folder");
    step("member");
    tap("Done");
    waitFor("Subscribers");
    waitUntil("the rights at the service", [&] { return sent("sharepermission"); }, 60);
    tap("Done");
    waitFor("Shared with bob@example.org");
    step("band-shared");

    // Selected in the vault folder and sent the same way: once they are in, the selection ends.
    if (!pad()) tap(fnd::localized("Shared"));
    toVaultFolder();
    waitFor("beach");
    const std::string edit = pad() ? "EDIT" : "Edit", done = pad() ? "DONE" : "Done";
    tap(edit);
    waitFor(done);
    pickRow("beach");
    check(count("list-tag-on") == 1, "the photo picked");
    tap("Share");
    tap(fnd::localized("Morwenth"));
    waitFor("Select Folder");
    tap("Trip");
    tap("Share");
    waitGone("Select Folder", 30);
    waitForQuiet();
    step("selection-shared");
    // The marks are gone and the button offers editing again (the service's "Done" may still
    // show, the message that the items went).
    check(sees(edit) && count("list-tag-on") + count("list-tag-off") == 0,
          "the selection ended once the items were sent");
}

} // namespace journeys
