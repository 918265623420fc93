#include "External/Pellomar/PellomarData/SettingsServers.h"

#include "External/Pellomar/PellomarData/SettingsArchive.h"

FND_DEFINE_CLASS(SettingsServers, "SettingsServers", fnd::Object, c) {
    c.factory();
    c.decoder();
}

SettingsServers::SettingsServers(fnd::Coder& coder) : servers_(coder.decodeObjects<ServerHost>("servers")) {}

void SettingsServers::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeObject(servers_, "servers");
}

std::shared_ptr<SettingsServers> SettingsServers::settingsFromDefaults() {
    if (auto stored = settingsarchive::unarchivedFromDefaults<SettingsServers>(kDefaultsKey,
                                                                                 {"SettingsServers", "ServerHost"}))
        return stored;
    return std::make_shared<SettingsServers>();
}

void SettingsServers::save() {
    fnd::UserDefaults::standard().setObject(fnd::Coder::archivedData(sharedSelf()), kDefaultsKey);
}
