#pragma once
// One request to the messaging service: a form POST (multipart when it carries file parts) with
// the device fields, sent synchronously on the request queue's worker and answered to its
// delegate on the main thread.
//
// Form names and values, and the names and codes placed in the address, are percent-encoded:
// logs and descriptions hold "&", "=" and line breaks, and event names may hold spaces.

#include "External/libraries/Relaymark/RMResponse.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class RMRequest;

class RMRequestDelegate {
public:
    virtual ~RMRequestDelegate() = default;
    // `response` is null after a failed transfer.
    virtual void rmRequestDidFinish(RMRequest& request, const RMResponse* response) = 0;
    virtual void rmRequestDidFail(RMRequest&) {}
};

class RMRequest {
public:
    enum Type : std::int32_t { Launch = 0, Event = 1, Feedback = 2 };

    static constexpr double kTimeout = 10.0;

    const std::string& host() const { return host_; }
    void setHost(std::string host) { host_ = std::move(host); }
    const std::string& action() const { return action_; }
    void setAction(std::string action) { action_ = std::move(action); }
    const std::optional<std::string>& url() const { return url_; }
    void setURL(std::optional<std::string> url) { url_ = std::move(url); }
    std::int32_t type() const { return type_; }
    void setType(std::int32_t type) { type_ = type; }
    fnd::Dictionary& parameters() { return parameters_; }
    void setParameters(fnd::Dictionary parameters) { parameters_ = std::move(parameters); }
    const std::map<std::string, fnd::Data>& binaryParameters() const { return binaryParameters_; }
    void setBinaryParameters(std::map<std::string, fnd::Data> parts) { binaryParameters_ = std::move(parts); }
    const std::optional<std::string>& data() const { return data_; }
    void setData(std::optional<std::string> data) { data_ = std::move(data); }
    const fnd::Value& userInfo() const { return userInfo_; }
    void setUserInfo(fnd::Value userInfo) { userInfo_ = std::move(userInfo); }
    std::weak_ptr<RMRequestDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<RMRequestDelegate> delegate) { delegate_ = std::move(delegate); }
    const RMResponse* response() const { return response_ ? &*response_ : nullptr; }

    // `url` when set, else "http://<host>/<action>"; none when that is no address.
    std::optional<fnd::URL> requestURL() const;
    std::string description() const { return "http://" + host_ + "/" + action_; }

    // Adds the device fields that have a value.
    static void addDeviceInformation(fnd::Dictionary& fields);
    static std::string getUUID();

    // Sends and waits (up to kTimeout without traffic); the parsed reply, or none when the
    // transfer failed (the previous response stays then). Worker thread only.
    const RMResponse* perform();
    // Tells the delegate, with the response of the last perform (null after a failure).
    void notifyDelegateSuccess();

    // The body and its content type as perform sends them (empty body: a GET).
    struct Body {
        fnd::Data bytes;
        std::string contentType;
    };
    Body makeBody(const std::string& boundary) const;

private:
    std::string host_;
    std::string action_;
    std::optional<std::string> url_;
    std::int32_t type_ = Launch;
    fnd::Dictionary parameters_;
    std::map<std::string, fnd::Data> binaryParameters_;
    std::optional<std::string> data_;
    fnd::Value userInfo_;
    std::weak_ptr<RMRequestDelegate> delegate_;
    std::optional<RMResponse> response_;
    bool lastTransferFailed_ = false;
};
