#include "External/Pellomar/PellomarData/InterfaceEngine.h"

#include "External/Pellomar/PellomarData/ServerInterface.h"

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

void InterfaceEngine::resetForTesting() {
    sharedInstance().setCurrentInterface(nullptr);
    sharedInstance().setStatus(kInterfaceStatusStartup);
}
