#include "External/Pellomar/PellomarData/SettingsStreaming.h"

#include "Platform/Foundation/UserDefaults.h"

FND_DEFINE_CLASS(SettingsStreaming, "SettingsStreaming", fnd::Object, c) {
    c.factory();
    c.decoder();
}

SettingsStreaming::SettingsStreaming(fnd::Coder& coder)
    : quality_(coder.decodeInt("quality")), mp4Direct_(coder.decodeBool("mp4Direct")) {}

void SettingsStreaming::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeInt(quality_, "quality");
    coder.encodeBool(mp4Direct_, "mp4Direct");
}

void SettingsStreaming::save() {
    fnd::UserDefaults::standard().setObject(fnd::Coder::archivedData(sharedSelf()), kDefaultsKey);
}
