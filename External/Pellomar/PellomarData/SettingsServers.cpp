#include "External/Pellomar/PellomarData/SettingsServers.h"

#include "Platform/Foundation/UserDefaults.h"

FND_DEFINE_CLASS(SettingsServers, "SettingsServers", fnd::Object, c) {
    c.factory();
    c.decoder();
}

SettingsServers::SettingsServers(fnd::Coder& coder) : servers_(coder.decodeObjects<fnd::Object>("servers")) {}

void SettingsServers::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeObject(servers_, "servers");
}

void SettingsServers::save() {
    fnd::UserDefaults::standard().setObject(fnd::Coder::archivedData(sharedSelf()), kDefaultsKey);
}
