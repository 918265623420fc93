#include "Platform/Media/VolumeView.h"

#include "Platform/Media/AudioSession.h"

FND_DEFINE_CLASS(av::VolumeView, "MPVolumeView", ui::View, c) {
    c.factory();
}

namespace av {

VolumeView::VolumeView(gfx::Rect frame) : View(frame), slider_(std::make_shared<ui::Slider>()) {
    setBackgroundColor(gfx::Color::clear());
    slider_->setUserInteractionEnabled(false); // the system owns the hardware volume
    addSubview(slider_);
    auto& session = AudioSession::sharedInstance();
    // The session calls listeners on its run loop (the main one), so the view is touched there.
    for (auto property : {AudioSessionProperty::AudioRouteChange, AudioSessionProperty::CurrentHardwareOutputVolume})
        session.addPropertyListener(property, this, [this](AudioSessionProperty, float) { refresh(); });
    refresh();
}

VolumeView::~VolumeView() {
    auto& session = AudioSession::sharedInstance();
    session.removePropertyListener(AudioSessionProperty::AudioRouteChange, this);
    session.removePropertyListener(AudioSessionProperty::CurrentHardwareOutputVolume, this);
}

std::string VolumeView::currentRoute() {
    std::string route;
    if (AudioSession::sharedInstance().audioRoute(route) != kAudioNoError) return {};
    return route;
}

void VolumeView::refresh() {
    float volume = 0;
    if (AudioSession::sharedInstance().outputVolume(volume) == kAudioNoError) slider_->setValue(volume);
    setHidden(currentRoute().empty());
}

gfx::Size VolumeView::sizeThatFits(gfx::Size size) const {
    return {size.width, 23};
}

void VolumeView::layoutSubviews() {
    const gfx::Rect b = bounds();
    slider_->setFrame(gfx::Rect(0, (b.height() - 23) / 2, b.width(), 23));
}

} // namespace av
