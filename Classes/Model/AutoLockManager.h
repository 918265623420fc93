#pragma once
// Decides when the open vault locks itself, and announces it with
// AutoLockShouldActivateLockNotification (object: the manager); the application delegate answers
// by showing the lock screen. The mode is the security settings' autoLockType: 0 locks whenever
// the application resigns active, 1 when it enters the background, 2 never, 3 after the chosen
// idle time without a touch (at least 60 s), tested once a second. With the proximity lock on,
// covering the sensor for 0.5 s locks in any mode. While a video plays over AirPlay nothing locks.
//
// The settings are read afresh on every use, so a security section replaced by a restore is the
// one in force. One instance for the process (defaultManager); main thread only.

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/GestureRecognizer.h"
#include "Platform/UIKit/TapGestureRecognizer.h"

#include <memory>

class AutoLockManager : public ui::GestureRecognizerDelegate, public std::enable_shared_from_this<AutoLockManager> {
public:
    static constexpr const char* AutoLockShouldActivateLockNotification = "AutoLockShouldActivateLockNotification";
    // Posted by the slide show; observed here.
    static constexpr const char* ImageSlideShowSlideshowStatusUpdated = "ImageSlideShowSlideshowStatusUpdated";

    static constexpr double kProximityDelay = 0.5;
    static constexpr double kTimerInterval = 1.0;
    static constexpr int kMinimumIdleSeconds = 60;

    // What the manager reads of the slide show when it posts its status: the slide show adopts
    // this view and posts it as the object (static_cast<const AutoLockManager::SlideShowState*>(this)).
    class SlideShowState {
    public:
        virtual ~SlideShowState() = default;
        virtual bool slideShowRunning() const = 0;
    };

    static AutoLockManager& defaultManager();
    // Drops the instance and its observers (the next defaultManager() makes a new one).
    static void resetForTesting();

    // Armed: locks may fire. Disarming keeps the timer and the recogniser; their ticks do nothing.
    void start();
    void stop();
    bool isRunning() const { return isRunning_; }
    // Re-reads the mode after the settings screen changed it.
    void refreshSecurityType();
    // Proximity monitoring follows the proximity-lock setting.
    void refreshAirlock();
    // Whether the device has a proximity sensor (switches monitoring on to find out).
    bool supportsAirLock();
    // Posts the lock notification when armed and no AirPlay video plays.
    void doLock();
    // The last user activity is now.
    void userTapped();

    // Notification handlers.
    void applicationDidEnterBackground();
    void applicationWillResignActive();
    void applicationWillEnterForeground();
    void applicationDidBecomeActive();
    void proximityStateChanged();
    // The player screen's state when it posts (its playbackState: 0 stopped, 1 playing).
    void airplayStateChanged(int playbackState, bool airplayActive);
    void slideShowStatusUpdated(const SlideShowState* slideShow);

    // The timer mode's tick.
    void checkTimer();

    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                        ui::GestureRecognizer& other) override;

    // For tests.
    const std::shared_ptr<ui::TapGestureRecognizer>& windowGesture() const { return windowGesture_; }
    const std::shared_ptr<fnd::Timer>& autoLockTimer() const { return autoLockTimer_; }
    double lastTap() const { return lastTap_; }
    bool airplayIsActive() const { return airplayIsActive_; }
    bool movieIsPlaying() const { return movieIsPlaying_; }
    bool slideshowIsPlaying() const { return slideshowIsPlaying_; }

    AutoLockManager();
    ~AutoLockManager() override;

private:
    void observe();
    void refreshTimer();
    void doProximityLock();

    bool isRunning_ = false;
    std::shared_ptr<ui::TapGestureRecognizer> windowGesture_;
    double lastTap_ = 0;
    std::shared_ptr<fnd::Timer> autoLockTimer_;
    bool airplayIsActive_ = false;
    bool movieIsPlaying_ = false;
    bool slideshowIsPlaying_ = false;
};
