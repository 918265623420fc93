#pragma once
// The one door to the messaging service: launch reports, usage events, categorised logs uploaded
// as feedback, and the application properties that launch replies deliver (kept across restarts
// in the user defaults). The service's host is configuration: the Info.plist value
// "RMServiceHost" ("host" or "host:port").
//
// Any thread may log, report events and upload logs; replies, property updates and their
// notification run on the main thread.

#include "External/libraries/Relaymark/RMRequest.h"
#include "External/libraries/Relaymark/RMRequestQueue.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/Value.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kRelaymarkNotificationApplicationPropertiesUpdated =
    "kRelaymarkNotificationApplicationPropertiesUpdated";

class Relaymark : public RMRequestDelegate, public std::enable_shared_from_this<Relaymark> {
public:
    static constexpr std::size_t kLogPurgeLength = 131072;

    static Relaymark& sharedInstance();
    // Stops the queue and forgets the client; the next sharedInstance() starts afresh.
    static void resetForTesting();

    bool launchedWithAppCode(std::optional<std::string> code);
    bool checkRegistered() const;
    bool registerEvent(const std::string& eventName);
    bool registerEvent(const std::string& eventName, const fnd::Value& payload);
    void registerUpgradeEvent();
    void eventMemoryWarning(const fnd::Notification&) { registerEvent("memory-warning"); }

    fnd::Dictionary applicationProperties() const;
    // Merges into the stored properties, persists them and posts the update notification.
    void setApplicationProperties(const fnd::Dictionary& properties);
    std::optional<std::string> applicationCode() const;
    void setApplicationCode(std::optional<std::string> code);

    void log(const std::string& message, const std::string& category);
    void log(const std::string& message, const std::string& category, const char* file, int line);
    std::vector<std::string> logCategories() const;
    // A copy of the category's buffer, or none.
    std::optional<std::string> logForCategory(const std::string& category) const;

    bool logSend(const std::string& category);
    bool logSend(const std::string& category, const std::optional<std::string>& description);
    bool logSend(const std::string& category, const std::optional<std::string>& description,
                 const std::optional<std::string>& email);
    // True when queued. The buffer leaves the client only then; a transfer that fails puts its
    // text back in front of what was logged since.
    bool logSend(const std::string& category, const std::optional<std::string>& description,
                 const std::optional<std::string>& email, const std::optional<std::string>& filePathURL);

    void rmRequestDidFinish(RMRequest& request, const RMResponse* response) override;
    void reachabilityChanged();
    bool serviceAvailable() const;

    RMRequestQueue& requestQueue() { return *requestQueue_; }
    // The messaging service's "host" or "host:port" (the Info.plist value "RMServiceHost").
    std::string serviceHost() const;

    Relaymark();
    ~Relaymark() override;

private:
    bool sendRequest(std::shared_ptr<RMRequest> request);
    std::shared_ptr<RMRequest> makeRequest(RMRequest::Type type, std::string action);

    mutable std::mutex stateLock_; // guards applicationProperties_ and applicationCode_
    fnd::Dictionary applicationProperties_;
    std::optional<std::string> applicationCode_;
    std::shared_ptr<RMRequestQueue> requestQueue_ = std::make_shared<RMRequestQueue>();
    mutable std::mutex logLock_;
    std::map<std::string, std::string> logs_;
    fnd::DateFormatter timestampFormatter_{"yyyy-MM-dd HH:mm:ss.SSS"};
    std::shared_ptr<fnd::Reachability> reachability_;
};
