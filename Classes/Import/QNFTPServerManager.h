#pragma once
// Ties the FTP server to the vault: every account gets a login whose root is its library folder;
// the server runs (and is published over Bonjour as "_ftp._tcp." "Tamblor 2") while the general
// setting ftpServerEnabled is on; and what clients do reaches the vault: an upload gets its
// preview and thumbnail queued, a deleted file loses its metadata list and pictures, a renamed
// file takes its metadata list along, and the browsing screens are reloaded, a burst of changes
// merged into one reload a second after its last change (and a forced one every 50th change).
//
// Logins follow the accounts, keyed by the account's identifier so that a renamed account keeps
// no login under its old name. An account without a PIN (no lock, the decoy, a photo password)
// gets no login at all: a name with no password would let anybody on the network in.
//
// Main thread only, except the permission check, which reads nothing but its arguments.

#include "Classes/Import/FTPServerDelegate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fnd {
class NetService;
class Notification;
}
class QNAccount;

class QNFTPServerManager : public FTPServerDelegate, public std::enable_shared_from_this<QNFTPServerManager> {
public:
    static constexpr std::uint32_t kPort = 2121;
    static constexpr const char* kServiceDomain = "local.";
    static constexpr const char* kServiceType = "_ftp._tcp.";
    static constexpr const char* kServiceName = "Tamblor 2";
    static constexpr const char* kRootUploadMessage =
        "Cannot upload into the root directory. Please upload into a subdirectory.";
    // Every this many changes the views are reloaded at once instead of after the pause.
    static constexpr std::int32_t kForcedReloadInterval = 50;
    static constexpr double kReloadDelay = 1.0;

    static QNFTPServerManager& sharedInstance();
    // Stops a server it started, withdraws its publication, gives back its idle-timer hold and
    // forgets the instance (the next sharedInstance() makes a new one).
    static void resetForTesting();

    QNFTPServerManager();
    ~QNFTPServerManager() override;

    // Logins for every account, then the server's state.
    void setup();
    void updateAccounts();
    void accountUpdated(const std::shared_ptr<QNAccount>& account);
    void accountRemoved(const std::shared_ptr<QNAccount>& account);
    void accountUpdatedNotification(const fnd::Notification& notification);
    void accountRemovedNotification(const fnd::Notification& notification);
    void applicationDidBecomeActive(const fnd::Notification& notification);

    // Starts or stops the server to match ftpServerEnabled. Publication follows the server: a
    // server that failed to start is not announced, and the next check tries both again.
    void checkServerState();
    void publishBonjour(std::uint32_t port);
    void unpublishBonjour();

    void startImageProcessingForFile(const std::string& path);
    void removeVaultDataForFile(const std::string& path);
    void moveVaultDataForFile(const std::string& fromPath, const std::string& path);
    void scheduleReload(const std::string& path);
    void doDelayedReload();
    void reload(const std::string& path);
    void reloadViews();
    void sendRefreshViewsNotification();
    void cancelScheduledReload();

    // FTPServerDelegate
    void ftpServerClientConnected() override;
    void ftpServerClientDisconnected() override;
    void ftpServerStartedUpload(const std::string& path) override;
    void ftpServerFinishedUpload(const std::string& path) override;
    void ftpServerCreatedDirectory(const std::string& path) override;
    void ftpServerDeletedDirectory(const std::string& path) override;
    void ftpServerRenamedFile(const std::string& fromPath, const std::string& path) override;
    void ftpServerDeletedFile(const std::string& path) override;
    bool ftpServerPermissionCheck(const std::string& path, const std::string& relativePath,
                                  std::string& errorMessage) override;
    // A video no player opens is refused, as every import refuses it: it would never play.
    bool ftpServerUploadCheck(const std::string& path, std::string& errorMessage) override;
    // Each failed FTP login goes into the security log as an unsuccessful login with the
    // client's address: the account's own log when the name is an account's, else the global one.
    // The settings are saved once for the whole burst.
    void ftpServerLoginsFailed(const std::vector<FTPLoginFailure>& failures) override;

    std::int32_t clientCount() const { return clientCount_; }
    std::int32_t operationCount() const { return operationCount_; }
    // Saves of the settings made for failed logins.
    std::int32_t loginFailureSaves() const { return loginFailureSaves_; }
    const std::vector<std::string>& pathsToReload() const { return pathsToReload_; }
    const std::shared_ptr<fnd::NetService>& bonjour() const { return bonjour_; }
    // The login name each account identifier has now.
    const std::map<std::string, std::string>& loginNames() const { return loginNames_; }

private:
    void removeLoginOfAccount(const std::string& identifier, const std::string& name);

    std::int32_t clientCount_ = 0;
    bool holdsIdleTimer_ = false;
    std::shared_ptr<fnd::NetService> bonjour_;
    std::int32_t operationCount_ = 0;
    std::int32_t loginFailureSaves_ = 0;
    std::vector<std::string> pathsToReload_;
    std::map<std::string, std::string> loginNames_;
};
