#include "External/Pellomar/PellomarData/Settings.h"

Settings& Settings::sharedInstance() {
    // Never destroyed: the engine's threads may still save while the process exits.
    static Settings* settings = new Settings;
    return *settings;
}

Settings::Settings() { load(); }

void Settings::load() {
    general_ = SettingsGeneral::settingsFromDefaults();
    security_ = SettingsSecurity::settingsFromDefaults();
    conversion_ = SettingsConversion::settingsFromDefaults();
    streaming_ = SettingsStreaming::settingsFromDefaults();
    subtitles_ = SettingsSubtitles::settingsFromDefaults();
    servers_ = SettingsServers::settingsFromDefaults();
}

void Settings::resetForTesting() {
    auto& settings = sharedInstance();
    std::lock_guard guard(settings.saveLock_);
    settings.load();
}

void Settings::save() {
    std::lock_guard guard(saveLock_);
    general_->save();
    security_->save();
    conversion_->save();
    streaming_->save();
    subtitles_->save();
    servers_->save();
}

void Settings::saveSecurity() {
    std::lock_guard guard(saveLock_);
    security_->save();
}
