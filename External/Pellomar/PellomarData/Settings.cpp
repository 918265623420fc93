#include "External/Pellomar/PellomarData/Settings.h"

Settings& Settings::sharedInstance() {
    static Settings settings;
    return settings;
}

void Settings::resetForTesting() {
    auto& settings = sharedInstance();
    settings.general_ = SettingsGeneral();
    settings.security_.setCurrentAccount(nullptr);
}
