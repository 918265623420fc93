// A folder someone else shares, on a member's device against the fake sync service: it arrives in
// the Shared area and opens with the add button of a contributor. While it is open, its owner
// makes the member View Only: the add button goes, and the empty folder no longer points at it.
// Then the owner removes the member, and the screen goes back to the Shared area, where the folder
// is no longer listed.
#include "journeys/Journey.h"
#include "support/MorwenthService.h"

#include "Platform/UIKit/Control.h"

namespace journeys {

JOURNEY(JoinedFolder) {
    testsupport::MorwenthService service;
    const std::string email = "ann@example.org";
    account("Ann", "1234");
    service.addFolder(email, "F1", "Trip");
    service.addFolder("bob@example.org", "F2", "Joint");
    service.addShare("F2", email, false, 3);

    launch();
    unlockWith("1234");
    waitFor("Photos");
    showArea("Shared");
    registerForSharing(service, email);
    waitFor("Trip", 40);
    check(service.acceptShare(email, "F2"), "the invitation accepted");
    waitFor("Joint", 60);
    step("joined");

    tap("Joint");
    waitFor("Shared by bob@example.org");
    const std::string add = pad() ? "crumb-add" : "toolbar-add";
    // The iPhone's toolbar shows the button only where adding is allowed; the iPad's bar keeps it,
    // turned off.
    const auto offersAdd = [&] {
        if (!sees(add)) return false;
        auto control = std::dynamic_pointer_cast<ui::Control>(find(add, false).view);
        return !control || control->isEnabled();
    };
    check(offersAdd(), "a contributor may add");
    step("contributor");

    service.changeSharePermission("F2", email, 1);
    waitUntil(
        "the add button gone with the rights", [&] { return !offersAdd(); }, 60);
    check(sees("Shared by bob@example.org"), "still in the folder");
    check(!sees("Add photos and videos with the + button."), "no + button to point at");
    step("view-only");

    service.removeShare("F2", email);
    waitGone("Shared by bob@example.org", 60);
    waitFor("Trip");
    waitForQuiet();
    check(!sees("Joint"), "the folder left the area");
    step("removed");
}

} // namespace journeys
