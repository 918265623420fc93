#pragma once
// A settings screen built by the test: loadSections runs the test's builder, and the screen is
// shown in a navigation controller as a window's root, on the manual clock.

#include "External/libraries/HXUI/Settings/SettingsViewController.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/Window.h"
#include "support/UIKitFixture.h"

#include <functional>

namespace settingstest {

class BuiltScreen : public SettingsViewController {
public:
    std::function<Sections()> build;
    int loads = 0;

    void loadSections() override {
        SettingsViewController::loadSections();
        ++loads;
        if (build) setSections(build());
    }
};

class SettingsScreenTest : public testsupport::InterfaceTest {
protected:
    ~SettingsScreenTest() override { fnd::RunLoop::resetForTesting(); }

    // Shows the screen at the root of a navigation stack in a new key window.
    std::shared_ptr<ui::NavigationController> show(const std::shared_ptr<SettingsViewController>& screen) {
        window = makeWindow();
        nav = ui::NavigationController::withRootViewController(screen);
        window->setRootViewController(nav);
        settle();
        return nav;
    }
    // Runs the main loop's due work and lets animations end.
    void settle() {
        fnd::RunLoop::main().runPending();
        clock.advance(1);
        fnd::RunLoop::main().runPending();
        if (window) window->layoutIfNeeded();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
};

} // namespace settingstest
