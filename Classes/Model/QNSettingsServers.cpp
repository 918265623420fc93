#include "Classes/Model/QNSettingsServers.h"

#include "Classes/Model/QNSettings.h"

FND_DEFINE_CLASS(QNSettingsServers, "QNSettingsServers", SettingsServers, c) {
    c.factory();
    c.decoder();
}

void QNSettingsServers::save() {
    QNSettings::sharedInstance().save();
}
