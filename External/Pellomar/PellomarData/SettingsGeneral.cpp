#include "External/Pellomar/PellomarData/SettingsGeneral.h"

#include "External/Pellomar/PellomarData/SettingsArchive.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/NotificationCenter.h"

FND_DEFINE_CLASS(SettingsGeneral, "SettingsGeneral", fnd::Object, c) {
    c.factory();
    c.decoder();
}

SettingsGeneral::SettingsGeneral() { observeApplicationProperties(); }

SettingsGeneral::SettingsGeneral(fnd::Coder& coder) : SettingsGeneral() {
    std::lock_guard guard(lock_); // the observer may already be called
    resumeBehaviour_ = coder.decodeInt("resumeBehaviour");
    tvOut_ = coder.decodeBool("tvOut");
    appHasRunBefore_ = coder.decodeBool("appHasRunBefore");
    tvOutputMode_ = coder.decodeInt("tvOutputMode");
    adFrequency_ = coder.decodeInt("adFrequency");
    adDuration_ = coder.decodeInt("adDuration");
    lastKnownHost_ = coder.decodeObject<ServerHost>("lastKnownHost");
    if (coder.containsValueForKey("lookupName")) lookupName_ = coder.decodeText("lookupName");
    if (adFrequency_ == 0) adFrequency_ = adDuration_ = 15;
    connectionHelpDelay_ = coder.decodeInt("connectionHelpDelay");
    if (connectionHelpDelay_ == 0) connectionHelpDelay_ = 5;
    autoSendLogOnHelp_ = coder.decodeBool("autoSendLogOnHelp");
    fullWidthiPadAds_ = coder.decodeBool("fullWidthiPadAds");
    animateFullScreeniPadAds_ = coder.decodeBool("animateFullScreeniPadAds");
    playSingleVideo_ = coder.decodeBool("playSingleVideo");
    videoRepeatMode_ = coder.decodeInt("videoRepeatMode");
    videoShuffle_ = coder.decodeBool("videoShuffle");
}

SettingsGeneral::~SettingsGeneral() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

void SettingsGeneral::observeApplicationProperties() {
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, kRelaymarkNotificationApplicationPropertiesUpdated, nullptr,
        [this](const fnd::Notification&) { appSettingsUpdated(); });
}

void SettingsGeneral::encodeWithCoder(fnd::Coder& coder) const {
    std::lock_guard guard(lock_);
    coder.encodeBool(tvOut_, "tvOut");
    coder.encodeBool(appHasRunBefore_, "appHasRunBefore");
    coder.encodeInt(resumeBehaviour_, "resumeBehaviour");
    coder.encodeObject(lastKnownHost_, "lastKnownHost");
    coder.encodeInt(tvOutputMode_, "tvOutputMode");
    coder.encodeInt(adFrequency_, "adFrequency");
    coder.encodeInt(adDuration_, "adDuration");
    coder.encodeBool(fullWidthiPadAds_, "fullWidthiPadAds");
    coder.encodeBool(animateFullScreeniPadAds_, "animateFullScreeniPadAds");
    coder.encodeInt(connectionHelpDelay_, "connectionHelpDelay");
    coder.encodeBool(autoSendLogOnHelp_, "autoSendLogOnHelp");
    coder.encodeBool(playSingleVideo_, "playSingleVideo");
    if (lookupName_) coder.encodeText(*lookupName_, "lookupName");
    coder.encodeInt(videoRepeatMode_, "videoRepeatMode");
    coder.encodeBool(videoShuffle_, "videoShuffle");
}

std::shared_ptr<SettingsGeneral> SettingsGeneral::settingsFromDefaults() {
    // Earlier versions of the vault kept their own general section under the same key; such a
    // value is not a SettingsGeneral and gives the defaults.
    if (auto stored = settingsarchive::unarchivedFromDefaults<SettingsGeneral>(kDefaultsKey,
                                                                                 {"SettingsGeneral", "ServerHost"}))
        return stored;
    auto general = std::make_shared<SettingsGeneral>();
    general->adFrequency_ = 15;
    general->adDuration_ = 15;
    general->animateFullScreeniPadAds_ = true;
    general->fullWidthiPadAds_ = true;
    general->connectionHelpDelay_ = 5;
    general->autoSendLogOnHelp_ = true;
    general->playSingleVideo_ = false;
    general->videoRepeatMode_ = 0;
    general->videoShuffle_ = false;
    return general;
}

void SettingsGeneral::save() {
    fnd::UserDefaults::standard().setObject(fnd::Coder::archivedData(sharedSelf()), kDefaultsKey);
}

void SettingsGeneral::appSettingsUpdated() {
    // An absent key reads as the null value: 0 or NO.
    const fnd::Value properties(Relaymark::sharedInstance().applicationProperties());
    std::lock_guard guard(lock_);
    adFrequency_ = properties["adFrequencySeconds"].intValue();
    adDuration_ = properties["adDurationSeconds"].intValue();
    fullWidthiPadAds_ = properties["fullWidthiPadAds"].boolValue();
    animateFullScreeniPadAds_ = properties["animateFullScreeniPadAds"].boolValue();
    connectionHelpDelay_ = properties["connectionHelpDelay"].intValue();
    autoSendLogOnHelp_ = properties["autoSendLogOnHelp"].boolValue();
}

std::optional<std::string> SettingsGeneral::lookupName() {
    std::lock_guard guard(lock_);
    if (!lookupName_ || lookupName_->empty()) lookupName_ = lastKnownHost_ ? lastKnownHost_->lookupName() : std::nullopt;
    return lookupName_;
}

void SettingsGeneral::setLookupName(std::optional<std::string> name) {
    std::lock_guard guard(lock_);
    lookupName_ = std::move(name);
}

std::shared_ptr<ServerHost> SettingsGeneral::lastKnownHost() const {
    std::lock_guard guard(lock_);
    return lastKnownHost_;
}

void SettingsGeneral::setLastKnownHost(std::shared_ptr<ServerHost> host) {
    std::lock_guard guard(lock_);
    lastKnownHost_ = std::move(host);
}
