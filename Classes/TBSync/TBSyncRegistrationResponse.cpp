#include "Classes/TBSync/TBSyncRegistrationResponse.h"

#include "Classes/TBSync/TBSync.h"
#include "Classes/TBSync/TBSyncReading.h"
#include "Platform/Foundation/Log.h"

std::int32_t TBSyncRegistrationResponse::statusForText(std::string_view text) {
    if (text == "NOT_REGISTERED") return StatusNotRegistered;
    if (text == "WAITING_FOR_ACCEPTANCE") return StatusWaitingForAcceptance;
    if (text == "REGISTERED") return StatusRegistered;
    if (text == "DENIED") return StatusDenied;
    return StatusUnavailable;
}

TBSyncRegistrationResponse TBSyncRegistrationResponse::fromDataObject(const fnd::Value& data) {
    TBSyncRegistrationResponse record;
    if (!data.isDictionary()) return record;
    record.userSessionID_ = tbsync::textAt(data, "user_session_id");
    record.userUDID_ = tbsync::textAt(data, "user_udid");
    record.changesCheckRateHigh_ = static_cast<float>(tbsync::doubleAt(data, "changes_check_rate_high"));
    record.changesCheckRateLow_ = static_cast<float>(tbsync::doubleAt(data, "changes_check_rate_low"));
    record.message_ = tbsync::textAt(data, "message");
    record.relaymarkEvent_ = tbsync::textAt(data, "relaymark_event");
    record.status_ = statusForText(tbsync::textAt(data, "registration_status"));
    if (const fnd::Value* settings = tbsync::objectAt(data, "user_settings")) {
        record.userSettings_.emplace();
        record.userSettings_->parseDict(*settings);
    }
    // An incomplete storage session is refused here too, as if none had come.
    if (const fnd::Value* storage = tbsync::objectAt(data, "storage_settings")) {
        TBSyncStorageSettingsResponse session;
        session.parseDict(*storage);
        if (session.isComplete()) record.storageSettings_ = std::move(session);
        else FND_LOG_WARNING("TBSync", "storage session refused: %s", session.invariantViolations()[0].c_str());
    }
    if (const fnd::Value* state = tbsync::objectAt(data, "user_state")) {
        record.userState_.emplace();
        record.userState_->parseDict(*state);
    }
    if (const fnd::Array* shares = tbsync::arrayAt(data, "folder_shares"))
        record.folderShares_ = TBSync::parseShares(*shares);
    return record;
}

std::string TBSyncRegistrationResponse::description() const {
    return std::to_string(status_) + " " + userSessionID_;
}
