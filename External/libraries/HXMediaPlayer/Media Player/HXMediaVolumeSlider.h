#pragma once
// The system volume slider of the player's controls. It shows only while the audio session
// reports an output route (no route: nothing to set the volume of), and tells its delegate when
// the volume or the route changed. When it goes, it deactivates the application's audio session.
// Main thread only; the session's listeners only post notifications.

#include "Platform/Media/VolumeView.h"

#include <memory>
#include <string>

class HXMediaVolumeSliderDelegate {
public:
    virtual ~HXMediaVolumeSliderDelegate() = default;
    virtual void volumeWasChanged() {}
    virtual void volumeRouteChanged() {}
};

class HXMediaVolumeSlider : public av::VolumeView {
    FND_OBJECT()
public:
    explicit HXMediaVolumeSlider(gfx::Rect frame = {});
    ~HXMediaVolumeSlider() override;

    std::shared_ptr<HXMediaVolumeSliderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HXMediaVolumeSliderDelegate> d) { delegate_ = std::move(d); }

    // The session's route name; empty when it gives none or fails.
    std::string currentAudioRoute() const;
    void showIfAvailable();
    void volumeChanged();
    void volumeRouteChanged();
    void cleanup();

private:
    std::weak_ptr<HXMediaVolumeSliderDelegate> delegate_;
    bool cleanedUp_ = false;
};
