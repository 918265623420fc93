#include "Classes/Import/QNFTPServerManager.h"

#include "Classes/Import/FTPServer.h"
#include "Classes/Model/QNSettings.h"
#include "Platform/Foundation/NetService.h"

namespace {

std::unique_ptr<QNFTPServerManager>& instance() {
    static std::unique_ptr<QNFTPServerManager> manager;
    return manager;
}

} // namespace

QNFTPServerManager& QNFTPServerManager::sharedInstance() {
    auto& manager = instance();
    if (!manager) manager = std::make_unique<QNFTPServerManager>();
    return *manager;
}

void QNFTPServerManager::resetForTesting() {
    auto& manager = instance();
    if (manager && manager->service_) {
        manager->service_->stop();
        FTPServer::sharedInstance().stop();
    }
    manager.reset();
}

void QNFTPServerManager::checkServerState() {
    const auto& general = QNSettings::sharedInstance().general();
    const bool enabled = general && general->ftpServerEnabled();
    auto& server = FTPServer::sharedInstance();
    if (enabled && !server.isRunning()) {
        server.setPort(kPort);
        server.start();
        if (server.isRunning()) {
            service_ = fnd::NetService::make("local.", kServiceType, kServiceName, static_cast<int>(kPort));
            if (service_) service_->publish();
        }
    } else if (!enabled && server.isRunning()) {
        server.stop();
        if (service_) service_->stop();
        service_.reset();
    }
}
