#include "Classes/Model/QNSettingsRemoteReset.h"

FND_DEFINE_CLASS(QNSettingsRemoteReset, "QNSettingsRemoteReset", fnd::Object, c) {
    c.factory();
    c.decoder();
}

QNSettingsRemoteReset::QNSettingsRemoteReset(fnd::Coder& coder)
    : dataTypes_(coder.decodeInt("dataTypes")), enabled_(coder.decodeBool("enabled")) {
    if (coder.containsValueForKey("email")) email_ = coder.decodeText("email");
}

void QNSettingsRemoteReset::encodeWithCoder(fnd::Coder& coder) const {
    if (email_) coder.encodeText(*email_, "email");
    coder.encodeInt(dataTypes_, "dataTypes");
    coder.encodeBool(enabled_, "enabled");
}
