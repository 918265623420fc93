#include "Platform/Media/VolumeView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioSession.h"

FND_DEFINE_CLASS(av::VolumeView, "MPVolumeView", ui::View, c) {
    c.factory();
}

namespace av {

VolumeView::VolumeView(gfx::Rect frame) : ui::View(frame), slider_(std::make_shared<ui::Slider>()) {
    setBackgroundColor(std::nullopt);
    float volume = 0.5f;
    AudioSession::sharedInstance().outputVolume(volume);
    slider_->setValue(volume);
    addSubview(slider_);
    // The listener only forwards to the main loop; the view may be gone by then.
    auto& session = AudioSession::sharedInstance();
    listening_ = session.addPropertyListener(AudioSessionProperty::CurrentHardwareOutputVolume, slider_.get(),
                                             [this](AudioSessionProperty, float value) {
                                                 volumeChanged(value);
                                             }) == kAudioNoError;
}

VolumeView::~VolumeView() {
    if (listening_)
        AudioSession::sharedInstance().removePropertyListener(AudioSessionProperty::CurrentHardwareOutputVolume,
                                                             slider_.get());
}

void VolumeView::didMoveToSuperview() {
    // Target and action need the view owned, which it is once it has a superview.
    if (slider_->allTargets().empty()) {
        std::weak_ptr<VolumeView> weak = weakSelf<VolumeView>();
        slider_->addTarget(fnd::TargetAction(sharedSelf<VolumeView>(), "volumeSliderMoved",
                                             std::function<void(VolumeView&, fnd::Object*)>(
                                                 [](VolumeView& me, fnd::Object*) {
                                                     AudioSession::sharedInstance().setOutputVolume(
                                                         float(me.slider_->value()));
                                                 })),
                           ui::ControlEventValueChanged);
    }
}

void VolumeView::volumeChanged(float volume) {
    if (!slider_->isTracking()) slider_->setValue(volume);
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
