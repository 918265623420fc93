#pragma once
// The user's settings at the sync service: the two notification switches and the qualities of
// uploaded videos and photos. Read from the "data" object of a reply or from an object nested in
// another reply; a missing object leaves every field false or 0.

#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <span>

class TBSyncUserSettingsResponse {
public:
    TBSyncUserSettingsResponse() = default;
    explicit TBSyncUserSettingsResponse(std::span<const std::uint8_t> body); // initWithJSONData:
    static TBSyncUserSettingsResponse responseWithJSONData(std::span<const std::uint8_t> body) {
        return TBSyncUserSettingsResponse(body);
    }
    // Reads the fields of `object`; anything but an object changes nothing.
    void parseDict(const fnd::Value& object);

    bool emailNotifications() const { return emailNotifications_; }
    void setEmailNotifications(bool on) { emailNotifications_ = on; }
    bool pushNotifications() const { return pushNotifications_; }
    void setPushNotifications(bool on) { pushNotifications_ = on; }
    std::uint8_t videoUploadQuality() const { return videoUploadQuality_; }
    void setVideoUploadQuality(std::uint8_t quality) { videoUploadQuality_ = quality; }
    std::uint8_t photoUploadQuality() const { return photoUploadQuality_; }
    void setPhotoUploadQuality(std::uint8_t quality) { photoUploadQuality_ = quality; }

    bool operator==(const TBSyncUserSettingsResponse&) const = default;

private:
    bool emailNotifications_ = false;
    bool pushNotifications_ = false;
    std::uint8_t videoUploadQuality_ = 0;
    std::uint8_t photoUploadQuality_ = 0;
};
