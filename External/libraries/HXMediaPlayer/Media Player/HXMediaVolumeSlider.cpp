#include "External/libraries/HXMediaPlayer/Media Player/HXMediaVolumeSlider.h"

#include "External/libraries/HXUI/Widgets/TBVolumeSlider.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Media/AudioSession.h"

#include <cstdio>

FND_DEFINE_CLASS(HXMediaVolumeSlider, "HXMediaVolumeSlider", av::VolumeView, c) {
    c.factory();
}

HXMediaVolumeSlider::HXMediaVolumeSlider(gfx::Rect frame) : av::VolumeView(frame) {
    auto& session = av::AudioSession::sharedInstance();
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The listeners only announce; the observers below act on the main thread.
    session.addPropertyListener(av::AudioSessionProperty::AudioRouteChange, this, [](av::AudioSessionProperty, float) {
        fnd::NotificationCenter::defaultCenter().post(TBVolumeSlider::kVolumeRouteChangedNotification);
    });
    session.addPropertyListener(av::AudioSessionProperty::CurrentHardwareOutputVolume, this,
                                [](av::AudioSessionProperty, float) {
                                    fnd::NotificationCenter::defaultCenter().post(TBVolumeSlider::kVolumeChangedNotification);
                                });
    center.addObserver(this, TBVolumeSlider::kVolumeChangedNotification, nullptr, [this](const fnd::Notification&) { volumeChanged(); });
    center.addObserver(this, TBVolumeSlider::kVolumeRouteChangedNotification, nullptr,
                       [this](const fnd::Notification&) { volumeRouteChanged(); });
}

HXMediaVolumeSlider::~HXMediaVolumeSlider() {
    cleanup();
}

std::string HXMediaVolumeSlider::currentAudioRoute() const {
    std::string route;
    if (av::AudioSession::sharedInstance().audioRoute(route) != av::kAudioNoError) return {};
    return route;
}

void HXMediaVolumeSlider::showIfAvailable() {
    setHidden(currentAudioRoute().empty());
}

void HXMediaVolumeSlider::volumeChanged() {
    showIfAvailable();
    if (auto d = delegate()) d->volumeWasChanged();
}

void HXMediaVolumeSlider::volumeRouteChanged() {
    showIfAvailable();
    if (auto d = delegate()) d->volumeRouteChanged();
}

void HXMediaVolumeSlider::cleanup() {
    if (cleanedUp_) return;
    cleanedUp_ = true;
    delegate_.reset();
    auto& session = av::AudioSession::sharedInstance();
    session.setActive(false);
    session.removePropertyListener(av::AudioSessionProperty::AudioRouteChange, this);
    session.removePropertyListener(av::AudioSessionProperty::CurrentHardwareOutputVolume, this);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}
