// The Shared area and its settings against the fake sync service: an e-mail typed into the empty
// area registers the device, the confirmation step shows until the service confirms it, then the
// shared folder arrives with the usage footer, whose panel opens and closes. In Settings › Morwenth
// the Push switch and the photo quality change; leaving the screen sends them once, and opening it
// again shows them kept.
#include "journeys/Journey.h"
#include "support/MorwenthService.h"

#include "Classes/Browsing/QuotaFooterView.h"
#include "Classes/Browsing/TBSyncEmptyMessageView.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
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
    check(service.confirmRegistration(email, device), "the registration waits at the service");
    waitFor("Trip", 40);
    waitFor("45% Of Quota Used", 20);
    check(sees(email), "the footer names the account");
    step("folders");

    tap("45% Of Quota Used");
    waitFor("Morwenth Usage");
    step("usage-panel");
    tap("Done");
    waitGone("Morwenth Usage");

    // Settings › Morwenth.
    auto openSyncSettings = [&] {
        if (pad()) {
            if (!sees("sidebar-settings")) tap("crumb-sidebar");
            tap("sidebar-settings");
        } else {
            tap("toolbar-settings");
        }
        waitFor("Add Account");
        for (int i = 0; i < 6 && !sees("Morwenth"); ++i) swipe(Direction::Up, 250);
        tap("Morwenth");
        waitFor("Folder Notifications");
    };
    openSyncSettings();
    check(sees(email), "the account row shows the address");
    step("sync-settings");
    const auto before = service.requests().size();
    auto pushSwitch = [&] {
        auto switches = allShown<ui::Switch>();
        check(!switches.empty(), "the Push switch shows");
        return Element{switches.front(), switches.front()->bounds(), "Push"};
    };
    check(std::static_pointer_cast<ui::Switch>(pushSwitch().view)->isOn(), "Push starts on, as the service says");
    tap(pushSwitch());
    for (int i = 0; i < 4 && !sees("Photo"); ++i) swipe(Direction::Up, 150);
    tap("Photo");
    tap("High");
    waitFor("Upload Quality", 5);
    step("sync-settings-changed");
    // Back out of the screen: the change goes once as the screen leaves.
    tap("Settings");
    auto posts = [&] {
        int n = 0;
        const auto all = service.requests();
        for (std::size_t i = before; i < all.size(); ++i) n += all[i].target.find("/transaction") != std::string::npos;
        return n;
    };
    waitUntil("the settings sent", [&] { return posts() >= 1; }, 20);
    settle(10);
    check(posts() == 1, "one post of the settings");
    const auto applied = service.appliedEntries(email);
    const auto has = [&](const std::string& text) {
        return std::any_of(applied.begin(), applied.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; });
    };
    check(has("photouploadquality") && has("pushnotifications"), "the service took the settings");

    tap("Morwenth");
    waitFor("Folder Notifications");
    check(!std::static_pointer_cast<ui::Switch>(pushSwitch().view)->isOn(), "Push kept off");
    check(sees("High"), "the photo quality kept at High");
    step("sync-settings-kept");
}

} // namespace journeys
