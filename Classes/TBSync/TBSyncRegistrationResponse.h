#pragma once
// The answer to the registration-status request: where this device stands with the service, the
// session to use, how often to look for changes, and the user's settings, storage session, state
// and shares when the service sends them.

#include "Classes/TBSync/TBSyncShare.h"
#include "Classes/TBSync/TBSyncStorageSettingsResponse.h"
#include "Classes/TBSync/TBSyncUserSettingsResponse.h"
#include "Classes/TBSync/TBSyncUserStateResponse.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TBSyncRegistrationResponse {
public:
    enum Status : std::int32_t {
        StatusNotRegistered = 1,
        StatusWaitingForAcceptance = 3,
        StatusRegistered = 4,
        StatusUnavailable = 5,
        StatusDenied = 6,
    };

    // The code of a "registration_status" text, matched exactly; anything else is unavailable.
    static std::int32_t statusForText(std::string_view text);
    // The record of the reply's "data" object; no object gives empty fields and status 5. A
    // storage session that lacks a required field is left out.
    static TBSyncRegistrationResponse fromDataObject(const fnd::Value& data);

    // "%i %@": status and session identifier.
    std::string description() const;

    const std::string& userSessionID() const { return userSessionID_; }
    void setUserSessionID(std::string v) { userSessionID_ = std::move(v); }
    const std::string& userUDID() const { return userUDID_; }
    void setUserUDID(std::string v) { userUDID_ = std::move(v); }
    float changesCheckRateHigh() const { return changesCheckRateHigh_; }
    void setChangesCheckRateHigh(float v) { changesCheckRateHigh_ = v; }
    float changesCheckRateLow() const { return changesCheckRateLow_; }
    void setChangesCheckRateLow(float v) { changesCheckRateLow_ = v; }
    const std::string& message() const { return message_; }
    void setMessage(std::string v) { message_ = std::move(v); }
    const std::string& relaymarkEvent() const { return relaymarkEvent_; }
    void setRelaymarkEvent(std::string v) { relaymarkEvent_ = std::move(v); }
    std::int32_t status() const { return status_; }
    void setStatus(std::int32_t v) { status_ = v; }
    const std::optional<TBSyncUserSettingsResponse>& userSettings() const { return userSettings_; }
    void setUserSettings(std::optional<TBSyncUserSettingsResponse> v) { userSettings_ = std::move(v); }
    const std::optional<TBSyncStorageSettingsResponse>& storageSettings() const { return storageSettings_; }
    void setStorageSettings(std::optional<TBSyncStorageSettingsResponse> v) { storageSettings_ = std::move(v); }
    const std::optional<TBSyncUserStateResponse>& userState() const { return userState_; }
    void setUserState(std::optional<TBSyncUserStateResponse> v) { userState_ = std::move(v); }
    const std::optional<std::vector<TBSyncShare>>& folderShares() const { return folderShares_; }
    void setFolderShares(std::optional<std::vector<TBSyncShare>> v) { folderShares_ = std::move(v); }

private:
    std::string userSessionID_;
    std::string userUDID_;
    float changesCheckRateHigh_ = 0;
    float changesCheckRateLow_ = 0;
    std::string message_;
    std::string relaymarkEvent_;
    std::int32_t status_ = StatusUnavailable;
    std::optional<TBSyncUserSettingsResponse> userSettings_;
    std::optional<TBSyncStorageSettingsResponse> storageSettings_;
    std::optional<TBSyncUserStateResponse> userState_;
    std::optional<std::vector<TBSyncShare>> folderShares_;
};
