#include "Platform/Media/VolumeView.h"

#include "Platform/Media/AudioSession.h"

FND_DEFINE_CLASS(av::VolumeView, "MPVolumeView", ui::View, c) {
    c.factory();
}

namespace av {

VolumeView::VolumeView(gfx::Rect frame) : ui::View(frame), slider_(std::make_shared<ui::Slider>()) {
    setBackgroundColor(gfx::Color::clear());
    addSubview(slider_);
    auto& session = AudioSession::sharedInstance();
    // A system view: it follows the system's volume and route whether or not the process's
    // session is initialised yet (the first playback makes the view before the player sets the
    // session up). The session calls listeners on its run loop (the main one), so the view is
    // touched there. The slider stands for the view as the listeners' owner, so that a subclass
    // may listen as itself.
    for (auto property : {AudioSessionProperty::AudioRouteChange, AudioSessionProperty::CurrentHardwareOutputVolume})
        session.addSystemPropertyListener(property, slider_.get(), [this](AudioSessionProperty, float) { refresh(); });
    refresh();
}

VolumeView::~VolumeView() {
    auto& session = AudioSession::sharedInstance();
    session.removePropertyListener(AudioSessionProperty::AudioRouteChange, slider_.get());
    session.removePropertyListener(AudioSessionProperty::CurrentHardwareOutputVolume, slider_.get());
}

std::string VolumeView::currentRoute() {
    std::string route;
    if (AudioSession::sharedInstance().audioRoute(route) != kAudioNoError) return {};
    return route;
}

void VolumeView::refresh() {
    if (!slider_->isTracking()) slider_->setValue(AudioSession::sharedInstance().systemOutputVolume());
    setHidden(currentRoute().empty());
}

void VolumeView::didMoveToSuperview() {
    // Target and action need the view owned, which it is once it has a superview.
    if (slider_->allTargets().empty()) {
        slider_->addTarget(fnd::TargetAction(sharedSelf<VolumeView>(), "volumeSliderMoved",
                                             std::function<void(VolumeView&, fnd::Object*)>(
                                                 [](VolumeView& me, fnd::Object*) {
                                                     AudioSession::sharedInstance().setOutputVolume(
                                                         float(me.slider_->value()));
                                                 })),
                           ui::ControlEventValueChanged);
    }
}

void VolumeView::setShowsVolumeSlider(bool on) {
    showsVolumeSlider_ = on;
    slider_->setHidden(!on);
}

gfx::Size VolumeView::sizeThatFits(gfx::Size size) const {
    return {size.width, ui::Slider::kHeight};
}

void VolumeView::layoutSubviews() {
    const auto b = bounds();
    slider_->setFrame({{0, (b.size.height - ui::Slider::kHeight) / 2}, {b.size.width, ui::Slider::kHeight}});
}

} // namespace av
