#pragma once
// The streaming client's general options: the connection memory (the server last connected to
// directly and the server's public lookup name), which the connection engine reads and writes,
// and options of the client's own screens and of remote properties, which are only stored.
//
// Keyed archive, in writing order: "tvOut", "appHasRunBefore", "resumeBehaviour", "lastKnownHost",
// "tvOutputMode", "adFrequency", "adDuration", "fullWidthiPadAds", "animateFullScreeniPadAds",
// "connectionHelpDelay", "autoSendLogOnHelp", "playSingleVideo", "lookupName", "videoRepeatMode",
// "videoShuffle". Decoding turns adFrequency 0 into 15 (with adDuration 15) and connectionHelpDelay
// 0 into 5. Stored under "settingsGeneral" in the user defaults.
//
// Every object follows the messaging service's application properties
// ("kRelaymarkNotificationApplicationPropertiesUpdated") while it lives; nothing is saved then.
//
// Thread-safe: the engine reads and writes the connection memory on its announce thread while the
// main thread may archive or change the object.

#include "External/Pellomar/PellomarData/ServerHost.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class SettingsGeneral : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    static constexpr const char* kDefaultsKey = "settingsGeneral";

    // Every field 0, NO or none; observing the application properties.
    SettingsGeneral();
    explicit SettingsGeneral(fnd::Coder& coder);
    ~SettingsGeneral() override;
    void encodeWithCoder(fnd::Coder& coder) const override;

    // The stored object when it is a readable SettingsGeneral; else (nothing stored, another class's
    // archive, unreadable data, which stays stored until the next save) a new one with the defaults.
    static std::shared_ptr<SettingsGeneral> settingsFromDefaults();
    virtual void save();

    // Takes the messaging service's application properties; a missing one reads 0 or NO.
    void appSettingsUpdated();

    // The lookup name; when unset or empty, the last known host's (possibly none), which is kept.
    std::optional<std::string> lookupName();
    void setLookupName(std::optional<std::string> name);
    // The server last connected to; the engine compares it with discovered ones by identity.
    std::shared_ptr<ServerHost> lastKnownHost() const;
    void setLastKnownHost(std::shared_ptr<ServerHost> host);

    bool tvOut() const { return get(&SettingsGeneral::tvOut_); }
    void setTvOut(bool value) { set(&SettingsGeneral::tvOut_, value); }
    std::int32_t theme() const { return get(&SettingsGeneral::theme_); }
    void setTheme(std::int32_t value) { set(&SettingsGeneral::theme_, value); }
    bool historyDisabled() const { return get(&SettingsGeneral::historyDisabled_); }
    void setHistoryDisabled(bool value) { set(&SettingsGeneral::historyDisabled_, value); }
    bool appHasRunBefore() const { return get(&SettingsGeneral::appHasRunBefore_); }
    void setAppHasRunBefore(bool value) { set(&SettingsGeneral::appHasRunBefore_, value); }
    std::int32_t resumeBehaviour() const { return get(&SettingsGeneral::resumeBehaviour_); }
    void setResumeBehaviour(std::int32_t value) { set(&SettingsGeneral::resumeBehaviour_, value); }
    std::int32_t tvOutputMode() const { return get(&SettingsGeneral::tvOutputMode_); }
    void setTvOutputMode(std::int32_t value) { set(&SettingsGeneral::tvOutputMode_, value); }
    std::int32_t adFrequency() const { return get(&SettingsGeneral::adFrequency_); }
    void setAdFrequency(std::int32_t value) { set(&SettingsGeneral::adFrequency_, value); }
    std::int32_t adDuration() const { return get(&SettingsGeneral::adDuration_); }
    void setAdDuration(std::int32_t value) { set(&SettingsGeneral::adDuration_, value); }
    std::int32_t connectionHelpDelay() const { return get(&SettingsGeneral::connectionHelpDelay_); }
    void setConnectionHelpDelay(std::int32_t value) { set(&SettingsGeneral::connectionHelpDelay_, value); }
    bool autoSendLogOnHelp() const { return get(&SettingsGeneral::autoSendLogOnHelp_); }
    void setAutoSendLogOnHelp(bool value) { set(&SettingsGeneral::autoSendLogOnHelp_, value); }
    bool fullWidthiPadAds() const { return get(&SettingsGeneral::fullWidthiPadAds_); }
    void setFullWidthiPadAds(bool value) { set(&SettingsGeneral::fullWidthiPadAds_, value); }
    bool animateFullScreeniPadAds() const { return get(&SettingsGeneral::animateFullScreeniPadAds_); }
    void setAnimateFullScreeniPadAds(bool value) { set(&SettingsGeneral::animateFullScreeniPadAds_, value); }
    bool playSingleVideo() const { return get(&SettingsGeneral::playSingleVideo_); }
    void setPlaySingleVideo(bool value) { set(&SettingsGeneral::playSingleVideo_, value); }
    std::int32_t videoRepeatMode() const { return get(&SettingsGeneral::videoRepeatMode_); }
    void setVideoRepeatMode(std::int32_t value) { set(&SettingsGeneral::videoRepeatMode_, value); }
    bool videoShuffle() const { return get(&SettingsGeneral::videoShuffle_); }
    void setVideoShuffle(bool value) { set(&SettingsGeneral::videoShuffle_, value); }

private:
    template <class T> T get(T SettingsGeneral::*field) const {
        std::lock_guard guard(lock_);
        return this->*field;
    }
    template <class T> void set(T SettingsGeneral::*field, T value) {
        std::lock_guard guard(lock_);
        this->*field = value;
    }
    void observeApplicationProperties();

    mutable std::mutex lock_;
    bool tvOut_ = false;
    std::int32_t theme_ = 0;
    bool historyDisabled_ = false;
    bool appHasRunBefore_ = false;
    std::shared_ptr<ServerHost> lastKnownHost_;
    std::int32_t resumeBehaviour_ = 0;
    std::int32_t tvOutputMode_ = 0;
    std::int32_t adFrequency_ = 0;
    std::int32_t adDuration_ = 0;
    std::int32_t connectionHelpDelay_ = 0;
    std::optional<std::string> lookupName_;
    bool autoSendLogOnHelp_ = false;
    bool fullWidthiPadAds_ = false;
    bool animateFullScreeniPadAds_ = false;
    bool playSingleVideo_ = false;
    std::int32_t videoRepeatMode_ = 0;
    bool videoShuffle_ = false;
};
