// Resume: the vault opens again where it was left, the folder itself and not the one above it.
#include "journeys/Journey.h"

#include <filesystem>

namespace journeys {

JOURNEY(Resume) {
    auto ann = account("Ann", "1234");
    std::filesystem::create_directories(mediaFolder(ann->identifier()) + "/Trips/Day 1");
    launch();
    unlockWith("1234");
    waitFor("Trips");
    tap("Trips");
    waitFor("Day 1");
    tap("Day 1");
    waitFor(pad() ? "DAY 1" : "No Photos or Videos");
    step("left-in-day1");
    // The owner leaves the application, and later the system ends it.
    app().enterBackground();
    settle();
    restart();
    unlockWith("1234");
    settle(2);
    step("resumed");
    check(pad() ? sees("DAY 1") : sees("No Photos or Videos"), "the vault opens again in the folder it was left in");
    check(pad() || sees("Trips"), "its back button leads to the folder above");
}

} // namespace journeys
