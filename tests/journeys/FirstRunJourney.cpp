// The first run: welcome, a new setup, the PIN given twice (a mismatch first), the remote lock's
// page, done, and the vault's root.
#include "journeys/Journey.h"

#include "Platform/UIKit/Window.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace journeys {

namespace {

// Pixels that differ between two upright screenshots outside a rectangle (screen points), below
// the top `skip` points.
int changedOutside(const gfx::Image::Ptr& a, const gfx::Image::Ptr& b, const gfx::Rect& inside, double skip) {
    const auto& x = *a->bitmap();
    const auto& y = *b->bitmap();
    const double s = a->scale();
    int changed = 0;
    for (int row = int(skip * s); row < std::min(x.height(), y.height()); ++row)
        for (int col = 0; col < std::min(x.width(), y.width()); ++col) {
            if (inside.contains({(col + 0.5) / s, (row + 0.5) / s})) continue;
            const auto p = x.pixel(col, row), q = y.pixel(col, row);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++changed;
        }
    return changed;
}

} // namespace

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
    if (pad()) {
        // The tablet's setup is a form sheet: the next page slides in on the sheet, and what lies
        // around the sheet stays as it was while it does.
        const Element next = reach("Next");
        ui::View::Ptr sheet = next.view;
        while (sheet->superview() && !dynamic_cast<ui::Window*>(sheet->superview().get())) sheet = sheet->superview();
        const gfx::Rect card = Element{sheet, sheet->bounds(), ""}.screenRect();
        const auto before = screenshot();
        screen().touchesDown({next.center()});
        clock.advance(0.05);
        screen().touchesUp();
        clock.advance(0.15);
        const auto midway = screenshot();
        step("sliding-in");
        // Below the status bar (its clock may turn over) and a point off the sheet's edges.
        const int spilled = changedOutside(before, midway, gfx::inset(card, -1, -1), 20);
        check(spilled == 0, std::to_string(spilled) + " pixels changed outside the sheet while its page slid in");
    } else {
        tap("Next");
    }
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
    if (pad()) {
        // The frame's first layout after the set-up is the one a turn and back comes to.
        const double first = find("LOCAL").screenRect().y();
        rotate(ui::DeviceOrientation::LandscapeLeft);
        rotate(ui::DeviceOrientation::Portrait);
        waitFor("LOCAL");
        step("turned-back");
        const double turned = find("LOCAL").screenRect().y();
        check(first == turned, "the trail sits at y " + std::to_string(first) + " after the set-up and at " +
                                   std::to_string(turned) + " after a turn");
    }
}

} // namespace journeys
