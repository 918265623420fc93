#include "Platform/UIKit/Application.h"

#include "Platform/Foundation/IdleTimer.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PushChannel.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/Thread.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/LocalNotification.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Touch.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

FND_DEFINE_CLASS(ui::Application, "UIApplication", ui::Responder, c) {
    (void)c;
}
FND_DEFINE_CLASS(ui::LocalNotification, "UILocalNotification", fnd::Object, c) {
    c.factory();
}

namespace ui {
namespace {

// Background tasks begin and end on whatever thread does the work (an import ends its task on its
// own thread when it is done), so the task table is guarded.
std::mutex& backgroundTasksMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<Application>& instance() {
    static std::shared_ptr<Application> app = std::make_shared<Application>();
    return app;
}

// Hands an address to the desktop's opener without waiting for it.
void openOnDesktop(const std::string& url) {
    fnd::Thread::detach([url] {
        const char* argv[] = {"xdg-open", url.c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
    });
}

} // namespace

Application& Application::sharedApplication() {
    return *instance();
}

void Application::resetForTesting() {
    AlertView::resetForTesting();
    Application& app = sharedApplication();
    app.delegate_.reset();
    State fresh;
    {
        std::lock_guard lock(backgroundTasksMutex());
        std::swap(app.state_, fresh);
    }
    fnd::IdleTimer::resetForTesting();
}

void Application::post(const char* name) {
    fnd::NotificationCenter::defaultCenter().post(name, this);
}

// Life ------------------------------------------------------------------------------------------

bool Application::launch(const fnd::Dictionary& options) {
    bool ok = true;
    if (auto d = delegate()) ok = d->applicationDidFinishLaunchingWithOptions(*this, options);
    post(ApplicationDidFinishLaunchingNotification);
    becomeActive();
    return ok;
}

void Application::becomeActive() {
    if (state_.state == ApplicationState::Active) return;
    state_.state = ApplicationState::Active;
    if (auto d = delegate()) d->applicationDidBecomeActive(*this);
    post(ApplicationDidBecomeActiveNotification);
}

void Application::resignActive() {
    if (state_.state != ApplicationState::Active) return;
    if (auto d = delegate()) d->applicationWillResignActive(*this);
    post(ApplicationWillResignActiveNotification);
    state_.state = ApplicationState::Inactive;
}

void Application::enterBackground() {
    if (state_.state == ApplicationState::Background) return;
    resignActive();
    state_.state = ApplicationState::Background;
    if (auto d = delegate()) d->applicationDidEnterBackground(*this);
    post(ApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    if (state_.state != ApplicationState::Background) return;
    if (auto d = delegate()) d->applicationWillEnterForeground(*this);
    post(ApplicationWillEnterForegroundNotification);
    state_.state = ApplicationState::Inactive;
    becomeActive();
}

void Application::terminate() {
    if (state_.terminated) return;
    state_.terminated = true;
    if (auto d = delegate()) d->applicationWillTerminate(*this);
    post(ApplicationWillTerminateNotification);
    state_.pushChannel.reset(); // no more pushes to a program that is ending
    if (auto handler = state_.terminationHandler) handler();
}

// Events ----------------------------------------------------------------------------------------

void Application::beginIgnoringInteractionEvents() {
    ++state_.ignoring;
}

void Application::endIgnoringInteractionEvents() {
    if (state_.ignoring > 0) --state_.ignoring;
}

void Application::sendEvent(Event& event) {
    if (event.type() == Event::Type::Touches) {
        if (isIgnoringInteractionEvents()) return;
        std::vector<std::shared_ptr<Window>> targets;
        for (const auto& t : event.allTouches())
            if (auto w = t->window(); w && std::find(targets.begin(), targets.end(), w) == targets.end())
                targets.push_back(w);
        for (const auto& w : targets)
            w->sendEvent(event);
        return;
    }
    // Other events go to the first responder and up its chain.
    std::shared_ptr<Responder> r = firstResponder();
    if (!r) r = keyWindow();
    if (r && event.type() == Event::Type::RemoteControl) r->remoteControlReceived(event);
}

bool Application::isIdleTimerDisabled() const {
    return fnd::IdleTimer::isDisabled();
}
void Application::setIdleTimerDisabled(bool disabled) {
    fnd::IdleTimer::setDisabled(disabled);
}

// Status bar ------------------------------------------------------------------------------------

void Application::setStatusBarHidden(bool hidden, StatusBarAnimation) {
    state_.statusBarHidden = hidden;
}

void Application::setStatusBarStyle(StatusBarStyle style, bool) {
    state_.statusBarStyle = style;
}

void Application::setStatusBarOrientation(InterfaceOrientation orientation, bool) {
    if (orientation == state_.orientation) return;
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.post(ApplicationWillChangeStatusBarOrientationNotification, this,
                fnd::Dictionary{{ApplicationStatusBarOrientationUserInfoKey, fnd::Value(int(orientation))}});
    InterfaceOrientation old = state_.orientation;
    state_.orientation = orientation;
    center.post(ApplicationDidChangeStatusBarOrientationNotification, this,
                fnd::Dictionary{{ApplicationStatusBarOrientationUserInfoKey, fnd::Value(int(old))}});
}

void Application::setStatusBarHeight(double points) {
    if (points == state_.statusBarHeight) return;
    fnd::NotificationCenter::defaultCenter().post(ApplicationWillChangeStatusBarFrameNotification, this);
    state_.statusBarHeight = points;
}

gfx::Rect Application::statusBarFrame() const {
    if (state_.statusBarHidden) return {};
    gfx::Rect b = Screen::mainScreen()->bounds();
    const double h = state_.statusBarHeight;
    switch (state_.orientation) {
    case InterfaceOrientation::Portrait:
        return gfx::Rect(0, 0, b.width(), h);
    case InterfaceOrientation::PortraitUpsideDown:
        return gfx::Rect(0, b.height() - h, b.width(), h);
    case InterfaceOrientation::LandscapeLeft:
        return gfx::Rect(b.width() - h, 0, h, b.height());
    case InterfaceOrientation::LandscapeRight:
        return gfx::Rect(0, 0, h, b.height());
    }
    return {};
}

// Background tasks ------------------------------------------------------------------------------

BackgroundTaskIdentifier
Application::beginBackgroundTaskWithExpirationHandler(std::function<void()> handler) {
    std::lock_guard lock(backgroundTasksMutex());
    BackgroundTaskIdentifier id = state_.nextTask++;
    state_.tasks[id] = std::move(handler);
    return id;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier task) {
    std::function<void()> ended;
    std::lock_guard lock(backgroundTasksMutex());
    if (auto it = state_.tasks.find(task); it != state_.tasks.end()) {
        // The handler is destroyed after the lock is let go (declared before the guard).
        ended = std::move(it->second);
        state_.tasks.erase(it);
    }
}

double Application::backgroundTimeRemaining() const {
    // Background time never runs out here unless a test expires it.
    return std::numeric_limits<double>::max();
}

void Application::expireBackgroundTasks() {
    auto stillRunning = [this](BackgroundTaskIdentifier id) {
        std::lock_guard lock(backgroundTasksMutex());
        return state_.tasks.count(id) != 0;
    };
    decltype(state_.tasks) tasks;
    {
        std::lock_guard lock(backgroundTasksMutex());
        tasks = state_.tasks;
    }
    // Handlers run unlocked: they end their own task.
    for (auto& [id, handler] : tasks)
        if (handler && stillRunning(id)) handler();
    // A task its handler did not end is ended for it, as the system would.
    for (const auto& [id, handler] : tasks)
        endBackgroundTask(id);
}

// Local notifications ---------------------------------------------------------------------------

void Application::presentLocalNotificationNow(const std::shared_ptr<LocalNotification>& n) {
    if (!n) return;
    state_.presented.push_back(n);
    if (state_.state == ApplicationState::Active)
        if (auto d = delegate()) d->applicationDidReceiveLocalNotification(*this, n);
}

void Application::scheduleLocalNotification(const std::shared_ptr<LocalNotification>& n) {
    if (n) state_.scheduled.push_back(n);
}

void Application::cancelLocalNotification(const std::shared_ptr<LocalNotification>& n) {
    auto& s = state_.scheduled;
    s.erase(std::remove(s.begin(), s.end(), n), s.end());
}

void Application::cancelAllLocalNotifications() {
    state_.scheduled.clear();
}

// Addresses -------------------------------------------------------------------------------------

bool Application::canOpenURL(const fnd::URL& url) const {
    std::string scheme = fnd::text::lowercaseString(url.scheme());
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "file";
}

bool Application::openURL(const fnd::URL& url) {
    if (!canOpenURL(url)) return false;
    state_.opened.push_back(url.absoluteString());
    if (state_.external) openOnDesktop(url.absoluteString());
    return true;
}

bool Application::openIncomingURL(const fnd::URL& url, const std::string& sourceApplication) {
    auto d = delegate();
    return d && d->applicationOpenURL(*this, url, sourceApplication);
}

unsigned Application::supportedInterfaceOrientationsForWindow(Window& window) {
    if (auto d = delegate())
        if (auto mask = d->supportedInterfaceOrientationsForWindow(*this, window)) return *mask;
    if (auto root = window.rootViewController()) return root->supportedInterfaceOrientations();
    return InterfaceOrientationMaskAll;
}

void Application::registerForRemoteNotifications() {
    state_.remoteRegistrationRequested = true;
    if (!state_.pushChannelEnabled) return;
    std::string error;
    if (!state_.pushChannel) {
        state_.pushChannel = fnd::PushChannel::open(
            fnd::Sandbox::libraryDirectory() + "/PushToken",
            [](const fnd::Dictionary& payload) { sharedApplication().simulateRemoteNotification(payload); }, &error);
    }
    // The answer comes later, as the platform's does, never inside the request.
    if (state_.pushChannel) {
        fnd::RunLoop::main().perform([token = state_.pushChannel->token()] {
            sharedApplication().simulateRemoteNotificationRegistration(token);
        });
    } else {
        FND_LOG_ERROR("Application", "No push notifications: %s", error.c_str());
        fnd::RunLoop::main().perform([error] { sharedApplication().simulateRemoteNotificationRegistrationFailure(error); });
    }
}

void Application::simulateRemoteNotificationRegistration(const fnd::Data& deviceToken) {
    if (auto d = delegate()) d->applicationDidRegisterForRemoteNotifications(*this, deviceToken);
}

void Application::simulateRemoteNotificationRegistrationFailure(const std::string& error) {
    if (auto d = delegate()) d->applicationDidFailToRegisterForRemoteNotifications(*this, error);
}

void Application::simulateRemoteNotification(const fnd::Dictionary& userInfo) {
    if (auto d = delegate()) d->applicationDidReceiveRemoteNotification(*this, userInfo);
}

// Windows ---------------------------------------------------------------------------------------

void Application::registerWindow(Window* window) {
    windows_.push_back(window);
}

void Application::unregisterWindow(Window* window) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> list;
    for (Window* w : windows_)
        if (auto p = w->sharedSelf<Window>()) list.push_back(p);
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->windowLevel() < b->windowLevel(); });
    return list;
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window) {
    state_.keyWindow = window;
}

} // namespace ui
