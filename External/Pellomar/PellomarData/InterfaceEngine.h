#pragma once
// The streaming client's connection engine, one per process: it decides which streaming server to
// talk to and keeps the session with it. The media items ask it for the interface of the server
// now connected, to request server thumbnails.

#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class HTTPRequest;
class ServerHost;
class ServerInterface;

// Posted on the main thread when the status changes; user-info "status": the new status.
inline constexpr const char* kInterfaceEngineNotificationUpdatedStatus = "kInterfaceEngineNotificationUpdatedStatus";
inline constexpr const char* kInterfaceEngineNotificationLoadedRootFolder = "kInterfaceEngineNotificationLoadedRootFolder";
inline constexpr const char* kInterfaceEngineNotificationUpdatedFolder = "kInterfaceEngineNotificationUpdatedFolder";

class InterfaceEngine {
public:
    static InterfaceEngine& sharedInstance();

    // The server connected now; null while none is.
    std::shared_ptr<ServerInterface> currentInterface() const;
    void setCurrentInterface(std::shared_ptr<ServerInterface> server);

    // The connection's state as the browsing screens show it.
    enum InterfaceStatus : std::int32_t {
        kInterfaceStatusStartup = 0,
        kInterfaceStatusSearching = 1,
        kInterfaceStatusNotConnected = 2,
        kInterfaceStatusNotConnectedNoExternal = 3,
        kInterfaceStatusNotConnectedNoExternalLookup = 4,
        kInterfaceStatusUnauthorized = 5,
        kInterfaceStatusConnecting = 6,
        kInterfaceStatusConnected = 7,
        kInterfaceStatusErrorConnecting = 8,
    };
    std::int32_t status() const;
    // Main thread: records the status and posts kInterfaceEngineNotificationUpdatedStatus.
    void setStatus(std::int32_t status);
    // "kInterfaceStatusStartup" ... "kInterfaceStatusErrorConnecting"; empty outside 0-8.
    static std::string descriptionForStatus(std::int32_t status);

    // Looks for a server to talk to. Until discovery comes with the streaming screens this only
    // moves to the searching status.
    void findConnection();
    // Starts a session with the server: status "connecting" and a new current interface.
    void connectTo(std::shared_ptr<ServerHost> host, bool userSelected = false);

    // Sends a request of the current session (background threads only) and checks the reply:
    //  - the request is tagged with the current interface and submitted with its session;
    //  - a reply that returns after another interface became current answers none;
    //  - while connected, no reply at all means the server is gone: the status drops to "not
    //    connected" without a notification and a new search starts; answers none;
    //  - while connected, a reply saying the session lapsed makes one new announce: accepted, the
    //    request goes once more with the new session and that reply is answered; otherwise the
    //    status becomes "unauthorised" and the first reply is answered.
    std::optional<fnd::Data> executeAndValidateRequest(HTTPRequest& request);
    std::int32_t findConnectionCount() const;

    // No server connected, status back to start-up.
    static void resetForTesting();

    InterfaceEngine(const InterfaceEngine&) = delete;
    InterfaceEngine& operator=(const InterfaceEngine&) = delete;

private:
    InterfaceEngine() = default;

    mutable std::mutex lock_;
    std::shared_ptr<ServerInterface> currentInterface_;
    std::int32_t status_ = kInterfaceStatusStartup;
    std::int32_t findConnectionCount_ = 0;
    bool userSelectedInterface_ = false;
};
