#include "Classes/Model/QNSettingsConversion.h"

#include "Classes/Model/QNSettings.h"

FND_DEFINE_CLASS(QNSettingsConversion, "QNSettingsConversion", SettingsConversion, c) {
    c.factory();
    c.decoder();
}

void QNSettingsConversion::save() {
    QNSettings::sharedInstance().save();
}
