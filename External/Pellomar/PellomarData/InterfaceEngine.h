#pragma once
// The streaming client's connection engine, one per process: it decides which streaming server to
// talk to and keeps the session with it. The media items ask it for the interface of the server
// now connected, to request server thumbnails.

#include <memory>
#include <mutex>

class ServerInterface;

class InterfaceEngine {
public:
    static InterfaceEngine& sharedInstance();

    // The server connected now; null while none is.
    std::shared_ptr<ServerInterface> currentInterface() const;
    void setCurrentInterface(std::shared_ptr<ServerInterface> server);

    // No server connected.
    static void resetForTesting();

    InterfaceEngine(const InterfaceEngine&) = delete;
    InterfaceEngine& operator=(const InterfaceEngine&) = delete;

private:
    InterfaceEngine() = default;

    mutable std::mutex lock_;
    std::shared_ptr<ServerInterface> currentInterface_;
};
