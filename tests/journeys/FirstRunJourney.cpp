// The first run: welcome, a new setup, the PIN given twice (a mismatch first), the remote lock's
// page, done, and the vault's root.
#include "journeys/Journey.h"

#include <iostream>

namespace journeys {

JOURNEY(FirstRun) {
    launch();
    step("welcome");
    tap("New Setup");
    tap("Next");
    settle(1);
    step("after-welcome");
    for (const auto& t : visibleTexts()) std::cout << "[" << t << "] ";
    std::cout << "\n" << viewTree();
}

} // namespace journeys
