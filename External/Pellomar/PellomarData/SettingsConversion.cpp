#include "External/Pellomar/PellomarData/SettingsConversion.h"

#include "Platform/Foundation/UserDefaults.h"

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

void SettingsConversion::save() {
    fnd::UserDefaults::standard().setObject(fnd::Coder::archivedData(sharedSelf()), kDefaultsKey);
}
