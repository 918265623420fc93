#include "External/Pellomar/PellomarData/SettingsStreaming.h"

#include "External/Pellomar/PellomarData/SettingsArchive.h"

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

std::shared_ptr<SettingsStreaming> SettingsStreaming::settingsFromDefaults() {
    if (auto stored = settingsarchive::unarchivedFromDefaults<SettingsStreaming>(kDefaultsKey, {"SettingsStreaming"}))
        return stored;
    return std::make_shared<SettingsStreaming>();
}

void SettingsStreaming::save() {
    fnd::UserDefaults::standard().setObject(fnd::Coder::archivedData(sharedSelf()), kDefaultsKey);
}
