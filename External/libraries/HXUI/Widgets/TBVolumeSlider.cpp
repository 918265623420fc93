#include "External/libraries/HXUI/Widgets/TBVolumeSlider.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioSession.h"

FND_DEFINE_CLASS(TBVolumeSlider, "TBVolumeSlider", av::VolumeView, c) {
    c.factory();
}

TBVolumeSlider::TBVolumeSlider(gfx::Rect frame) : VolumeView(frame) {
    auto& session = av::AudioSession::sharedInstance();
    session.addPropertyListener(av::AudioSessionProperty::AudioRouteChange, &listenerKey_,
                                [](av::AudioSessionProperty, float) {
                                    fnd::NotificationCenter::defaultCenter().post(kVolumeRouteChangedNotification);
                                });
    session.addPropertyListener(av::AudioSessionProperty::CurrentHardwareOutputVolume, &listenerKey_,
                                [](av::AudioSessionProperty, float) {
                                    fnd::NotificationCenter::defaultCenter().post(kVolumeChangedNotification);
                                });
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, kVolumeChangedNotification, nullptr,
                       [this](const fnd::Notification&) { onMain(&TBVolumeSlider::volumeChanged); });
    center.addObserver(this, kVolumeRouteChangedNotification, nullptr,
                       [this](const fnd::Notification&) { onMain(&TBVolumeSlider::volumeRouteChanged); });
    showIfAvailable();
}

TBVolumeSlider::~TBVolumeSlider() {
    cleanup();
}

void TBVolumeSlider::onMain(void (TBVolumeSlider::*handler)()) {
    if (fnd::RunLoop::isMainThread()) {
        (this->*handler)();
        return;
    }
    // Posted from another thread: the view may be gone by the time the main thread runs this.
    std::weak_ptr<TBVolumeSlider> weak = weakSelf<TBVolumeSlider>();
    fnd::RunLoop::main().perform([weak, handler] {
        if (auto self = weak.lock()) ((*self).*handler)();
    });
}

void TBVolumeSlider::showIfAvailable() {
    refresh();
    setHidden(currentAudioRoute().empty());
}

void TBVolumeSlider::volumeChanged() {
    showIfAvailable();
    if (auto d = delegate()) d->volumeWasChanged();
}

void TBVolumeSlider::volumeRouteChanged() {
    showIfAvailable();
    if (auto d = delegate()) d->volumeRouteChanged();
}

void TBVolumeSlider::cleanup() {
    if (cleanedUp_) return;
    cleanedUp_ = true;
    delegate_.reset();
    auto& session = av::AudioSession::sharedInstance();
    session.setActive(false);
    session.removePropertyListener(av::AudioSessionProperty::AudioRouteChange, &listenerKey_);
    session.removePropertyListener(av::AudioSessionProperty::CurrentHardwareOutputVolume, &listenerKey_);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}
