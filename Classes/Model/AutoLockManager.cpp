#include "Classes/Model/AutoLockManager.h"

#include "Classes/Model/QNSettings.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/IdleTimer.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/View.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"

namespace {

std::shared_ptr<AutoLockManager>& autoLockInstance() {
    static std::shared_ptr<AutoLockManager> manager;
    return manager;
}

// Read on every use: a restore may replace the settings' security section.
QNSettingsSecurity& security() { return *QNSettings::sharedInstance().security(); }

std::shared_ptr<ui::Window> firstWindow() {
    auto windows = ui::Application::sharedApplication().windows();
    return windows.empty() ? nullptr : windows.front();
}

// The view of the first window's root controller: the base container that shows everything.
ui::View::Ptr rootView() {
    auto window = firstWindow();
    auto controller = window ? window->rootViewController() : nullptr;
    return controller ? controller->view() : nullptr;
}

} // namespace

AutoLockManager& AutoLockManager::defaultManager() {
    auto& manager = autoLockInstance();
    if (!manager) {
        manager = std::make_shared<AutoLockManager>();
        manager->observe();
    }
    return *manager;
}

void AutoLockManager::resetForTesting() {
    if (auto& manager = autoLockInstance()) {
        if (manager->autoLockTimer_) manager->autoLockTimer_->invalidate();
        if (auto window = firstWindow(); window && manager->windowGesture_)
            window->removeGestureRecognizer(manager->windowGesture_);
        fnd::RunLoop::main().cancelPreviousPerformRequests(manager.get());
    }
    autoLockInstance().reset();
}

AutoLockManager::AutoLockManager() = default;

AutoLockManager::~AutoLockManager() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

void AutoLockManager::observe() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The manager lives for the process, so the observers hold it only weakly.
    std::weak_ptr<AutoLockManager> weak = shared_from_this();
    auto on = [&](const char* name, std::function<void(AutoLockManager&, const fnd::Notification&)> handler) {
        center.addObserver(this, name, nullptr, [weak, handler](const fnd::Notification& n) {
            if (auto self = weak.lock()) handler(*self, n);
        });
    };
    on(ui::ApplicationDidEnterBackgroundNotification, [](auto& m, auto&) { m.applicationDidEnterBackground(); });
    on(ui::ApplicationWillEnterForegroundNotification, [](auto& m, auto&) { m.applicationWillEnterForeground(); });
    on(ui::ApplicationWillResignActiveNotification, [](auto& m, auto&) { m.applicationWillResignActive(); });
    on(ui::ApplicationDidBecomeActiveNotification, [](auto& m, auto&) { m.applicationDidBecomeActive(); });
    on(ui::DeviceProximityStateDidChangeNotification, [](auto& m, auto&) { m.proximityStateChanged(); });
    auto player = [](AutoLockManager& m, const fnd::Notification& n) {
        if (auto* screen = static_cast<const HXMediaPlayerViewController*>(n.object))
            m.airplayStateChanged(screen->playbackState(), screen->isAirplayActive());
    };
    on(HXMediaPlayerAirplayActiveChangedNotification, player);
    on(HXMediaPlayerPlayStateUpdatedNotification, player);
    on(ImageSlideShowSlideshowStatusUpdated, [](auto& m, const fnd::Notification& n) {
        m.slideShowStatusUpdated(static_cast<const SlideShowState*>(n.object));
    });
}

void AutoLockManager::start() {
    isRunning_ = true;
    refreshTimer();
    refreshAirlock();
}

void AutoLockManager::stop() { isRunning_ = false; }

void AutoLockManager::refreshSecurityType() { refreshTimer(); }

void AutoLockManager::refreshAirlock() {
    ui::Device::currentDevice().setProximityMonitoringEnabled(security().airLockEnabled());
}

bool AutoLockManager::supportsAirLock() {
    auto& device = ui::Device::currentDevice();
    device.setProximityMonitoringEnabled(true);
    bool supported = device.isProximityMonitoringEnabled();
    device.setProximityMonitoringEnabled(security().airLockEnabled());
    return supported;
}

void AutoLockManager::doLock() {
    if (!isRunning_ || airplayIsActive_) return;
    fnd::NotificationCenter::defaultCenter().post(AutoLockShouldActivateLockNotification, this);
}

void AutoLockManager::userTapped() { lastTap_ = fnd::Clock::now(); }

void AutoLockManager::applicationWillResignActive() {
    if (security().autoLockType() == QNSettingsSecurity::AutoLockOnResignActive) doLock();
}

void AutoLockManager::applicationDidEnterBackground() {
    // The system keeps a picture of the screen for the task switcher: leave it empty when a lock
    // screen could be shown over it.
    if (isRunning_ && security().requiresKeypad() && security().adminAccountAvailableOnKeypadScreen()) {
        if (auto view = rootView()) view->setAlpha(0);
    }
    if (security().autoLockType() == QNSettingsSecurity::AutoLockOnBackground) doLock();
}

void AutoLockManager::applicationWillEnterForeground() {
    checkTimer();
    if (auto view = rootView(); view && view->alpha() != 1)
        ui::View::animateWithDuration(0.2, 0.5, 0, [view] { view->setAlpha(1); });
}

void AutoLockManager::applicationDidBecomeActive() { checkTimer(); }

void AutoLockManager::refreshTimer() {
    if (windowGesture_) {
        if (auto window = firstWindow()) window->removeGestureRecognizer(windowGesture_);
        windowGesture_.reset();
    }
    if (autoLockTimer_) {
        autoLockTimer_->invalidate();
        autoLockTimer_.reset();
    }
    if (!isRunning_ || security().autoLockType() != QNSettingsSecurity::AutoLockAfterIdleTime) return;

    auto self = shared_from_this();
    windowGesture_ = std::make_shared<ui::TapGestureRecognizer>(
        fnd::TargetAction(self, "userTapped", &AutoLockManager::userTapped));
    windowGesture_->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
    if (auto window = firstWindow()) window->addGestureRecognizer(windowGesture_);
    lastTap_ = fnd::Clock::now();
    std::weak_ptr<AutoLockManager> weak = self;
    autoLockTimer_ = fnd::Timer::scheduled(fnd::RunLoop::main(), kTimerInterval, true, [weak](fnd::Timer&) {
        if (auto manager = weak.lock()) manager->checkTimer();
    });
}

void AutoLockManager::checkTimer() {
    auto& settings = security();
    if (settings.autoLockType() != QNSettingsSecurity::AutoLockAfterIdleTime) return;
    double now = fnd::Clock::now();
    if (fnd::IdleTimer::isDisabled()) lastTap_ = now;
    if (movieIsPlaying_ || slideshowIsPlaying_) lastTap_ = now;
    int limit = settings.autoLockTimerSeconds() > kMinimumIdleSeconds - 1 ? settings.autoLockTimerSeconds()
                                                                          : kMinimumIdleSeconds;
    if (now - lastTap_ > limit) {
        doLock();
        lastTap_ = now;
    }
}

void AutoLockManager::proximityStateChanged() {
    auto& loop = fnd::RunLoop::main();
    loop.cancelPreviousPerformRequests(this, "doProximityLock");
    if (!ui::Device::currentDevice().proximityState()) return;
    std::weak_ptr<AutoLockManager> weak = shared_from_this();
    loop.performAfterDelay(kProximityDelay, this, "doProximityLock", {}, [weak] {
        if (auto manager = weak.lock()) manager->doProximityLock();
    });
}

void AutoLockManager::doProximityLock() { doLock(); }

void AutoLockManager::airplayStateChanged(int playbackState, bool airplayActive) {
    movieIsPlaying_ = playbackState == 1;
    airplayIsActive_ = playbackState != 0 && airplayActive;
}

void AutoLockManager::slideShowStatusUpdated(const SlideShowState* slideShow) {
    if (!slideShow) return;
    slideshowIsPlaying_ = slideShow->slideShowRunning();
}

bool AutoLockManager::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
    userTapped();
    return false;
}

bool AutoLockManager::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch&) {
    userTapped();
    return false;
}

bool AutoLockManager::gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) {
    return true;
}
