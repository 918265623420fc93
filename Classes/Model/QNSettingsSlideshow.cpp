#include "Classes/Model/QNSettingsSlideshow.h"

FND_DEFINE_CLASS(QNSettingsSlideshow, "QNSettingsSlideshow", fnd::Object, c) {
    c.factory();
    c.decoder();
}

QNSettingsSlideshow::QNSettingsSlideshow(fnd::Coder& coder)
    : duration_(static_cast<std::uint32_t>(coder.decodeInt("duration"))),
      transition_(static_cast<std::uint32_t>(coder.decodeInt("transition"))),
      repeat_(coder.decodeBool("repeat")), shuffle_(coder.decodeBool("shuffle")) {
    if (duration_ == 0) duration_ = kDefaultDuration;
}

void QNSettingsSlideshow::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeInt(static_cast<std::int32_t>(duration_), "duration");
    coder.encodeInt(static_cast<std::int32_t>(transition_), "transition");
    coder.encodeBool(repeat_, "repeat");
    coder.encodeBool(shuffle_, "shuffle");
}
