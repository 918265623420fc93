#include "Platform/UIKit/Application.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/IdleTimer.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PushChannel.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SHA256.h"
#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/LocalNotification.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Touch.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"

#include "support/MainLoopWaits.h"
#include "support/ScopedSandbox.h"
#include "support/TempDir.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

using namespace ui;

namespace {

class Listener {
public:
    explicit Listener(std::vector<std::string> names) {
        for (const auto& n : names)
            fnd::NotificationCenter::defaultCenter().addObserver(this, n, nullptr,
                                                                 [this](const fnd::Notification& note) {
                                                                     heard.push_back(note.name);
                                                                     objects.push_back(note.object);
                                                                 });
    }
    ~Listener() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }
    std::vector<std::string> heard;
    std::vector<const void*> objects;
};

struct Delegate : ApplicationDelegate {
    std::vector<std::string> calls;
    bool applicationDidFinishLaunchingWithOptions(Application&, const fnd::Dictionary&) override {
        calls.push_back("launch");
        return true;
    }
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
    void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
};

} // namespace

using ApplicationTest = testsupport::InterfaceTest;

TEST_F(ApplicationTest, LifeGoesThroughItsStatesWithDelegateCallsAndNotifications) {
    Application& app = Application::sharedApplication();
    auto delegate = std::make_shared<Delegate>();
    app.setDelegate(delegate);
    Listener listener({ApplicationDidBecomeActiveNotification, ApplicationWillResignActiveNotification,
                       ApplicationDidEnterBackgroundNotification,
                       ApplicationWillEnterForegroundNotification});
    EXPECT_EQ(app.applicationState(), ApplicationState::Inactive);
    EXPECT_TRUE(app.launch());
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    app.enterBackground();
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    app.enterForeground();
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"launch", "active", "resign", "background", "foreground", "active"}));
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"UIApplicationDidBecomeActiveNotification",
                                                        "UIApplicationWillResignActiveNotification",
                                                        "UIApplicationDidEnterBackgroundNotification",
                                                        "UIApplicationWillEnterForegroundNotification",
                                                        "UIApplicationDidBecomeActiveNotification"}));
    EXPECT_EQ(listener.objects.front(), &app);
}

TEST_F(ApplicationTest, IgnoringNestsAndDropsTouchesWhileOn) {
    Application& app = Application::sharedApplication();
    app.endIgnoringInteractionEvents();
    EXPECT_EQ(app.ignoringInteractionEventsCount(), 0) << "never below zero";
    app.beginIgnoringInteractionEvents();
    app.beginIgnoringInteractionEvents();
    app.endIgnoringInteractionEvents();
    EXPECT_TRUE(app.isIgnoringInteractionEvents());

    struct Catcher : View {
        using View::View;
        int began = 0;
        void touchesBegan(const TouchSet&, const Event*) override { ++began; }
    };
    auto window = makeWindow();
    auto catcher = std::make_shared<Catcher>(Rect(0, 0, 100, 100));
    window->addSubview(catcher);
    auto send = [&] {
        auto touch = std::make_shared<Touch>();
        touch->setWindow(window);
        touch->moveTo({10, 10});
        Event e(Event::Type::Touches, 0, 0);
        e.setTouches({touch});
        app.sendEvent(e);
    };
    send();
    EXPECT_EQ(catcher->began, 0);
    app.endIgnoringInteractionEvents();
    send();
    EXPECT_EQ(catcher->began, 1);
}

TEST_F(ApplicationTest, PhoneServicesAreRecordedStandIns) {
    Application& app = Application::sharedApplication();
    app.setIdleTimerDisabled(true);
    EXPECT_TRUE(fnd::IdleTimer::isDisabled()) << "one switch with the device layer";
    app.setApplicationIconBadgeNumber(3);
    app.setNetworkActivityIndicatorVisible(true);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
    EXPECT_TRUE(app.isNetworkActivityIndicatorVisible());

    int expired = 0;
    BackgroundTaskIdentifier kept = 0;
    BackgroundTaskIdentifier a = app.beginBackgroundTaskWithExpirationHandler([&] {
        ++expired;
        app.endBackgroundTask(kept);
    });
    kept = a;
    BackgroundTaskIdentifier b = app.beginBackgroundTaskWithExpirationHandler([&] { ++expired; });
    EXPECT_NE(a, BackgroundTaskInvalid);
    EXPECT_NE(a, b);
    clock.advance(3600);
    EXPECT_EQ(expired, 0) << "background time does not run out by itself";
    EXPECT_EQ(app.backgroundTaskCount(), 2u);
    app.endBackgroundTask(b);
    EXPECT_EQ(app.backgroundTaskCount(), 1u);
    app.expireBackgroundTasks();
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(app.backgroundTaskCount(), 0u);

    // Work ends its task on its own thread: tasks begun and ended from many threads at once all end.
    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w)
        workers.emplace_back([&app] {
            for (int i = 0; i < 500; ++i)
                app.endBackgroundTask(app.beginBackgroundTaskWithExpirationHandler([] {}));
        });
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(app.backgroundTaskCount(), 0u);

    auto note = std::make_shared<LocalNotification>();
    note->setAlertBody("Uploading paused. Reopen app to resume");
    note->setSoundName(LocalNotificationDefaultSoundName);
    app.presentLocalNotificationNow(note);
    ASSERT_EQ(app.presentedLocalNotifications().size(), 1u);
    EXPECT_EQ(app.presentedLocalNotifications()[0]->alertBody(), "Uploading paused. Reopen app to resume");
    app.scheduleLocalNotification(note);
    app.cancelAllLocalNotifications();
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());

    EXPECT_TRUE(app.openURL(*fnd::URL::parse("https://127.0.0.1/help")));
    EXPECT_FALSE(app.openURL(*fnd::URL::parse("tamblor-unknown://x"))) << "no handler for the scheme";
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"https://127.0.0.1/help"}));
}

TEST_F(ApplicationTest, ScreensStatusBarAndWindows) {
    auto main = Screen::mainScreen();
    EXPECT_EQ(main->bounds(), Rect(0, 0, 320, 480));
    EXPECT_EQ(main->scale(), 2);
    EXPECT_EQ(main->currentMode().size, (Size{640, 960}));
    Application& app = Application::sharedApplication();
    struct Case {
        InterfaceOrientation orientation;
        bool hidden;
        Rect applicationFrame;
    } cases[] = {
        {InterfaceOrientation::Portrait, false, {0, 20, 320, 460}},
        {InterfaceOrientation::Portrait, true, {0, 0, 320, 480}},
        {InterfaceOrientation::PortraitUpsideDown, false, {0, 0, 320, 460}},
        {InterfaceOrientation::LandscapeRight, false, {20, 0, 300, 480}},
        {InterfaceOrientation::LandscapeLeft, false, {0, 0, 300, 480}},
    };
    for (const auto& c : cases) {
        app.setStatusBarOrientation(c.orientation);
        app.setStatusBarHidden(c.hidden);
        EXPECT_EQ(main->applicationFrame(), c.applicationFrame) << int(c.orientation) << " " << c.hidden;
    }
    app.setStatusBarHidden(false);
    app.setStatusBarOrientation(InterfaceOrientation::Portrait);

    Listener listener(
        {ScreenDidConnectNotification, ScreenDidDisconnectNotification, ScreenModeDidChangeNotification});
    auto tv = Screen::connectExternalScreen({ScreenMode{{1280, 720}}, ScreenMode{{640, 480}}});
    EXPECT_EQ(Screen::screens().size(), 2u);
    EXPECT_EQ(tv->bounds(), Rect(0, 0, 1280, 720));
    EXPECT_EQ(tv->applicationFrame(), tv->bounds()) << "no status bar on a TV";
    tv->setCurrentMode(ScreenMode{{640, 480}});
    EXPECT_EQ(tv->bounds(), Rect(0, 0, 640, 480));
    Screen::disconnectScreen(tv);
    Screen::disconnectScreen(main);
    EXPECT_EQ(Screen::screens().size(), 1u) << "the main screen stays";
    EXPECT_EQ(listener.heard,
              (std::vector<std::string>{"UIScreenDidConnectNotification", "UIScreenModeDidChangeNotification",
                                        "UIScreenDidDisconnectNotification"}));
    EXPECT_EQ(listener.objects.front(), tv.get());

    auto normal = std::make_shared<Window>(main->bounds());
    auto alert = std::make_shared<Window>(main->bounds());
    alert->setWindowLevel(WindowLevelAlert);
    auto second = std::make_shared<Window>(main->bounds());
    EXPECT_TRUE(normal->isHidden()) << "windows start hidden";
    EXPECT_EQ(app.windows(), (std::vector<std::shared_ptr<Window>>{normal, second, alert}));
    normal->makeKeyAndVisible();
    second->makeKeyAndVisible();
    EXPECT_TRUE(second->isKeyWindow());
    EXPECT_FALSE(normal->isKeyWindow());
    auto controller = std::make_shared<ViewController>();
    normal->setRootViewController(controller);
    EXPECT_EQ(controller->view()->superview(), normal);
    EXPECT_EQ(controller->view()->frame(), Rect(0, 20, 320, 460)) << "below the status bar";
    second.reset();
    EXPECT_EQ(app.windows().size(), 2u) << "a window that goes away leaves the list";
}

TEST_F(ApplicationTest, TerminationTellsEveryoneThenRunsTheHandlerOnce) {
    Application& app = Application::sharedApplication();
    struct Ending : ApplicationDelegate {
        std::vector<std::string>* order = nullptr;
        void applicationWillTerminate(Application&) override { order->push_back("delegate"); }
    };
    std::vector<std::string> order;
    auto delegate = std::make_shared<Ending>();
    delegate->order = &order;
    app.setDelegate(delegate);
    fnd::NotificationCenter::defaultCenter().addObserver(
        &order, ApplicationWillTerminateNotification, nullptr,
        [&order](const fnd::Notification&) { order.push_back("notification"); });
    app.setTerminationHandler([&order] { order.push_back("handler"); });
    EXPECT_FALSE(app.isTerminated());
    app.terminate();
    app.terminate(); // a second ending (the program's own at exit) changes nothing
    fnd::NotificationCenter::defaultCenter().removeObserver(&order);
    EXPECT_TRUE(app.isTerminated());
    EXPECT_EQ(order, (std::vector<std::string>{"delegate", "notification", "handler"}));
}

TEST_F(ApplicationTest, PushesComeThroughTheSpoolOnlyOnceTheChannelIsOn) {
    testsupport::ScopedSandbox sandbox; // the device token is kept in the data root
    testsupport::TempDir spool;
    fnd::environment::set("TAMBLOR_PUSH_SPOOL", spool.file("spool"));
    struct Pushed : ApplicationDelegate {
        std::vector<fnd::Data> tokens;
        std::vector<std::string> failures;
        std::vector<fnd::Dictionary> payloads;
        void applicationDidRegisterForRemoteNotifications(Application&, const fnd::Data& token) override {
            tokens.push_back(token);
        }
        void applicationDidFailToRegisterForRemoteNotifications(Application&, const std::string& error) override {
            failures.push_back(error);
        }
        void applicationDidReceiveRemoteNotification(Application&, const fnd::Dictionary& payload) override {
            payloads.push_back(payload);
        }
    };
    Application& app = Application::sharedApplication();
    auto delegate = std::make_shared<Pushed>();
    app.setDelegate(delegate);

    // Off (as in most tests): the request is recorded, and no answer comes.
    app.registerForRemoteNotificationTypes(Application::RemoteNotificationAlert);
    EXPECT_TRUE(app.remoteNotificationRegistrationRequested());
    while (fnd::RunLoop::main().runPending() > 0) {
    }
    EXPECT_TRUE(delegate->tokens.empty());
    EXPECT_FALSE(std::filesystem::exists(spool.file("spool")));

    // On: each request answers with the same token later, on the main loop, and the payloads a
    // service delivers reach the delegate.
    app.setPushChannelEnabled(true);
    app.registerForRemoteNotificationTypes(Application::RemoteNotificationAlert);
    EXPECT_TRUE(delegate->tokens.empty()) << "never inside the request";
    app.registerForRemoteNotifications();
    testsupport::turnMainLoopUntil([&] { return delegate->tokens.size() == 2; });
    ASSERT_EQ(delegate->tokens[0].size(), 32u);
    EXPECT_EQ(delegate->tokens[0], delegate->tokens[1]);
    const std::string hex = fnd::hexLower(delegate->tokens[0]);
    ASSERT_TRUE(fnd::PushChannel::deliver(hex, R"({"source": "morwenth", "type": "new_share"})"));
    testsupport::turnMainLoopUntil([&] { return !delegate->payloads.empty(); });
    EXPECT_EQ(delegate->payloads[0].at("type").stringValue(), "new_share");

    // Ending the program closes the device's folder; a spool others could write into is refused.
    app.terminate();
    EXPECT_FALSE(fnd::PushChannel::deliver(hex, R"({"type": "late"})"));
    Application::resetForTesting();
    app.setDelegate(delegate);
    app.setPushChannelEnabled(true);
    ASSERT_EQ(::chmod(spool.file("spool").c_str(), 0777), 0);
    app.registerForRemoteNotifications();
    testsupport::turnMainLoopUntil([&] { return !delegate->failures.empty(); });
    EXPECT_EQ(delegate->tokens.size(), 2u);
    fnd::environment::unset("TAMBLOR_PUSH_SPOOL");
}
