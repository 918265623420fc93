#include "Classes/Model/QNSettingsApplicationState.h"

FND_DEFINE_CLASS(QNSettingsApplicationState, "QNSettingsApplicationState", fnd::Object, c) {
    c.factory();
    c.decoder();
}

QNSettingsApplicationState::QNSettingsApplicationState(fnd::Coder& coder) {
    if (auto state = coder.decodeObject<QNMediaControllerState>("mediaController")) mediaController_ = state;
    if (auto state = coder.decodeObject<QNMediaControllerState>("mediaControllerRoot"))
        mediaControllerRoot_ = state;
    if (auto state = coder.decodeObject<QNMediaControllerState>("mediaControllerStreaming"))
        mediaControllerStreaming_ = state;
    if (coder.containsValueForKey("streamingCustomSortIndex"))
        streamingCustomSortIndex_ = coder.decodeInt("streamingCustomSortIndex");
    if (coder.containsValueForKey("conversionCustomSortIndex"))
        conversionCustomSortIndex_ = coder.decodeInt("conversionCustomSortIndex");
}

void QNSettingsApplicationState::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeObject(mediaController_, "mediaController");
    coder.encodeObject(mediaControllerRoot_, "mediaControllerRoot");
    coder.encodeObject(mediaControllerStreaming_, "mediaControllerStreaming");
    coder.encodeInt(streamingCustomSortIndex_, "streamingCustomSortIndex");
    coder.encodeInt(conversionCustomSortIndex_, "conversionCustomSortIndex");
}
