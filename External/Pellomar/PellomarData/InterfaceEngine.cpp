#include "External/Pellomar/PellomarData/InterfaceEngine.h"

#include "External/Pellomar/PellomarData/HTTPRequest.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "Platform/Foundation/Log.h"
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

void InterfaceEngine::connectTo(std::shared_ptr<ServerHost> host, bool userSelected) {
    {
        std::lock_guard guard(lock_);
        userSelectedInterface_ = userSelected;
    }
    setStatus(kInterfaceStatusConnecting);
    setCurrentInterface(std::make_shared<ServerInterface>(std::move(host)));
}

std::optional<fnd::Data> InterfaceEngine::executeAndValidateRequest(HTTPRequest& request) {
    auto interface = currentInterface();
    request.setUserObject(interface);
    const std::string address = request.url();
    auto reply = request.submit();

    if (currentInterface() != interface) {
        // The server changed while this request ran: its reply belongs to a session that is gone.
        FND_LOG_INFO("InterfaceEngine", "A request returned but does not belong to this interface.. so lets ignore I guess");
        request.setUserObject(nullptr);
        return std::nullopt;
    }
    if (status() != kInterfaceStatusConnected) return reply;
    if (!reply) {
        // Set directly: observers next hear the status the new search sets.
        {
            std::lock_guard guard(lock_);
            status_ = kInterfaceStatusNotConnected;
        }
        findConnection();
        return std::nullopt;
    }
    if (!interface || interface->errorForResult(std::string(reply->begin(), reply->end()))) return reply;

    // The server forgot the session: one new announce, and the request once more with its session.
    if (interface->announce() == ServerInterface::kAnnounceAccepted) {
        request.setURL(address);
        request.setSessionID(interface->sessionID());
        return request.submit();
    }
    setStatus(kInterfaceStatusUnauthorized);
    return reply;
}

void InterfaceEngine::resetForTesting() {
    auto& engine = sharedInstance();
    std::lock_guard guard(engine.lock_);
    engine.currentInterface_ = nullptr;
    engine.status_ = kInterfaceStatusStartup;
    engine.findConnectionCount_ = 0;
    engine.userSelectedInterface_ = false;
}
