// The first run: welcome, a new setup, the PIN given twice (a mismatch first), the remote lock's
// page, done, and the vault's root.
#include "journeys/Journey.h"

namespace journeys {

JOURNEY(FirstRun) {
    launch();
    waitFor("New Setup");
    check(sees("iCloud Restore"), "the welcome offers a restore");
    step("welcome");
    tap("New Setup");
    tap("Next");
    settle(1);
    step("cloud");
    tap("Disable iCloud");
    tap("Next");
    settle(1);
    step("new-setup");
    tap("Next");
    settle(1);
    step("keypad");
    check(sees("Enter a New PIN"), "the keypad asks for a new PIN");
    auto pin = [&](const std::string& code) {
        for (char c : code) tap(std::string(1, c));
        settle(1.5);
    };
    pin("1234");
    step("confirm");
    check(sees("Enter the PIN Again"), "the keypad asks for the PIN again");
    pin("5678");
    step("mismatch");
    check(sees("Enter a New PIN"), "a mismatch starts the PIN over");
    pin("1234");
    pin("1234");
    step("remote-lock");
    check(sees("Enabled"), "the remote lock's page offers its switch");
    tap("Next");
    settle(1);
    step("moving-in");
    tap("Next");
    settle(1);
    step("done");
    check(sees("All Set"), "the setup ends on its last page");
    tap("Done");
    // The vault opens on its root: the library's folders.
    waitFor(pad() ? "LOCAL" : "Local");
    waitFor("Photos");
    check(sees("Videos"), "the root lists the library's folders");
    step("vault");
    check(security().accounts().size() == 1, "one account made");
}

} // namespace journeys
