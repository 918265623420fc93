#pragma once
// The sync service's engine: the registration of this device with the service and the push
// notifications the service sends. For now it keeps what the application hands it (the device
// token, the notifications) and its registration state; talking to the service comes with the
// sync screens.
//
// Main thread only.

#include "Classes/TBSync/TBSyncUploader.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Posted when the registration status changes; object: the engine.
inline constexpr const char* kTBSyncRegistrationStatusUpdated = "kTBSyncRegistrationStatusUpdated";

class TBSyncManager {
public:
    enum Status : std::int32_t {
        StatusNotRegistered = 1,
        StatusRegistering = 2,
        StatusAwaitingConfirmation = 3,
        StatusRegistered = 4,
        StatusUnavailable = 5,
        StatusDenied = 6,
        StatusJustCompleted = 7,
    };

    // The engine that knows the e-mail address registered with the service.
    static TBSyncManager& sharedInstance();
    static void resetForTesting();

    const std::optional<std::string>& email() const { return email_; }
    void setEmail(std::optional<std::string> email) { email_ = std::move(email); }

    std::int32_t registrationStatus() const { return registrationStatus_; }
    void setRegistrationStatus(std::int32_t status);

    void didRegisterForPushNotification(const fnd::Data& deviceToken) { deviceToken_ = deviceToken; }
    void handlePushNotification(const fnd::Dictionary& userInfo) { pushNotifications_.push_back(userInfo); }

    const std::optional<fnd::Data>& deviceToken() const { return deviceToken_; }
    const std::vector<fnd::Dictionary>& pushNotifications() const { return pushNotifications_; }

    // The upload queue, kept in "upload.queue" of the engine's folder; made (and its stored
    // uploads started) on first use.
    TBSyncUploader& uploader();

private:
    std::optional<std::string> email_;
    std::int32_t registrationStatus_ = StatusNotRegistered;
    std::optional<fnd::Data> deviceToken_;
    std::vector<fnd::Dictionary> pushNotifications_;
    std::shared_ptr<TBSyncUploader> uploader_;
};
