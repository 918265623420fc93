#pragma once
// The application object: its life (active, inactive, background) with the four notifications,
// the status bar, the windows and the key window, event delivery (which can be switched off for a
// while, nesting like a counter), background tasks, local notifications, opening addresses, the
// idle-timer switch, the icon badge and the network activity indicator.
//
// Phone-only services are stand-ins that work: background time never runs out unless a test says
// so (expireBackgroundTasks); local notifications are recorded; opened addresses are recorded and,
// when the application is set up to, handed to the desktop (xdg-open).
//
// Main thread only.

#include "Platform/Foundation/URL.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UIKit/ApplicationDelegate.h"
#include "Platform/UIKit/Responder.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fnd {
class PushChannel;
}

namespace ui {

class Event;
class LocalNotification;
class Window;

inline constexpr const char* ApplicationDidFinishLaunchingNotification =
    "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* ApplicationDidBecomeActiveNotification =
    "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* ApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";
inline constexpr const char* ApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* ApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* ApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
inline constexpr const char* ApplicationWillChangeStatusBarOrientationNotification =
    "UIApplicationWillChangeStatusBarOrientationNotification";
inline constexpr const char* ApplicationDidChangeStatusBarOrientationNotification =
    "UIApplicationDidChangeStatusBarOrientationNotification";
// Posted before the status bar changes its height (an in-call bar comes or goes).
inline constexpr const char* ApplicationWillChangeStatusBarFrameNotification =
    "UIApplicationWillChangeStatusBarFrameNotification";
inline constexpr const char* ApplicationStatusBarOrientationUserInfoKey =
    "UIApplicationStatusBarOrientationUserInfoKey";

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };
enum class InterfaceOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4
};
enum class StatusBarStyle { Default = 0, BlackTranslucent = 1, BlackOpaque = 2 };
enum class StatusBarAnimation { None = 0, Fade = 1, Slide = 2 };

using BackgroundTaskIdentifier = unsigned long;
inline constexpr BackgroundTaskIdentifier BackgroundTaskInvalid = 0;

class Application : public Responder {
    FND_OBJECT()
public:
    static constexpr double kStatusBarHeight = 20;

    static Application& sharedApplication();
    // Back to a fresh, inactive application without delegate, records or status-bar changes.
    static void resetForTesting();

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }

    // Life. The application starts inactive; launch() tells the delegate and becomes active.
    ApplicationState applicationState() const { return state_.state; }
    bool launch(const fnd::Dictionary& options = {});
    void becomeActive();
    void resignActive();
    void enterBackground(); // resigns first when active
    void enterForeground(); // will enter foreground, then becomes active
    // Ends the application: the delegate hears applicationWillTerminate, observers the
    // notification, then the termination handler runs (the program stops its run loop there).
    // Only the first call does anything.
    void terminate();
    bool isTerminated() const { return state_.terminated; }
    // What ends the process once everyone has been told; none until the program sets one, and
    // tests set their own to see that the application ended.
    void setTerminationHandler(std::function<void()> handler) { state_.terminationHandler = std::move(handler); }

    // Event delivery.
    void beginIgnoringInteractionEvents();
    void endIgnoringInteractionEvents(); // never below zero
    bool isIgnoringInteractionEvents() const { return state_.ignoring > 0; }
    int ignoringInteractionEventsCount() const { return state_.ignoring; }
    // Hands an event to the windows of its touches (touch events are dropped while ignoring).
    void sendEvent(Event& event);

    // Remote-control events (the media keys) go to the first responder while some part of the
    // application asked for them; the window backend sends none otherwise. Calls nest.
    void beginReceivingRemoteControlEvents() { ++state_.remoteControl; }
    void endReceivingRemoteControlEvents() {
        if (state_.remoteControl > 0) --state_.remoteControl;
    }
    bool isReceivingRemoteControlEvents() const { return state_.remoteControl > 0; }

    bool isIdleTimerDisabled() const;
    void setIdleTimerDisabled(bool disabled);
    int applicationIconBadgeNumber() const { return state_.badge; }
    void setApplicationIconBadgeNumber(int n) { state_.badge = n; }
    bool isNetworkActivityIndicatorVisible() const { return state_.networkIndicator; }
    void setNetworkActivityIndicatorVisible(bool on) { state_.networkIndicator = on; }

    // The status bar: 20 points along the top of the interface as it is turned.
    bool isStatusBarHidden() const { return state_.statusBarHidden; }
    void setStatusBarHidden(bool hidden, StatusBarAnimation animation = StatusBarAnimation::None);
    StatusBarStyle statusBarStyle() const { return state_.statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    InterfaceOrientation statusBarOrientation() const { return state_.orientation; }
    void setStatusBarOrientation(InterfaceOrientation orientation, bool animated = false);
    double statusBarOrientationAnimationDuration() const { return 0.3; }
    // In the main screen's (portrait) space; empty while hidden.
    gfx::Rect statusBarFrame() const;
    // 20 points, or 40 while a call is in progress (the bar shows the call).
    double statusBarHeight() const { return state_.statusBarHeight; }
    // Posts the will-change-frame notification first when the height changes.
    void setStatusBarHeight(double points);

    // Background tasks.
    BackgroundTaskIdentifier beginBackgroundTaskWithExpirationHandler(std::function<void()> handler);
    void endBackgroundTask(BackgroundTaskIdentifier task);
    double backgroundTimeRemaining() const;
    std::size_t backgroundTaskCount() const { return state_.tasks.size(); }
    // For tests: background time runs out; each open task's handler runs (and should end it).
    void expireBackgroundTasks();

    // Local notifications.
    void presentLocalNotificationNow(const std::shared_ptr<LocalNotification>& notification);
    void scheduleLocalNotification(const std::shared_ptr<LocalNotification>& notification);
    void cancelLocalNotification(const std::shared_ptr<LocalNotification>& notification);
    void cancelAllLocalNotifications();
    const std::vector<std::shared_ptr<LocalNotification>>& scheduledLocalNotifications() const {
        return state_.scheduled;
    }
    const std::vector<std::shared_ptr<LocalNotification>>& presentedLocalNotifications() const {
        return state_.presented;
    }

    // Addresses.
    bool openURL(const fnd::URL& url);
    bool canOpenURL(const fnd::URL& url) const;
    const std::vector<std::string>& openedURLs() const { return state_.opened; }
    // The application (not the tests) hands opened addresses to the desktop.
    void setOpensURLsExternally(bool on) { state_.external = on; }

    // Addresses other applications (or the command line) hand to this one: the delegate decides;
    // false when it has none or refuses.
    bool openIncomingURL(const fnd::URL& url, const std::string& sourceApplication = {});

    // The orientations the window may take: the delegate's answer, else its root controller's,
    // else all four.
    unsigned supportedInterfaceOrientationsForWindow(Window& window);

    // Push notifications, through this machine's push spool (Platform/Foundation/PushChannel.h)
    // once the program has switched the channel on; otherwise (as in most tests) a request is only
    // recorded, and the test hooks below play the service's answers. Each request answers again
    // with the device's token (or the reason there is none), on the main loop.
    void setPushChannelEnabled(bool on) {
        state_.pushChannelEnabled = on;
        if (!on) state_.pushChannel.reset();
    }
    void registerForRemoteNotifications();
    bool remoteNotificationRegistrationRequested() const { return state_.remoteRegistrationRequested; }
    // The types are a mask: 1 badge, 2 sound, 4 alert; the last request's are kept.
    enum RemoteNotificationType : unsigned { RemoteNotificationBadge = 1, RemoteNotificationSound = 2,
                                             RemoteNotificationAlert = 4 };
    void registerForRemoteNotificationTypes(unsigned types) {
        state_.remoteNotificationTypes = types;
        registerForRemoteNotifications();
    }
    unsigned requestedRemoteNotificationTypes() const { return state_.remoteNotificationTypes; }
    void simulateRemoteNotificationRegistration(const fnd::Data& deviceToken);
    void simulateRemoteNotificationRegistrationFailure(const std::string& error);
    void simulateRemoteNotification(const fnd::Dictionary& userInfo);

    // Windows: every live window, by level (in the order they were made within a level).
    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const { return state_.keyWindow.lock(); }

    // The one first responder (see Responder).
    std::shared_ptr<Responder> firstResponder() const { return state_.firstResponder.lock(); }

    // internal: windows register themselves; the key window and first responder are set by them.
    void registerWindow(Window* window);
    void unregisterWindow(Window* window);
    void setKeyWindow(const std::shared_ptr<Window>& window);
    void setFirstResponder(const std::shared_ptr<Responder>& responder) { state_.firstResponder = responder; }

    Application() = default;

private:
    void post(const char* name);

    struct State {
        ApplicationState state = ApplicationState::Inactive;
        int ignoring = 0;
        int remoteControl = 0;
        int badge = 0;
        bool networkIndicator = false;
        bool statusBarHidden = false;
        double statusBarHeight = kStatusBarHeight;
        StatusBarStyle statusBarStyle = StatusBarStyle::Default;
        InterfaceOrientation orientation = InterfaceOrientation::Portrait;
        BackgroundTaskIdentifier nextTask = 1;
        std::map<BackgroundTaskIdentifier, std::function<void()>> tasks;
        std::vector<std::shared_ptr<LocalNotification>> scheduled;
        std::vector<std::shared_ptr<LocalNotification>> presented;
        std::vector<std::string> opened;
        bool external = false;
        bool terminated = false;
        bool remoteRegistrationRequested = false;
        unsigned remoteNotificationTypes = 0;
        bool pushChannelEnabled = false;
        std::shared_ptr<fnd::PushChannel> pushChannel; // joined when the state goes
        std::function<void()> terminationHandler;
        std::weak_ptr<Window> keyWindow;
        std::weak_ptr<Responder> firstResponder;
    };

    std::weak_ptr<ApplicationDelegate> delegate_;
    State state_;
    std::vector<Window*> windows_; // live windows, in the order they were made
};

} // namespace ui
