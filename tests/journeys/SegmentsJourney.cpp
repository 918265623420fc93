// The iPhone root's segments: the shared area and back, the bars keep their buttons.
#include "journeys/Journey.h"

#include "Classes/Model/QNSettings.h"
#include "Platform/UIKit/NavigationBar.h"

#include <algorithm>

namespace journeys {

JOURNEY(Segments) {
    account("Ann", "1234");
    launch();
    unlockWith("1234");
    waitFor("Photos");
    if (pad()) return; // the iPad shows the areas in its side bar, not as segments
    const char* controls[] = {"bar-logout", "Edit", "toolbar-sort", "toolbar-list", "toolbar-add", "toolbar-settings"};
    for (const char* control : controls) check(sees(control), std::string("the root shows ") + control);
    step("local");
    // The bar's title reads "Local" too: the segment is the lower of the two.
    auto segment = [&](const std::string& name) {
        auto all = findAll(name);
        check(!all.empty(), "a segment named " + name);
        tap(*std::max_element(all.begin(), all.end(), [](const Element& a, const Element& b) {
            return a.screenRect().y() < b.screenRect().y();
        }));
    };
    // The bar's title names the segment shown: the bar's texts hold it.
    auto titled = [&](const std::string& title) {
        waitForQuiet();
        const auto bar = firstShown<ui::NavigationBar>();
        check(bar != nullptr, "a navigation bar");
        const auto texts = textsIn(Element{bar, bar->bounds(), "bar"});
        std::string all;
        for (const auto& t : texts) all += (all.empty() ? "" : ", ") + t;
        check(std::find(texts.begin(), texts.end(), title) != texts.end(),
              "the bar's title reads " + title + ", the bar shows: " + all);
    };
    const std::string local = QNSettings::sharedInstance().localLibraryName();
    titled(local);
    segment("Shared");
    waitFor("Email"); // the unregistered Shared area asks for an e-mail address
    titled("Shared");
    step("shared");
    segment("Stream");
    titled("Streaming");
    step("stream");
    segment("Local");
    waitFor("Photos");
    titled(local);
    step("local-again");
    std::string missing;
    for (const char* control : controls)
        if (!sees(control)) missing += std::string(missing.empty() ? "" : ", ") + control;
    check(missing.empty(), "back on Local, the root lost " + missing);
}

} // namespace journeys
