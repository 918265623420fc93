#include "External/Pellomar/PellomarData/SettingsConversion.h"

#include "External/Pellomar/PellomarData/SettingsArchive.h"

FND_DEFINE_CLASS(SettingsConversion, "SettingsConversion", fnd::Object, c) {
    c.factory();
    c.decoder();
}

SettingsConversion::SettingsConversion(fnd::Coder& coder)
    : quality_(coder.decodeInt("quality")), autoDelete_(coder.decodeBool("autoDelete")) {}

void SettingsConversion::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeBool(autoDelete_, "autoDelete");
    coder.encodeInt(quality_, "quality");
}

std::shared_ptr<SettingsConversion> SettingsConversion::settingsFromDefaults() {
    if (auto stored = settingsarchive::unarchivedFromDefaults<SettingsConversion>(kDefaultsKey, {"SettingsConversion"}))
        return stored;
    return std::make_shared<SettingsConversion>();
}

void SettingsConversion::save() {
    fnd::UserDefaults::standard().setObject(fnd::Coder::archivedData(sharedSelf()), kDefaultsKey);
}
