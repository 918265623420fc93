#pragma once
// The streaming client's connection engine, one per process: it decides which streaming server to
// talk to and keeps the session with it. The media items ask it for the interface of the server
// now connected, to request server thumbnails.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class ServerInterface;

class InterfaceEngine {
public:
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

    static InterfaceEngine& sharedInstance();

    // Any thread.
    std::int32_t status() const { return status_; }
    void setStatus(std::int32_t status) { status_ = status; }

    // The server connected now; null while none is.
    std::shared_ptr<ServerInterface> currentInterface() const;
    void setCurrentInterface(std::shared_ptr<ServerInterface> server);

    // No server connected, status Startup.
    static void resetForTesting();

    InterfaceEngine(const InterfaceEngine&) = delete;
    InterfaceEngine& operator=(const InterfaceEngine&) = delete;

private:
    InterfaceEngine() = default;

    mutable std::mutex lock_;
    std::shared_ptr<ServerInterface> currentInterface_;
    std::atomic<std::int32_t> status_{kInterfaceStatusStartup};
};
