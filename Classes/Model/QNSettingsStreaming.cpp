#include "Classes/Model/QNSettingsStreaming.h"

#include "Classes/Model/QNSettings.h"

FND_DEFINE_CLASS(QNSettingsStreaming, "QNSettingsStreaming", SettingsStreaming, c) {
    c.factory();
    c.decoder();
}

void QNSettingsStreaming::save() {
    QNSettings::sharedInstance().save();
}
