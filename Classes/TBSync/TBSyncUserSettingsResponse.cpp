#include "Classes/TBSync/TBSyncUserSettingsResponse.h"

#include "Classes/TBSync/TBSyncReading.h"
#include "Classes/TBSync/TBSyncResponse.h"

TBSyncUserSettingsResponse::TBSyncUserSettingsResponse(std::span<const std::uint8_t> body) {
    parseDict(TBSyncResponse(body).data());
}

void TBSyncUserSettingsResponse::parseDict(const fnd::Value& object) {
    if (!object.isDictionary()) return;
    emailNotifications_ = tbsync::boolAt(object, "email_notifications");
    pushNotifications_ = tbsync::boolAt(object, "push_notifications");
    // One byte each, as the settings keep them.
    videoUploadQuality_ = static_cast<std::uint8_t>(tbsync::integerAt(object, "video_upload_quality"));
    photoUploadQuality_ = static_cast<std::uint8_t>(tbsync::integerAt(object, "photo_upload_quality"));
}
