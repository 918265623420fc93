#pragma once
// Security settings screens under test: a fresh sandbox with settings and accounts, a fresh
// interface on the manual clock, and the screen shown at the root of a navigation stack. Usage
// events reach a messaging service played by a loopback server, so a test can read which ones a
// screen reported.

#include "Classes/support/AccountsFixture.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/StatusBar.h"
#include "Platform/UIKit/Window.h"
#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/UIKitFixture.h"
#include "support/UsageEventRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace securitytest {

// Taps the alert's button with that title, as the owner would; false when it has none.
inline bool pressAlertButton(ui::View& view, const std::string& title) {
    if (auto button = dynamic_cast<ui::Button*>(&view); button && button->currentTitle() == title) {
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        return true;
    }
    for (const auto& child : view.subviews())
        if (pressAlertButton(*child, title)) return true;
    return false;
}

class SecurityScreenTest : public testsupport::AccountsFixture {
protected:
    SecurityScreenTest() {
        testsupport::resetInterface();
        fnd::environment::set("TAMBLOR_INFO_RMServiceHost", recorder.host());
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
        Relaymark::resetForTesting();
        Relaymark::sharedInstance().launchedWithAppCode(std::string("0123456789abcdef0123456789abcdef"));
    }
    ~SecurityScreenTest() override {
        window.reset();
        nav.reset();
        Relaymark::resetForTesting();
        fnd::Reachability::resetForTesting();
        fnd::environment::unset("TAMBLOR_INFO_RMServiceHost");
        HXThemeManager::resetForTesting();
        HXThemeBundle::resetForTesting();
        HXAppearance::resetForTesting();
        testsupport::resetInterface();
        fnd::RunLoop::resetForTesting();
    }

    // Shows the screen at the root of a navigation stack in a new key window.
    void show(const std::shared_ptr<ui::ViewController>& screen) {
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
        nav = ui::NavigationController::withRootViewController(screen);
        window->setRootViewController(nav);
        settle();
    }
    // Runs the main loop's due work and lets animations end.
    void settle() {
        fnd::RunLoop::main().runPending();
        clock.advance(1);
        fnd::RunLoop::main().runPending();
        if (window) window->layoutIfNeeded();
    }
    // Waits for the messaging service to hear of the event, a second of the clock at a time (its
    // queue paces itself on the clock).
    bool eventArrives(const std::string& name) {
        for (int step = 0; step < 60; ++step) {
            if (fnd::RunLoop::main().runUntil([&] { return recorder.received(name); }, 0.1)) return true;
            clock.advance(1);
        }
        // The clock has given it a minute; the rest is the machine's own time, however slow.
        return testsupport::turnMainLoopUntil([&] { return recorder.received(name); });
    }

    // Each frame with its theme (the iPhone frame with the phone theme, the iPad frame with the
    // tablet theme) on a fresh interface; `shoot` builds the screen and names the picture's
    // subject.
    template <class F> void forEachFrame(F shoot) {
        for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
            const bool pad = idiom == fnd::InterfaceIdiom::Pad;
            SCOPED_TRACE(pad ? "ipad" : "iphone");
            beforeFrame();
            window.reset();
            nav.reset();
            testsupport::resetInterface();
            HXThemeManager::resetForTesting();
            HXThemeBundle::resetForTesting();
            HXAppearance::resetForTesting();
            fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
            ASSERT_TRUE(HXThemeManager::defaultManager().loadThemeForIdentifier(pad ? "aluminium" : "default-iphone", "ui"));
            auto& theme = *HXThemeManager::defaultManager().currentTheme();
            ui::Application::sharedApplication().setStatusBarStyle(
                static_cast<ui::StatusBarStyle>(theme.intForConstant("StatusBarStyle")));
            shoot(theme, pad, std::string(pad ? "-ipad" : "-iphone"));
        }
    }
    // What a test lets go of before the next frame's interface is made.
    virtual void beforeFrame() {}

    testsupport::ManualClock clock;
    testsupport::UsageEventRecorder recorder;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
};

} // namespace securitytest
