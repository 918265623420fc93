#pragma once
// A temporary object-storage session handed out by the sync service: the bucket, the user's key
// prefix in it, the credentials and when they expire. A session is usable only when complete:
// every field but the download token is set. The values are credentials: never logged.

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TBSyncStorageSettingsResponse {
public:
    TBSyncStorageSettingsResponse() = default;
    explicit TBSyncStorageSettingsResponse(std::span<const std::uint8_t> body); // initWithJSONData:
    static TBSyncStorageSettingsResponse responseWithJSONData(std::span<const std::uint8_t> body) {
        return TBSyncStorageSettingsResponse(body);
    }
    // Reads the fields of `object`; anything but an object changes nothing.
    void parseDict(const fnd::Value& object);

    // The missing required fields, each named by its own text ("Bucket nil", "APIKey nil",
    // "secretKey nil", "sessionToken nil", "container nil", "sessionExpiry nil"); empty when the
    // session is complete.
    std::vector<std::string> invariantViolations() const;
    bool isComplete() const { return invariantViolations().empty(); }

    const std::string& bucket() const { return bucket_; }
    void setBucket(std::string v) { bucket_ = std::move(v); }
    const std::string& APIKey() const { return APIKey_; }
    void setAPIKey(std::string v) { APIKey_ = std::move(v); }
    const std::string& secretKey() const { return secretKey_; }
    void setSecretKey(std::string v) { secretKey_ = std::move(v); }
    const std::string& sessionToken() const { return sessionToken_; }
    void setSessionToken(std::string v) { sessionToken_ = std::move(v); }
    const std::string& container() const { return container_; }
    void setContainer(std::string v) { container_ = std::move(v); }
    const std::string& sessionTokenDownload() const { return sessionTokenDownload_; }
    void setSessionTokenDownload(std::string v) { sessionTokenDownload_ = std::move(v); }
    const std::optional<fnd::Date>& sessionExpiry() const { return sessionExpiry_; }
    void setSessionExpiry(std::optional<fnd::Date> v) { sessionExpiry_ = v; }

private:
    std::string bucket_;
    std::string APIKey_;
    std::string secretKey_;
    std::string sessionToken_;
    std::string container_;
    std::string sessionTokenDownload_;
    std::optional<fnd::Date> sessionExpiry_;
};
