#pragma once
// The envelope of every reply of the sync service: {"status", "message", "data",
// "user_session_id"}. "data" is kept only when it is text, an object or a list, so at most one
// of dataString, dataDictionary and dataArray is set. A body that is not a JSON object reads as
// status 0 with everything else empty.

#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <span>
#include <string>

class TBSyncResponse {
public:
    TBSyncResponse() = default;
    explicit TBSyncResponse(std::span<const std::uint8_t> body); // initWithJSONData:
    static TBSyncResponse responseWithJSONData(std::span<const std::uint8_t> body) {
        return TBSyncResponse(body);
    }

    std::int32_t status() const { return status_; }
    void setStatus(std::int32_t status) { status_ = status; }
    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    // Null when "data" is not of that type.
    const std::string* dataString() const { return data_.string(); }
    const fnd::Dictionary* dataDictionary() const { return data_.dictionary(); }
    const fnd::Array* dataArray() const { return data_.array(); }
    // "data" as kept: text, an object, a list, or null.
    const fnd::Value& data() const { return data_; }
    void setData(fnd::Value data);
    const std::string& userSessionID() const { return userSessionID_; }
    void setUserSessionID(std::string id) { userSessionID_ = std::move(id); }

private:
    std::int32_t status_ = 0;
    std::string message_;
    fnd::Value data_;
    std::string userSessionID_;
};
