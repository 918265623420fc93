#include "External/Pellomar/PellomarData/Settings.h"

Settings& Settings::sharedInstance() {
    static Settings settings;
    return settings;
}

void Settings::resetForTesting() { sharedInstance() = Settings(); }
