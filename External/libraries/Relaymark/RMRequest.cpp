#include "External/libraries/Relaymark/RMRequest.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/Relaymark/RMResponseParser.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/Foundation/UUID.h"

#include <cstdio>

namespace {

void append(fnd::Data& bytes, std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// A field's value as text: texts as they are, numbers as their digits.
std::string fieldText(const fnd::Value& value) {
    if (const std::string* text = value.string()) return *text;
    if (value.isBool()) return value.boolValue() ? "1" : "0";
    if (value.isInteger()) return std::to_string(value.integerValue());
    if (value.isReal()) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g", value.doubleValue());
        return buffer;
    }
    return {};
}

void setIfPresent(fnd::Dictionary& fields, const char* name, const std::optional<std::string>& value) {
    if (value && !value->empty()) fields.insert_or_assign(name, *value);
}

std::optional<std::string> infoText(const char* key) {
    fnd::Value value = fnd::Bundle::mainBundle()->objectForInfoDictionaryKey(key);
    if (const std::string* text = value.string()) return *text;
    return std::nullopt;
}

} // namespace

std::optional<fnd::URL> RMRequest::requestURL() const {
    if (url_) return fnd::URL::parse(*url_);
    return fnd::URL::parse(description());
}

void RMRequest::addDeviceInformation(fnd::Dictionary& fields) {
    setIfPresent(fields, "device_udid", DeviceUDID::uniqueGlobalDeviceIdentifier());
    setIfPresent(fields, "device_name", fnd::Device::name());
    setIfPresent(fields, "device_model", fnd::Device::model());
    setIfPresent(fields, "device_version", fnd::Device::systemVersion());
    setIfPresent(fields, "device_platform", DeviceType::platform());
    setIfPresent(fields, "app_version", infoText("CFBundleVersion"));
    setIfPresent(fields, "app_identifier", infoText("CFBundleIdentifier"));
    setIfPresent(fields, "locale_current", fnd::Locale::current().identifier());
}

std::string RMRequest::getUUID() {
    return fnd::makeUUIDString();
}

RMRequest::Body RMRequest::makeBody(const std::string& boundary) const {
    fnd::Dictionary fields = parameters_;
    addDeviceInformation(fields);
    if (data_) fields.insert_or_assign("data", *data_);

    Body body;
    if (!binaryParameters_.empty()) {
        for (const auto& [name, bytes] : binaryParameters_) {
            append(body.bytes, "--" + boundary + "\r\n");
            append(body.bytes,
                   "Content-Disposition: form-data; name=\"" + name + "\"; filename=\"test.file\"\r\n");
            append(body.bytes, "Content-Type: application/octet-stream\r\n\r\n");
            body.bytes.insert(body.bytes.end(), bytes.begin(), bytes.end());
            append(body.bytes, "\r\n");
        }
        for (const auto& [name, value] : fields) {
            append(body.bytes, "--" + boundary + "\r\n");
            append(body.bytes, "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n");
            append(body.bytes, fieldText(value) + "\r\n");
        }
        append(body.bytes, "--" + boundary + "--\r\n");
        body.contentType = "multipart/form-data; boundary=" + boundary;
        return body;
    }

    std::string form;
    for (const auto& [name, value] : fields) {
        if (!form.empty()) form += '&';
        form +=
            fnd::text::formURLEncodedString(name) + "=" + fnd::text::formURLEncodedString(fieldText(value));
    }
    append(body.bytes, form);
    body.contentType = "application/x-www-form-urlencoded";
    return body;
}

const RMResponse* RMRequest::perform() {
    fnd::URLRequest request(requestURL(), fnd::URLRequest::CachePolicy::ReloadIgnoringLocalAndRemoteCacheData,
                            kTimeout);
    Body body = makeBody(getUUID());
    request.setValue(body.contentType, "Content-Type");
    if (body.bytes.empty()) {
        request.setHTTPMethod("GET");
    } else {
        request.setHTTPMethod("POST");
        request.setHTTPBody(std::move(body.bytes));
    }

    std::optional<fnd::URLError> error;
    std::optional<fnd::Data> reply = fnd::URLConnection::sendSynchronousRequest(request, nullptr, &error);
    if (!reply) {
        FND_LOG_WARNING("Relaymark", "%s", error ? error->localizedDescription().c_str() : "request failed");
        lastTransferFailed_ = true;
        return nullptr;
    }
    lastTransferFailed_ = false;
    response_.emplace();
    RMResponseParser(*response_).parse(std::string(reply->begin(), reply->end()));
    return &*response_;
}

void RMRequest::notifyDelegateSuccess() {
    if (auto delegate = delegate_.lock())
        delegate->rmRequestDidFinish(*this, lastTransferFailed_ ? nullptr : response());
}
