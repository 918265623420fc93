// The Shared area and its settings against the fake sync service: an e-mail typed into the empty
// area registers the device, the confirmation step shows until the service confirms it, then the
// shared folder arrives with the usage footer, whose panel opens and closes. In Settings › Morwenth
// the Push switch and the photo quality change; leaving the screen sends them once, and opening it
// again shows them kept.
#include "journeys/Journey.h"
#include "support/MorwenthService.h"

#include "Classes/Browsing/QuotaFooterView.h"
#include "Classes/Sync/TBSyncEmptyMessageView.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/Switch.h"
#include "Platform/UIKit/TextField.h"

#include <algorithm>

namespace journeys {

JOURNEY(SharedArea) {
    testsupport::MorwenthService service;
    const std::string email = "ann@example.org";
    const std::string device = DeviceUDID::uniqueGlobalDeviceIdentifier().value_or("");
    account("Ann", "1234");
    launch();
    unlockWith("1234");
    waitFor("Photos");

    // The iPhone shows the areas as segments under the bar, the iPad in its side bar.
    if (pad()) {
        tap("crumb-sidebar");
        tap("Shared");
    } else {
        auto all = findAll("Shared");
        check(!all.empty(), "a Shared segment");
        tap(*std::max_element(all.begin(), all.end(), [](const Element& a, const Element& b) {
            return a.screenRect().y() < b.screenRect().y();
        }));
    }
    const std::string intro = "Morwenth lets you privately and securely share your media with anyone.\n\n"
                              "Simply enter your email to get started.";
    waitFor(intro);
    check(!sees("Register"), "Register waits for the keyboard");
    step("empty");

    tap("Email");
    waitFor("Register");
    typeText(email);
    step("typing");
    tap("Register");
    const std::string confirm = "A confirmation email has been sent.\n\n"
                                "Please check your email and confirm to complete registration.";
    waitFor(confirm);
    check(!sees("Register"), "the keyboard went down with Register");
    step("confirmation");

    // The service has a folder and usage for the user; the confirmation lets the device in.
    service.addFolder(email, "F1", "Trip");
    service.setQuota(email, 45, 100, 30, 15);
    // The screen says so as the request goes out; the service confirms once it has arrived.
    bool confirmed = false;
    waitUntil("the registration waits at the service", [&] {
        confirmed = confirmed || service.confirmRegistration(email, device);
        return confirmed;
    });
    waitFor("Trip", 40);
    waitFor("45% Of Quota Used", 20);
    check(sees(email), "the footer names the account");
    step("folders");

    tap("45% Of Quota Used");
    waitFor("Morwenth Usage");
    step("usage-panel");
    // The iPhone's sheet closes with Done; the iPad's popover, as popovers do, with a tap beside it.
    if (pad())
        tapAt({700, 950});
    else
        tap("Done");
    waitGone("Morwenth Usage");

    // Settings › Morwenth.
    auto openSyncSettings = [&] {
        openSettingsRow(fnd::localized("Morwenth"));
        waitFor("Folder Notifications");
    };
    openSyncSettings();
    check(sees(email), "the account row shows the address");
    step("sync-settings");
    const auto before = service.requests().size();
    // The switch on the "Push" row: the table keeps its cells in no set order, so the first
    // switch found may be the e-mail one.
    auto pushSwitch = [&] {
        const auto row = find("Push", false).screenRect();
        for (const auto& view : allShown<ui::Switch>()) {
            Element element{view, view->bounds(), "Push"};
            const double middle = element.screenRect().midY();
            if (middle >= row.minY() - row.height() && middle <= row.maxY() + row.height()) return element;
        }
        fail("no switch on the Push row");
    };
    check(std::static_pointer_cast<ui::Switch>(pushSwitch().view)->isOn(), "Push starts on, as the service says");
    // The device list comes in and the rows are built again: the switch is touched after that.
    waitGone("Loading");
    waitForQuiet();
    tap(pushSwitch());
    check(!std::static_pointer_cast<ui::Switch>(pushSwitch().view)->isOn(), "Push turned off");
    for (int i = 0; i < 4 && !sees("Photo"); ++i) swipe(Direction::Up, 150);
    tap("Photo");
    tap("High");
    tap(fnd::localized("Morwenth")); // the list's back button
    waitFor("Upload Quality", 5);
    step("sync-settings-changed");
    // Back out of the screen: the change goes once as the screen leaves.
    tap("Settings");
    // Sent once: one of each of the four commands reaches the service (a post the service refuses
    // because it has moved on is sent again after the engine catches up, and counts once).
    const auto sent = [&](const std::string& command) {
        const auto applied = service.appliedEntries(email);
        return std::count_if(applied.begin(), applied.end(),
                             [&](const std::string& e) { return e.find(command) != std::string::npos; });
    };
    waitUntil("the settings sent", [&] { return sent("photouploadquality") >= 1; }, 20);
    settle(10);
    for (const char* command : {"photouploadquality", "videouploadquality", "pushnotifications", "emailnotifications"})
        check(sent(command) == 1, std::string("one ") + command + " at the service");
    check(service.requests().size() > before, "the service heard from the device");

    tap(fnd::localized("Morwenth"));
    waitFor("Folder Notifications");
    check(!std::static_pointer_cast<ui::Switch>(pushSwitch().view)->isOn(), "Push kept off");
    for (int i = 0; i < 4 && !sees("Photo"); ++i) swipe(Direction::Up, 150);
    check(sees("High"), "the photo quality kept at High");
    step("sync-settings-kept");
}

} // namespace journeys
