#include "Classes/TBSync/TBSync.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/JSONSerialization.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/URLConnection.h"

namespace {

constexpr const char* kSyncLog = "TBSync";

std::string segment(std::string_view text) { return fnd::text::pathSegmentEscaped(text); }

bool isASCII(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

TBSyncResponse envelope(const std::optional<fnd::Data>& body) {
    return body ? TBSyncResponse(*body) : TBSyncResponse();
}

} // namespace

TBSync::TBSync(std::string logDir) : transactionLogDir_(std::move(logDir)) {}

std::string TBSync::userSessionID() const {
    std::lock_guard lock(sessionMutex_);
    return userSessionID_;
}

void TBSync::setUserSessionID(std::string id) {
    std::lock_guard lock(sessionMutex_);
    userSessionID_ = std::move(id);
}

std::string TBSync::userUDID() const {
    std::lock_guard lock(sessionMutex_);
    return userUDID_;
}

void TBSync::setUserUDID(std::string id) {
    std::lock_guard lock(sessionMutex_);
    userUDID_ = std::move(id);
}

void TBSync::setRequestObserver(RequestObserver observer) {
    std::lock_guard lock(observerMutex_);
    requestObserver_ = std::move(observer);
}

std::string TBSync::baseAddress() const {
    std::string base = fnd::Bundle::mainBundle()->objectForInfoDictionaryKey(kBaseURLInfoKey).stringValue();
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::optional<std::string> TBSync::sessionPathSegment() const {
    std::string session = userSessionID();
    // The engine asks only while registered; a reply that emptied the session (a captive portal's
    // page, say) must not turn a later request into a crash.
    if (session.empty()) {
        FND_LOG_WARNING(kSyncLog, "User ID is nil");
        return std::nullopt;
    }
    return segment(session);
}

std::optional<fnd::Data> TBSync::send(fnd::URLRequest request) {
    {
        std::lock_guard lock(observerMutex_);
        if (requestObserver_) requestObserver_(request);
    }
    request.setMaximumResponseLength(kMaximumReplyBytes);
    std::optional<fnd::URLError> error;
    auto body = fnd::URLConnection::sendSynchronousRequest(request, nullptr, &error);
    if (!body && error && error->code == fnd::URLError::DataLengthExceedsMaximum)
        FND_LOG_ERROR(kSyncLog, "the service's reply is over %lld MiB and was refused",
                      static_cast<long long>(kMaximumReplyBytes >> 20));
    else if (!body)
        FND_LOG_INFO(kSyncLog, "request failed: %s", error ? error->localizedDescription().c_str() : "");
    return body;
}

std::optional<fnd::Data> TBSync::requestURL(const std::string& address, double timeout) {
    fnd::URLRequest request(fnd::URL::parse(address), fnd::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData,
                            timeout == 0 ? kDefaultTimeout : timeout);
    return send(std::move(request));
}

std::optional<fnd::Data> TBSync::post(const std::string& address, const fnd::Value& body, double timeout) {
    auto json = fnd::JSONSerialization::dataWithJSONObject(body);
    if (!json) {
        FND_LOG_ERROR(kSyncLog, "a body that JSON cannot carry: %s", address.c_str());
        return std::nullopt;
    }
    fnd::URLRequest request(fnd::URL::parse(address), fnd::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData,
                            timeout);
    request.setHTTPMethod("POST");
    request.setHTTPBody(std::move(*json));
    return send(std::move(request));
}

std::optional<TBSyncResponse> TBSync::userRequest(const std::string& path, double timeout) {
    auto session = sessionPathSegment();
    if (!session) return std::nullopt;
    auto body = requestURL(baseAddress() + "/user/" + *session + path, timeout);
    if (!body) return std::nullopt;
    return TBSyncResponse(*body);
}

// --- Registration ------------------------------------------------------------------------------------

TBSyncRegistrationResponse TBSync::registrationStatus(const std::string& email) {
    // An address that cannot be built is answered like an unreachable service.
    auto device = DeviceUDID::uniqueGlobalDeviceIdentifier();
    if (!isASCII(email) || !device) return TBSyncRegistrationResponse();
    auto body = requestURL(baseAddress() + "/user/registration_status/" + segment(email) + "/" + segment(*device),
                           kShortTimeout);
    if (!body || body->empty()) return TBSyncRegistrationResponse();
    TBSyncRegistrationResponse record = TBSyncRegistrationResponse::fromDataObject(TBSyncResponse(*body).data());
    std::lock_guard lock(sessionMutex_);
    userSessionID_ = record.userSessionID();
    userUDID_ = record.userUDID();
    return record;
}

bool TBSync::registerWithEmail(const std::string& email) {
    auto device = DeviceUDID::uniqueGlobalDeviceIdentifier();
    if (!device) return false;
    auto body = requestURL(baseAddress() + "/user/register/" + segment(email) + "/" + segment(*device) + "/" +
                           segment(fnd::Device::name()) + "/" + segment(DeviceType::platform()));
    return envelope(body).status() == 1;
}

TBSyncStorageSettingsResponse TBSync::storageSession() {
    auto reply = userRequest("/session/storage");
    if (!reply) return {};
    TBSyncStorageSettingsResponse session;
    session.parseDict(reply->data());
    // Empty credentials would only fail later at the storage, far from the cause.
    if (auto missing = session.invariantViolations(); !missing.empty()) {
        for (const std::string& violation : missing) FND_LOG_WARNING(kSyncLog, "storage session refused: %s", violation.c_str());
        return {};
    }
    return session;
}

TBSyncResponse TBSync::confirmShare(const std::string& code) {
    return envelope(requestURL(baseAddress() + "/share/confirm/" + segment(code) + ".json"));
}

TBSyncResponse TBSync::confirmDevice(const std::string& code) {
    return envelope(requestURL(baseAddress() + "/user/confirm/" + segment(code) + ".json"));
}

// --- Transactions ------------------------------------------------------------------------------------

TBSyncTransactionPostResponse TBSync::postTransactionData(const fnd::Array& entries, const fnd::Array& folderRevisions,
                                                          std::int64_t userRevision) {
    auto session = sessionPathSegment();
    if (!session) return {};
    const fnd::Value body(fnd::Dictionary{
        {"revisions", fnd::Value(folderRevisions)},
        {"user_revision", fnd::Value(std::to_string(userRevision))},
        {"transactions", fnd::Value(entries)},
    });
    const double started = fnd::Clock::now();
    auto reply = post(baseAddress() + "/user/" + *session + "/transaction", body, kShortTimeout);
    FND_LOG_INFO(kSyncLog, "Request time (-JSON) %f", fnd::Clock::now() - started);
    if (!reply) return {};
    TBSyncResponse response(*reply);
    if (response.status() != 1) return {};
    return TBSyncTransactionPostResponse::fromDataObject(response.data());
}

// --- Folders, logs, shares, devices, settings --------------------------------------------------------

std::optional<std::vector<TBSyncFolder>> TBSync::rootFolders() {
    auto reply = userRequest("/folders");
    if (!reply || reply->status() != 1) return std::nullopt;
    std::vector<TBSyncFolder> folders;
    if (const fnd::Array* list = reply->dataArray())
        for (const fnd::Value& element : *list)
            if (element.isDictionary()) folders.push_back(TBSyncFolder::fromListElement(element));
    return folders;
}

std::optional<TBSyncUserStateResponse> TBSync::userState() {
    auto reply = userRequest("/state");
    if (!reply || reply->status() != 1) return std::nullopt;
    TBSyncUserStateResponse state;
    state.parseDict(reply->data());
    return state;
}

std::optional<TBSyncFolder> TBSync::folder(const std::string& resourceID, bool withContents) {
    auto reply = userRequest("/folder/" + segment(resourceID) + "?contents=" + (withContents ? "1" : "0"));
    if (!reply || reply->status() != 1) return std::nullopt;
    return TBSyncFolder::fromFolderObject(reply->data(), resourceID);
}

std::optional<fnd::Array> TBSync::folderContents(const std::string& resourceID) {
    auto reply = userRequest("/folder/" + segment(resourceID) + "/contents");
    if (!reply || reply->status() != 1 || !reply->dataArray()) return std::nullopt;
    return *reply->dataArray();
}

std::optional<fnd::Array> TBSync::folderLogs(const std::string& resourceID, std::int64_t fromRevision) {
    auto reply = userRequest("/folder/" + segment(resourceID) + "/logs/" + std::to_string(fromRevision));
    if (!reply || reply->status() != 1 || !reply->dataArray()) return std::nullopt;
    return *reply->dataArray();
}

std::optional<fnd::Array> TBSync::userLogsFromRevision(std::int64_t revision) {
    auto reply = userRequest("/logs/" + std::to_string(revision));
    if (!reply || reply->status() != 1 || !reply->dataArray()) return std::nullopt;
    return *reply->dataArray();
}

std::optional<std::vector<TBSyncShare>> TBSync::shares() {
    auto reply = userRequest("/shares");
    if (!reply || reply->status() == 0) return std::nullopt;
    return reply->dataArray() ? parseShares(*reply->dataArray()) : std::vector<TBSyncShare>();
}

std::optional<std::vector<TBSyncUserDevice>> TBSync::userDevices() {
    auto reply = userRequest("/devices");
    if (!reply || reply->status() == 0) return std::nullopt;
    return reply->dataArray() ? parseDevices(*reply->dataArray()) : std::vector<TBSyncUserDevice>();
}

bool TBSync::unregisterDevice(const TBSyncUserDevice& device) {
    auto reply = userRequest("/device/unregister/" + segment(device.udid()));
    return reply && reply->status() != 0;
}

TBSyncUserSettingsResponse TBSync::syncUserSettings(const TBSyncUserSettingsResponse& settings) {
    auto session = sessionPathSegment();
    if (!session) return {};
    const fnd::Value body(fnd::Dictionary{
        {"email_notifications", fnd::Value(settings.emailNotifications())},
        {"push_notifications", fnd::Value(settings.pushNotifications())},
        {"video_upload_quality", fnd::Value(int{settings.videoUploadQuality()})},
        {"photo_upload_quality", fnd::Value(int{settings.photoUploadQuality()})},
    });
    auto reply = post(baseAddress() + "/user/" + *session + "/settings", body, kShortTimeout);
    if (!reply) return {};
    TBSyncUserSettingsResponse answered;
    answered.parseDict(TBSyncResponse(*reply).data());
    return answered;
}

std::vector<TBSyncShare> TBSync::parseShares(const fnd::Array& list) {
    std::vector<TBSyncShare> shares;
    shares.reserve(list.size());
    for (const fnd::Value& element : list)
        if (element.isDictionary()) shares.push_back(TBSyncShare::fromObject(element));
    return shares;
}

std::vector<TBSyncUserDevice> TBSync::parseDevices(const fnd::Array& list) {
    std::vector<TBSyncUserDevice> devices;
    devices.reserve(list.size());
    for (const fnd::Value& element : list)
        if (element.isDictionary()) devices.push_back(TBSyncUserDevice::fromObject(element));
    return devices;
}
