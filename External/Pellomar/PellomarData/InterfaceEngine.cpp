#include "External/Pellomar/PellomarData/InterfaceEngine.h"

#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Value.h"

InterfaceEngine& InterfaceEngine::sharedInstance() {
    static InterfaceEngine* engine = new InterfaceEngine;
    return *engine;
}

std::shared_ptr<ServerInterface> InterfaceEngine::currentInterface() const {
    std::lock_guard guard(lock_);
    return currentInterface_;
}

void InterfaceEngine::setCurrentInterface(std::shared_ptr<ServerInterface> server) {
    std::lock_guard guard(lock_);
    currentInterface_ = std::move(server);
}

std::int32_t InterfaceEngine::status() const {
    std::lock_guard guard(lock_);
    return status_;
}

void InterfaceEngine::setStatus(std::int32_t status) {
    {
        std::lock_guard guard(lock_);
        status_ = status;
    }
    fnd::Dictionary info;
    info["status"] = fnd::Value(static_cast<std::int64_t>(status));
    fnd::NotificationCenter::defaultCenter().post(kInterfaceEngineNotificationUpdatedStatus, this, info);
}

std::string InterfaceEngine::descriptionForStatus(std::int32_t status) {
    static const char* const names[] = {"kInterfaceStatusStartup",
                                        "kInterfaceStatusSearching",
                                        "kInterfaceStatusNotConnected",
                                        "kInterfaceStatusNotConnectedNoExternal",
                                        "kInterfaceStatusNotConnectedNoExternalLookup",
                                        "kInterfaceStatusUnauthorized",
                                        "kInterfaceStatusConnecting",
                                        "kInterfaceStatusConnected",
                                        "kInterfaceStatusErrorConnecting"};
    if (status < 0 || status > kInterfaceStatusErrorConnecting) return {};
    return names[status];
}

void InterfaceEngine::findConnection() {
    {
        std::lock_guard guard(lock_);
        ++findConnectionCount_;
    }
    setStatus(kInterfaceStatusSearching);
}

std::int32_t InterfaceEngine::findConnectionCount() const {
    std::lock_guard guard(lock_);
    return findConnectionCount_;
}

void InterfaceEngine::connectTo(const ServerHost& host, bool) {
    setCurrentInterface(std::make_shared<ServerInterface>(host.host, host.port));
    setStatus(kInterfaceStatusConnecting);
}

void InterfaceEngine::resetForTesting() {
    auto& engine = sharedInstance();
    std::lock_guard guard(engine.lock_);
    engine.currentInterface_ = nullptr;
    engine.status_ = kInterfaceStatusStartup;
    engine.findConnectionCount_ = 0;
}
