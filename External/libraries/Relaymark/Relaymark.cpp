#include "External/libraries/Relaymark/Relaymark.h"

#include "External/libraries/Relaymark/RMResponseHandlerEvent.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/UserDefaults.h"

#include <algorithm>

namespace {

constexpr const char* kPropertiesKey = "RMApplicationProperties";
constexpr const char* kLastVersionKey = "RelaymarkLastKnownBundleVersion";

std::mutex instanceLock;
std::shared_ptr<Relaymark> instance;

std::string segment(std::string_view text) {
    return fnd::text::percentEncodedComponent(text);
}

} // namespace

Relaymark& Relaymark::sharedInstance() {
    std::lock_guard guard(instanceLock);
    if (!instance) instance = std::make_shared<Relaymark>();
    return *instance;
}

void Relaymark::resetForTesting() {
    std::lock_guard guard(instanceLock);
    // A send under way reads and writes the sandbox (the device's id): it ends before the test's
    // sandbox goes.
    if (instance) instance->requestQueue_->stopAndWait();
    instance.reset();
}

Relaymark::Relaymark() {
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, fnd::kReachabilityChangedNotification, nullptr,
        [this](const fnd::Notification&) { reachabilityChanged(); });
    reachability_ = fnd::Reachability::reachabilityForInternetConnection();
    reachability_->startNotifier();

    fnd::Value stored = fnd::UserDefaults::standard().objectForKey(kPropertiesKey);
    if (!stored.dictionary()) stored = fnd::Bundle::mainBundle()->objectForInfoDictionaryKey(kPropertiesKey);
    if (const fnd::Dictionary* properties = stored.dictionary()) applicationProperties_ = *properties;

    requestQueue_->start();
}

Relaymark::~Relaymark() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    requestQueue_->stop();
}

bool Relaymark::checkRegistered() const {
    std::lock_guard guard(stateLock_);
    return applicationCode_.has_value();
}

std::optional<std::string> Relaymark::applicationCode() const {
    std::lock_guard guard(stateLock_);
    return applicationCode_;
}

void Relaymark::setApplicationCode(std::optional<std::string> code) {
    std::lock_guard guard(stateLock_);
    applicationCode_ = std::move(code);
}

std::shared_ptr<RMRequest> Relaymark::makeRequest(RMRequest::Type type, std::string action) {
    auto request = std::make_shared<RMRequest>();
    request->setHost(serviceHost());
    request->setType(type);
    request->setAction(std::move(action));
    request->setDelegate(weak_from_this());
    return request;
}

bool Relaymark::sendRequest(std::shared_ptr<RMRequest> request) {
    return requestQueue_->queueRequest(std::move(request));
}

bool Relaymark::launchedWithAppCode(std::optional<std::string> code) {
    setApplicationCode(code);
    if (!code) return false;
    sendRequest(makeRequest(RMRequest::Launch, "app/launch/" + segment(*code)));
    return true;
}

bool Relaymark::registerEvent(const std::string& eventName) {
    return registerEvent(eventName, fnd::Value());
}

bool Relaymark::registerEvent(const std::string& eventName, const fnd::Value&) {
    std::optional<std::string> code = applicationCode();
    if (!code) return false;
    auto request = makeRequest(RMRequest::Event, "/app/event/" + segment(eventName) + "/" + segment(*code));
    request->setUserInfo(eventName);
    sendRequest(std::move(request));
    return true;
}

void Relaymark::registerUpgradeEvent() {
    auto& defaults = fnd::UserDefaults::standard();
    std::optional<std::string> stored = defaults.stringForKey(kLastVersionKey);
    fnd::Value version = fnd::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion");
    const std::string* current = version.string();
    if (stored && current && *current != *stored) {
        std::string name = *current;
        std::replace(name.begin(), name.end(), '.', '-');
        registerEvent("upgrade-" + name);
    }
    if (current) {
        defaults.setObject(*current, kLastVersionKey);
        defaults.synchronize();
    }
}

fnd::Dictionary Relaymark::applicationProperties() const {
    std::lock_guard guard(stateLock_);
    return applicationProperties_;
}

void Relaymark::setApplicationProperties(const fnd::Dictionary& properties) {
    fnd::Dictionary merged;
    {
        std::lock_guard guard(stateLock_);
        for (const auto& [key, value] : properties)
            applicationProperties_.insert_or_assign(key, value);
        merged = applicationProperties_;
    }
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setObject(merged, kPropertiesKey);
    defaults.synchronize();
    fnd::NotificationCenter::defaultCenter().post(kRelaymarkNotificationApplicationPropertiesUpdated, this);
}

void Relaymark::log(const std::string& message, const std::string& category) {
    log(message, category, nullptr, 0);
}

void Relaymark::log(const std::string& message, const std::string& category, const char* file, int line) {
    std::string timestamp = timestampFormatter_.stringFromDate(fnd::Clock::date());
    std::string entry;
    if (line < 1 || !file)
        entry = timestamp + " " + message + "\n";
    else
        entry = timestamp + " [" + fnd::text::lastPathComponent(file) + ":" + std::to_string(line) + "] " +
                message + "\n";
    std::lock_guard guard(logLock_);
    std::string& buffer = logs_[category];
    buffer += entry;
    if (buffer.size() > kLogPurgeLength) buffer = "-- Auto Purge --\n";
}

std::vector<std::string> Relaymark::logCategories() const {
    std::lock_guard guard(logLock_);
    std::vector<std::string> names;
    for (const auto& [name, buffer] : logs_)
        names.push_back(name);
    return names;
}

std::optional<std::string> Relaymark::logForCategory(const std::string& category) const {
    std::lock_guard guard(logLock_);
    auto found = logs_.find(category);
    if (found == logs_.end()) return std::nullopt;
    return found->second;
}

bool Relaymark::logSend(const std::string& category) {
    return logSend(category, std::nullopt, std::nullopt, std::nullopt);
}

bool Relaymark::logSend(const std::string& category, const std::optional<std::string>& description) {
    return logSend(category, description, std::nullopt, std::nullopt);
}

bool Relaymark::logSend(const std::string& category, const std::optional<std::string>& description,
                        const std::optional<std::string>& email) {
    return logSend(category, description, email, std::nullopt);
}

bool Relaymark::logSend(const std::string& category, const std::optional<std::string>& description,
                        const std::optional<std::string>& email,
                        const std::optional<std::string>& filePathURL) {
    std::optional<std::string> code = applicationCode();
    if (!code) return false;
    std::unique_lock guard(logLock_);
    auto found = logs_.find(category);
    if (found == logs_.end()) return false;
    std::string text = found->second;
    guard.unlock();

    std::string decoded = fnd::text::stringByReplacingPercentEscapes(category).value_or(category);
    auto request =
        makeRequest(RMRequest::Feedback, "/app/feedback/" + segment(decoded) + "/" + segment(*code));
    request->setData(text);
    request->setUserInfo(category);
    fnd::Dictionary fields;
    if (description) {
        fields["description"] = *description;
        if (email) fields["email_address"] = *email;
    }
    if (filePathURL) {
        auto address = fnd::URL::parse(*filePathURL);
        std::optional<fnd::Data> contents;
        if (address && address->isFileURL()) contents = fnd::FileManager::contentsAtPath(address->path());
        if (contents) {
            fields["filename"] = fnd::text::lastPathComponent(*filePathURL);
            request->setBinaryParameters({{"filedata", std::move(*contents)}});
        }
    }
    if (!fields.empty()) request->setParameters(std::move(fields));
    if (!sendRequest(std::move(request))) return false;

    // Only the text that went out leaves the buffer: lines logged meanwhile stay.
    guard.lock();
    found = logs_.find(category);
    if (found != logs_.end()) {
        if (found->second.size() > text.size() && found->second.compare(0, text.size(), text) == 0)
            found->second.erase(0, text.size());
        else
            logs_.erase(found);
    }
    return true;
}

void Relaymark::rmRequestDidFinish(RMRequest& request, const RMResponse* response) {
    if (!response) {
        // A feedback upload that never arrived gives its logs back, ahead of newer lines.
        if (request.type() == RMRequest::Feedback && request.data()) {
            std::lock_guard guard(logLock_);
            std::string& buffer = logs_[request.userInfo().stringValue()];
            buffer = *request.data() + buffer;
            if (buffer.size() > kLogPurgeLength) buffer = "-- Auto Purge --\n";
        }
        return;
    }
    if (!response->status || response->status->code == 0) return;
    if (request.type() == RMRequest::Launch)
        setApplicationProperties(response->properties);
    else if (request.type() == RMRequest::Event)
        RMResponseHandlerEvent::make(request.userInfo().stringValue())->handleResponse(*response);
}

std::string Relaymark::serviceHost() const {
    return fnd::Bundle::mainBundle()->objectForInfoDictionaryKey("RMServiceHost").stringValue();
}

void Relaymark::reachabilityChanged() {
    if (reachability_ && reachability_->isReachable())
        requestQueue_->start();
    else
        requestQueue_->pause();
}

bool Relaymark::serviceAvailable() const {
    auto status =
        reachability_ ? reachability_->currentReachabilityStatus() : fnd::Reachability::Status::NotReachable;
    return status == fnd::Reachability::Status::ReachableViaWWAN ||
           status == fnd::Reachability::Status::ReachableViaWiFi;
}
