// The iPad's side bar: the frame's first portrait layout sits where every later one does, and the
// side bar laid over the pane in portrait closes once a folder is chosen in it.
#include "journeys/Journey.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace journeys {

JOURNEY(SideBar) {
    if (!pad()) GTEST_SKIP() << "the side bar is the iPad's";
    auto ann = account("Ann", "1234");
    std::filesystem::create_directories(mediaFolder(ann->identifier()) + "/Trips");
    launch();
    unlockWith("1234");
    waitFor("LOCAL");
    waitFor("Trips");
    step("first-layout");
    const gfx::Rect first = find("LOCAL").screenRect();
    rotate(ui::DeviceOrientation::LandscapeLeft);
    rotate(ui::DeviceOrientation::Portrait);
    waitFor("LOCAL");
    step("turned-back");
    const gfx::Rect turned = find("LOCAL").screenRect();
    std::ostringstream where;
    where << "the trail sits at y " << first.y() << " before any turn and at " << turned.y() << " after";
    check(first.y() == turned.y(), where.str());

    // The last crumb lays the side bar over the pane; choosing a folder there closes it.
    tap("LOCAL");
    waitForQuiet();
    step("overlay");
    auto rows = findAll("Trips");
    check(!rows.empty(), "the side bar lists the folder");
    tap(*std::min_element(rows.begin(), rows.end(),
                          [](const Element& a, const Element& b) { return a.center().x < b.center().x; }));
    waitFor("TRIPS");
    waitForQuiet();
    step("chosen");
    // Closed, the side bar's rows are out of sight or under the pane, beyond a finger's reach.
    const auto left = findAll("Videos");
    check(std::none_of(left.begin(), left.end(), [](const Element& e) { return underFinger(e); }),
          "the side bar closed once a folder was chosen in it");
}

} // namespace journeys
