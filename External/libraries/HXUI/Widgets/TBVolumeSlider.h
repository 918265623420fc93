#pragma once
// The platform volume view that shows itself only while an audio route exists and reports volume
// and route changes as notifications ("VolumeChangedNotification", "VolumeRouteChangedNotification",
// no object, no user info) and to its delegate.
//
// The audio session may call its listeners on any thread, and the notifications reach observers
// on the posting thread: the slider's own handlers move to the main thread before touching the
// view or the delegate.

#include "Platform/Media/VolumeView.h"

#include <memory>
#include <string>

class TBVolumeSliderDelegate {
public:
    virtual ~TBVolumeSliderDelegate() = default;
    virtual void volumeWasChanged() {}
    virtual void volumeRouteChanged() {}
};

class TBVolumeSlider : public av::VolumeView {
    FND_OBJECT()
public:
    static constexpr const char* kVolumeChangedNotification = "VolumeChangedNotification";
    static constexpr const char* kVolumeRouteChangedNotification = "VolumeRouteChangedNotification";

    explicit TBVolumeSlider(gfx::Rect frame = {});
    ~TBVolumeSlider() override;

    // Hidden exactly while the current route is the empty text.
    void showIfAvailable();
    std::string currentAudioRoute() const { return currentRoute(); }
    void volumeChanged();
    void volumeRouteChanged();
    // Drops the delegate, deactivates the audio session and stops listening and observing.
    void cleanup();

    std::shared_ptr<TBVolumeSliderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TBVolumeSliderDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    void onMain(void (TBVolumeSlider::*handler)());

    std::weak_ptr<TBVolumeSliderDelegate> delegate_;
    bool cleanedUp_ = false;
    // The session keys listeners by owner; the base view listens under `this`, so the slider's
    // own listeners use this member's address.
    char listenerKey_ = 0;
};
