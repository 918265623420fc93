// The service's prompts as a person meets them: once registered, the device registers its push
// token with the fake sync service and listens in this machine's push spool. A folder another user
// shares with Ann arrives as "Folder Shared"; Accept joins it, and it shows in her Shared area. A
// new device asking to join her account arrives as "New Device"; Allow lets it in.
#include "journeys/Journey.h"
#include "support/MorwenthService.h"
#include "support/TempDir.h"

#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Environment.h"

#include <cstdlib>

namespace journeys {

JOURNEY(PushPrompts) {
    // The spool of this journey alone, given back however the journey ends.
    struct Spool {
        testsupport::TempDir dir;
        Spool() { fnd::environment::set("TAMBLOR_PUSH_SPOOL", dir.file("push")); }
        ~Spool() {
            ui::Application::sharedApplication().setPushChannelEnabled(false);
            fnd::environment::unset("TAMBLOR_PUSH_SPOOL");
        }
    } spool;
    testsupport::MorwenthService service;
    service.setPushDelivery(
        [](const testsupport::MorwenthService::Push& push) { testsupport::MorwenthService::deliverThroughSpool(push); });
    const std::string email = "ann@example.org";
    account("Ann", "1234");
    service.addFolder("bob@example.org", "F2", "Joint");

    launch();
    app().setPushChannelEnabled(true); // as the program's start does
    unlockWith("1234");
    waitFor("Photos");
    showArea("Shared");
    registerForSharing(service, email);
    const std::string device = DeviceUDID::uniqueGlobalDeviceIdentifier().value_or("");
    waitUntil(
        "the device's push token at the service", [&] { return !service.pushToken(device).empty(); }, 30);

    service.inviteToShare("F2", email);
    waitFor("Folder Shared");
    check(sees("bob@example.org shared \"Joint\" with you"), "the service's words");
    waitForQuiet();
    step("folder-shared");
    tap("Accept");
    waitGone("Folder Shared");
    waitFor("Joint", 60);
    step("joined");

    service.requestRegistration(email, "TABLET-2", "Ann's tablet");
    waitFor("New Device");
    check(sees("\"Ann's tablet\" asks to join your account"), "the service's words");
    waitForQuiet();
    step("new-device");
    tap("Allow");
    waitUntil(
        "the new device let in", [&] { return service.registrationStatus(email, "TABLET-2") == "REGISTERED"; }, 30);
}

} // namespace journeys
