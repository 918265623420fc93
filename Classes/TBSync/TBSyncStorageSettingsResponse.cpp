#include "Classes/TBSync/TBSyncStorageSettingsResponse.h"

#include "Classes/TBSync/TBSyncReading.h"
#include "Classes/TBSync/TBSyncResponse.h"

TBSyncStorageSettingsResponse::TBSyncStorageSettingsResponse(std::span<const std::uint8_t> body) {
    parseDict(TBSyncResponse(body).data());
}

void TBSyncStorageSettingsResponse::parseDict(const fnd::Value& object) {
    if (!object.isDictionary()) return;
    bucket_ = tbsync::textAt(object, "bucket");
    APIKey_ = tbsync::textAt(object, "access_key");
    secretKey_ = tbsync::textAt(object, "secret_key");
    sessionToken_ = tbsync::textAt(object, "session_token");
    container_ = tbsync::textAt(object, "user_container");
    sessionTokenDownload_ = tbsync::textAt(object, "session_token_download");
    sessionExpiry_ = tbsync::dateAt(object, "session_expiry");
}

std::vector<std::string> TBSyncStorageSettingsResponse::invariantViolations() const {
    std::vector<std::string> missing;
    if (bucket_.empty()) missing.emplace_back("Bucket nil");
    if (APIKey_.empty()) missing.emplace_back("APIKey nil");
    if (secretKey_.empty()) missing.emplace_back("secretKey nil");
    if (sessionToken_.empty()) missing.emplace_back("sessionToken nil");
    if (container_.empty()) missing.emplace_back("container nil");
    if (!sessionExpiry_) missing.emplace_back("sessionExpiry nil");
    return missing;
}
