#pragma once
// The application as the process starts it: a fresh sandbox with the test's accounts, a fresh
// interface on the manual clock, the delegate launched by the shared application. Usage events go
// to a messaging service played by a loopback server, so a test can see which ones were reported.

#include "Classes/Frame/OstrelAppDelegate.h"
#include "Classes/Keypads/Login/LoginViewController.h"
#include "Classes/Keypads/Shared/QNSecurityTypeViewController.h"
#include "Classes/LayeredNavigationController/QNBaseViewController.h"
#include "Classes/Model/AutoLockManager.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "Classes/support/AccountsFixture.h"
#include "External/Pellomar/PellomarData/ConvertManager.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Button.h"
#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/ManualClock.h"
#include "support/StreamingFinding.h"
#include "support/UIKitFixture.h"
#include "support/UsageEventRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace frametest {

inline void resetServices() {
    fnd::RunLoop::main().runPending();
    AutoLockManager::resetForTesting();
    HXThemeManager::resetForTesting();
    HXThemeBundle::resetForTesting();
    HXAppearance::resetForTesting();
    ActivityMessage::resetForTesting();
    InterfaceEngine::resetForTesting();
    ConvertManager::resetForTesting();
    Settings::resetForTesting();
    TBSyncManager::resetForTesting();
    DeviceIdleTimer::resetForTesting();
    av::AudioSession::resetForTesting();
    Relaymark::resetForTesting();
    testsupport::resetInterface();
}

// How much of a screenshot differs from its corner pixel (sampled every 7 pixels): a blank screen
// is near 0.
inline double variety(const gfx::Image::Ptr& shot) {
    if (!shot) return 0;
    const auto& bitmap = *shot->bitmap();
    const auto corner = bitmap.pixel(0, bitmap.height() - 1);
    int differing = 0, total = 0;
    for (int y = 0; y < bitmap.height(); y += 7)
        for (int x = 0; x < bitmap.width(); x += 7, ++total) {
            const auto p = bitmap.pixel(x, y);
            if (std::abs(p.r - corner.r) + std::abs(p.g - corner.g) + std::abs(p.b - corner.b) > 60) ++differing;
        }
    return total ? double(differing) / total : 0;
}

class AppDelegateTest : public testsupport::AccountsFixture {
    // Before everything the application makes: its streaming client finds only the test's servers.
    testsupport::PrivateStreamingFinding streamingFinding_;

protected:
    AppDelegateTest() {
        fnd::environment::set("TAMBLOR_INFO_RMServiceHost", recorder.host());
        fnd::Reachability::setOverrideStatus(fnd::Reachability::Status::ReachableViaWiFi);
        resetServices();
    }
    ~AppDelegateTest() override {
        quit();
        resetServices();
        fnd::Reachability::resetForTesting();
        fnd::environment::unset("TAMBLOR_INFO_RMServiceHost");
    }

    // The process starts: the delegate is made and the application launches and becomes active.
    void launch() {
        delegate = std::make_shared<OstrelAppDelegate>();
        app().setDelegate(delegate);
        app().launch();
    }
    // The process ends: what the delegate built goes with it.
    void quit() {
        if (!delegate) return;
        fnd::RunLoop::main().runPending();
        // An alert keeps itself until answered.
        for (auto alert = MessageAlert::lastAlert(); alert && alert->isVisible(); alert = MessageAlert::lastAlert())
            alert->dismissWithClickedButtonIndex(0, false);
        app().setDelegate(std::weak_ptr<ui::ApplicationDelegate>());
        if (auto window = delegate->window()) window->setHidden(true);
        delegate.reset();
        fnd::RunLoop::main().runPending();
    }

    // Quits and starts again from nothing: the services reset and no accounts; the test then makes
    // what the next launch should find.
    void startOver() {
        quit();
        resetServices();
        security().setAccounts({});
        security().setCurrentAccount(nullptr);
    }

    static ui::Application& app() { return ui::Application::sharedApplication(); }
    LoginViewController& lock() { return *delegate->loginViewController(); }

    // An account with a four-digit PIN; `shown` puts it on the lock screen's chooser.
    std::shared_ptr<QNAccount> account(const std::string& name, const std::string& pin, bool shown = false,
                                       std::int32_t type = QNAccount::AccountTypeAdministrator) {
        auto a = addAccount(name);
        a->setAccountType(type);
        a->setSecurityType(QNAccount::SecurityTypePin);
        a->setPin(pin);
        a->setPinEnabled(true);
        a->setShowOnAccountSelection(shown);
        return a;
    }

    // Types the code on the lock's entry screen and lets the unlock and the flip run.
    void unlockWith(const std::string& code) {
        auto entry = std::dynamic_pointer_cast<QNSecurityTypeViewController>(lock().keypadViewController());
        ASSERT_TRUE(entry) << "no entry screen";
        clock.advance(0.5);
        for (char c : code) entry->keyEntered(std::string(1, c));
        settle(3);
    }

    // Lets delayed work and animations run for that long.
    void settle(double seconds = 1) {
        for (double t = 0; t < seconds; t += 0.05) clock.advance(0.05);
        fnd::RunLoop::main().runPending();
    }

    // Taps the visible alert's button with that title, as the owner would; false without one.
    static bool pressAlert(const std::string& buttonTitle) {
        auto alert = MessageAlert::lastAlert();
        return alert && alert->isVisible() && pressButton(*alert, buttonTitle);
    }
    static bool pressButton(ui::View& view, const std::string& title) {
        if (auto button = dynamic_cast<ui::Button*>(&view); button && button->currentTitle() == title) {
            button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
            return true;
        }
        for (const auto& child : view.subviews())
            if (pressButton(*child, title)) return true;
        return false;
    }

    // Waits for the messaging service to hear of the event; its queue paces itself on the clock.
    bool eventArrives(const std::string& name, std::size_t times = 1) {
        for (int step = 0; step < 60; ++step) {
            if (fnd::RunLoop::main().runUntil([&] { return recorder.count(name) >= times; }, 0.1)) return true;
            clock.advance(1);
        }
        // The clock has given it a minute; the rest is the machine's own time, however slow.
        return testsupport::turnMainLoopUntil([&] { return recorder.count(name) >= times; });
    }

    testsupport::ManualClock clock;
    testsupport::UsageEventRecorder recorder;
    std::shared_ptr<OstrelAppDelegate> delegate;
};

} // namespace frametest
