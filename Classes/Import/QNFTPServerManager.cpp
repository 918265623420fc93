#include "Classes/Import/QNFTPServerManager.h"

#include "Classes/Import/FTPServer.h"
#include "Classes/Model/LogEntry.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNImageProcessor.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NetService.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UIKit/Application.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* kDelayedReloadSelector = "doDelayedReload";

std::shared_ptr<QNFTPServerManager>& ftpServerInstance() {
    static std::shared_ptr<QNFTPServerManager> manager;
    return manager;
}

// The folder of a library store; empty for another kind of store.
std::string storeRoot(const std::shared_ptr<FileStoreProtocol>& store) {
    auto* local = dynamic_cast<FileStore*>(store.get());
    return local ? local->fsPath() : std::string();
}

// The library root an account's login is confined to; empty without a file system.
std::string libraryRoot(const QNAccount& account) {
    const auto& fileSystem = account.fileSystem();
    return fileSystem ? storeRoot(fileSystem->libraryFileStore()) : std::string();
}

// `path` below `root`, without the root and its "/"; none for a path outside it.
std::optional<std::string> relativeTo(const std::string& root, const std::string& path) {
    if (root.empty() || path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0 ||
        path[root.size()] != '/')
        return std::nullopt;
    return path.substr(root.size() + 1);
}

// The per-file metadata list beside a file: ".<name>.plist".
std::string metadataPath(const std::string& path) {
    return fnd::text::stringByDeletingLastPathComponent(path) + "/." + fnd::text::lastPathComponent(path) + ".plist";
}

bool hasExtensionIn(const std::string& extension, const std::vector<std::string>& list) {
    return std::find(list.begin(), list.end(), extension) != list.end();
}

} // namespace

QNFTPServerManager& QNFTPServerManager::sharedInstance() {
    auto& manager = ftpServerInstance();
    if (!manager) {
        manager = std::make_shared<QNFTPServerManager>();
        FTPServer::sharedInstance().setDelegate(manager);
    }
    return *manager;
}

void QNFTPServerManager::resetForTesting() {
    auto& manager = ftpServerInstance();
    if (manager) {
        if (FTPServer::sharedInstance().isRunning()) FTPServer::sharedInstance().stop();
        manager->unpublishBonjour();
        manager->cancelScheduledReload();
        if (manager->holdsIdleTimer_) DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
        manager->holdsIdleTimer_ = false;
        FTPServer::sharedInstance().setDelegate({});
    }
    manager.reset();
}

QNFTPServerManager::QNFTPServerManager() {
    FTPServer::sharedInstance().setPort(kPort);
    // The application's own tests run it with the server on one address and a port the system
    // picks ("127.0.0.1:0"); the port taken is logged when the server starts.
    const fnd::Value address = fnd::Bundle::mainBundle()->objectForInfoDictionaryKey("FTPServerAddress");
    if (const std::string* text = address.string(); text && text->find(':') != std::string::npos) {
        const std::size_t colon = text->rfind(':');
        FTPServer::sharedInstance().setListenAddressForTesting(text->substr(0, colon));
        FTPServer::sharedInstance().setPort(static_cast<std::uint32_t>(std::atoi(text->c_str() + colon + 1)));
    }
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto updated = [this](const fnd::Notification& n) { accountUpdatedNotification(n); };
    center.addObserver(this, QNSettingsSecurity::kQNSettingsAccountAdded, nullptr, updated);
    center.addObserver(this, QNSettings::kQNSettingsAccountUpdated, nullptr, updated);
    center.addObserver(this, QNSettingsSecurity::kQNSettingsAccountRemoved, nullptr,
                       [this](const fnd::Notification& n) { accountRemovedNotification(n); });
    center.addObserver(this, ui::ApplicationDidBecomeActiveNotification, nullptr,
                       [this](const fnd::Notification& n) { applicationDidBecomeActive(n); });
}

QNFTPServerManager::~QNFTPServerManager() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    cancelScheduledReload();
}

// MARK: - Logins

void QNFTPServerManager::setup() {
    updateAccounts();
    checkServerState();
}

void QNFTPServerManager::updateAccounts() {
    const auto& security = QNSettings::sharedInstance().security();
    if (!security) return;
    for (const auto& account : security->accounts())
        accountUpdated(account);
}

void QNFTPServerManager::removeLoginOfAccount(const std::string& identifier, const std::string& name) {
    auto& server = FTPServer::sharedInstance();
    auto previous = loginNames_.find(identifier);
    if (previous != loginNames_.end()) {
        server.removeUserWithName(previous->second);
        loginNames_.erase(previous);
    }
    server.removeUserWithName(name);
}

void QNFTPServerManager::accountUpdated(const std::shared_ptr<QNAccount>& account) {
    if (!account) return;
    removeLoginOfAccount(account->identifier(), account->name());
    const std::string password = account->pin().value_or("");
    // An empty password would open the login to anybody on the network (and show that the
    // account exists, the decoy's included): an account without a PIN gets no login, so its
    // name is answered like a wrong password. A photo password has no text form either.
    if (password.empty()) return;
    const std::string root = libraryRoot(*account);
    if (root.empty()) return;
    auto& server = FTPServer::sharedInstance();
    server.addUser(account->name(), password, root);
    const auto& users = server.users();
    if (std::any_of(users.begin(), users.end(), [&](const auto& u) { return u->username() == account->name(); }))
        loginNames_[account->identifier()] = account->name();
}

void QNFTPServerManager::accountRemoved(const std::shared_ptr<QNAccount>& account) {
    if (account) removeLoginOfAccount(account->identifier(), account->name());
}

namespace {

std::shared_ptr<QNAccount> accountOf(const fnd::Notification& notification) {
    const auto& security = QNSettings::sharedInstance().security();
    if (!security || !notification.object) return nullptr;
    for (const auto& account : security->accounts())
        if (account.get() == notification.object) return account;
    // An account being removed may already be out of the list: it is still alive while the
    // notification is delivered.
    auto* account = static_cast<QNAccount*>(const_cast<void*>(notification.object));
    return account->sharedSelf<QNAccount>();
}

} // namespace

void QNFTPServerManager::accountUpdatedNotification(const fnd::Notification& notification) {
    accountUpdated(accountOf(notification));
}

void QNFTPServerManager::accountRemovedNotification(const fnd::Notification& notification) {
    accountRemoved(accountOf(notification));
}

void QNFTPServerManager::applicationDidBecomeActive(const fnd::Notification&) { checkServerState(); }

// MARK: - Running

void QNFTPServerManager::checkServerState() {
    const auto& general = QNSettings::sharedInstance().general();
    const bool enabled = general && general->ftpServerEnabled();
    auto& server = FTPServer::sharedInstance();
    if (enabled && !server.isRunning()) {
        server.start();
        if (server.isRunning()) {
            FND_LOG_INFO("QNFTPServerManager", "FTP server listening on port %u",
                         unsigned(server.listeningPortForTesting()));
            publishBonjour(kPort);
        }
    } else if (!enabled && server.isRunning()) {
        server.stop();
        unpublishBonjour();
    }
}

void QNFTPServerManager::publishBonjour(std::uint32_t port) {
    unpublishBonjour();
    bonjour_ = fnd::NetService::make(kServiceDomain, kServiceType, kServiceName, static_cast<int>(port));
    if (bonjour_) bonjour_->publish();
}

void QNFTPServerManager::unpublishBonjour() {
    if (bonjour_) bonjour_->stop();
    bonjour_.reset();
}

// MARK: - Client events

void QNFTPServerManager::ftpServerClientConnected() {
    if (++clientCount_ == 1 && !holdsIdleTimer_) {
        holdsIdleTimer_ = true;
        DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(true);
    }
}

void QNFTPServerManager::ftpServerClientDisconnected() {
    clientCount_ = std::max(0, clientCount_ - 1);
    if (clientCount_ == 0 && holdsIdleTimer_) {
        holdsIdleTimer_ = false;
        DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
    }
}

void QNFTPServerManager::ftpServerStartedUpload(const std::string&) {}

void QNFTPServerManager::ftpServerFinishedUpload(const std::string& path) {
    startImageProcessingForFile(path);
    scheduleReload(path);
}

void QNFTPServerManager::ftpServerDeletedFile(const std::string& path) {
    removeVaultDataForFile(path);
    scheduleReload(path);
}

void QNFTPServerManager::ftpServerCreatedDirectory(const std::string& path) { scheduleReload(path); }

void QNFTPServerManager::ftpServerDeletedDirectory(const std::string& path) { scheduleReload(path); }

void QNFTPServerManager::ftpServerRenamedFile(const std::string& fromPath, const std::string& path) {
    moveVaultDataForFile(fromPath, path);
    if (fnd::text::stringByDeletingLastPathComponent(fromPath) != fnd::text::stringByDeletingLastPathComponent(path))
        scheduleReload(fromPath);
    scheduleReload(path);
}

bool QNFTPServerManager::ftpServerPermissionCheck(const std::string&, const std::string& relativePath,
                                                  std::string& errorMessage) {
    // Root folders are the account's top-level vault folders: files go into them, never beside.
    if (fnd::text::pathComponents(relativePath).size() > 2) return true;
    errorMessage = kRootUploadMessage;
    return false;
}

bool QNFTPServerManager::ftpServerUploadCheck(const std::string& path, std::string& errorMessage) {
    const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(path));
    if (!hasExtensionIn(extension, Video::fileExtensions()) || Video::isPlayableFile(path)) return true;
    errorMessage = Video::refusedMessage(fnd::text::lastPathComponent(path));
    return false;
}

void QNFTPServerManager::ftpServerLoginsFailed(const std::vector<FTPLoginFailure>& failures) {
    const auto& security = QNSettings::sharedInstance().security();
    if (!security || failures.empty()) return;
    for (const auto& failure : failures) {
        std::shared_ptr<SecurityLogger> log = security->securityLogger();
        for (const auto& account : security->accounts()) {
            if (account && account->name() == failure.userName && account->securityLogger()) {
                log = account->securityLogger();
                break;
            }
        }
        if (log) log->addEvent(LogEntry::LoginFailed, failure.address);
    }
    QNSettings::sharedInstance().save();
    ++loginFailureSaves_;
}

// MARK: - Vault data

void QNFTPServerManager::startImageProcessingForFile(const std::string& path) {
    if (!fnd::FileManager::fileExists(path)) return;
    auto account = QNFileSystem::accountForFilePath(path);
    if (!account || !account->fileSystem()) return;
    const auto& fileSystem = account->fileSystem();
    auto relative = relativeTo(libraryRoot(*account), path);
    if (!relative) return;
    const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(path));
    std::shared_ptr<MediaFile> item;
    if (hasExtensionIn(extension, Picture::fileExtensions()))
        item = std::make_shared<Picture>(*relative, fileSystem->libraryFileStore(), fileSystem->cacheFileStore());
    else if (hasExtensionIn(extension, Video::fileExtensions()))
        item = std::make_shared<Video>(*relative, fileSystem->libraryFileStore(), fileSystem->cacheFileStore());
    else if (hasExtensionIn(extension, VideoURL::fileExtensions()))
        item = std::make_shared<VideoURL>(*relative, fileSystem->libraryFileStore(), fileSystem->cacheFileStore());
    if (!item) return;
    auto& processor = QNImageProcessor::defaultProcessor();
    processor.addOperation(1, item, 2); // the preview, which also makes the thumbnail
    processor.addOperation(0, item, 2);
}

void QNFTPServerManager::removeVaultDataForFile(const std::string& path) {
    auto account = QNFileSystem::accountForFilePath(path);
    if (!account || !account->fileSystem()) return;
    const auto& fileSystem = account->fileSystem();
    const std::string metadata = metadataPath(path);
    if (auto list = fnd::Value::readPlistFile(metadata); list && list->isDictionary()) {
        for (const char* key : {"thumbnailFileName", "previewFileName"}) {
            const std::string* name = (*list)[key].string();
            if (!name || name->empty()) continue;
            if (fileSystem->cacheFileStore()) fileSystem->cacheFileStore()->deleteFile(*name);
            ImageCache::sharedInstance().setImage(nullptr, *name);
        }
    }
    if (auto relative = relativeTo(libraryRoot(*account), metadata))
        fileSystem->libraryFileStore()->deleteFile(*relative);
}

void QNFTPServerManager::moveVaultDataForFile(const std::string& fromPath, const std::string& path) {
    // The metadata list carries the custom thumbnail mark, the place reached and the watched
    // state: a renamed file keeps them, and its pictures, named in the list, stay valid.
    if (!fnd::FileManager::fileExists(path) || fnd::FileManager::isDirectory(path)) return;
    const std::string from = metadataPath(fromPath);
    const std::string to = metadataPath(path);
    if (!fnd::FileManager::fileExists(from)) return;
    if (!fnd::FileManager::moveItem(from, to)) removeVaultDataForFile(fromPath);
}

// MARK: - Reloads

void QNFTPServerManager::scheduleReload(const std::string& path) {
    cancelScheduledReload();
    pathsToReload_.push_back(path);
    if (++operationCount_ % kForcedReloadInterval == 0) {
        // A long burst still shows progress: everything waiting so far is reloaded now.
        doDelayedReload();
        return;
    }
    fnd::RunLoop::main().performAfterDelay(kReloadDelay, this, kDelayedReloadSelector, fnd::Value(),
                                           [this] { doDelayedReload(); });
}

void QNFTPServerManager::doDelayedReload() {
    std::vector<std::string> paths = std::move(pathsToReload_);
    pathsToReload_.clear();
    for (const auto& path : paths)
        reload(path);
    reloadViews();
}

void QNFTPServerManager::reload(const std::string& path) {
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    if (!fileSystem || !fileSystem->libraryFileStore()) return;
    // Changes in another account's tree are that account's: they show when it logs in.
    auto relative = relativeTo(storeRoot(fileSystem->libraryFileStore()), path);
    if (!relative) return;
    if (fnd::text::pathComponents(*relative).size() > 1)
        fileSystem->fileStoreWasChanged(fileSystem->libraryFileStore(), std::vector<std::string>{*relative}, false);
    else
        fileSystem->reloadRootFolders();
}

void QNFTPServerManager::reloadViews() {
    std::weak_ptr<QNFTPServerManager> weak = weak_from_this();
    fnd::RunLoop::main().perform([weak] {
        if (auto manager = weak.lock()) manager->sendRefreshViewsNotification();
    });
}

void QNFTPServerManager::sendRefreshViewsNotification() {
    fnd::NotificationCenter::defaultCenter().post(QNFileSystem::kRefreshViewsNotification);
}

void QNFTPServerManager::cancelScheduledReload() { fnd::RunLoop::main().cancelPreviousPerformRequests(this); }
