#include "Classes/Model/QNSettingsSubtitles.h"

#include "Classes/Model/QNSettings.h"

FND_DEFINE_CLASS(QNSettingsSubtitles, "QNSettingsSubtitles", SettingsSubtitles, c) {
    c.factory();
    c.decoder();
}

void QNSettingsSubtitles::save() {
    QNSettings::sharedInstance().save();
}
