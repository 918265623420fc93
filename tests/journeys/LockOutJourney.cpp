// Lock-outs: three wrong PINs close the vault with the wait it starts. Started again, the lock
// screen takes no code, the right one included, until the minute is over; then the right one
// opens the vault.
#include "journeys/Journey.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/Application.h"

namespace journeys {

JOURNEY(LockOut) {
    account("Ann", "1234");
    launch();
    auto pin = [&](const std::string& code) {
        for (char c : code) tap(std::string(1, c));
        settle(1.5);
    };
    for (const char* wrong : {"1111", "2222", "3333"}) pin(wrong);
    waitFor(fnd::localized("MaximumLogin") + " Try again in 1 minute.");
    step("locked-out");
    tap("OK");
    settle(1);
    check(ui::Application::sharedApplication().isTerminated(), "the application ends");

    restart();
    settle(5);
    pin("1234");
    waitFor("Try again in 1 minute.");
    step("still-locked");
    check(!sees("Photos"), "the right PIN does not open the vault while the lock-out lasts");
    tap("OK");

    // Once the minute is over the right PIN opens it.
    settle(60);
    pin("1234");
    waitFor("Photos");
    step("opened");
}

} // namespace journeys
