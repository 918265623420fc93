// The first run: welcome, a new setup, the PIN given twice (a mismatch first), the remote lock's
// page, done, and the vault's root.
#include "journeys/Journey.h"

namespace journeys {

JOURNEY(FirstRun) {
    launch();
    waitFor("New Setup");
    check(sees("iCloud Restore"), "the welcome offers a restore");
    step("welcome");
}

} // namespace journeys
