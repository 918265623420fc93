#pragma once
// The vault's FTP server: the one engine of the process, its logins, and the hand-over of what
// clients do to a delegate on the main thread. The delegate also decides whether an upload may
// go ahead (see FTPServerDelegate).
//
// Use from the main thread; only the permission check runs elsewhere (on the client's thread).
// Passwords are answered after 0.5 s, and a connection gets 3 tries (the engine's cap): the
// 3000 tries set here are the engine's upper bound, not what a client gets. An address (an IPv6
// /64) that keeps failing is refused for a while. Each login counts the failures from addresses
// that never logged in to it: every wrong password makes the next one wait longer, and after 10
// such addresses get no login until the owner opens the account in the app (unlockLogin); the
// addresses the owner logged in from keep a count of their own (see FTPLoginThrottle). Those
// counts are kept in the file "ftp-logins" of the preferences folder, so a restart does not
// forgive them. The logins' roots show only their folders: files the application keeps beside
// them are not the client's.

#include "Classes/Import/FTPServerDelegate.h"
#include "Classes/Import/FTPServerUser.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class FTPEngine;

class FTPServer {
public:
    static FTPServer& sharedInstance();
    // Stops the server, ends every client, removes every login and forgets the delegate, the
    // port and the refused addresses.
    static void resetForTesting();

    // Replaces any login of that name. A root directory that does not exist adds nothing. The
    // first time a root is seen, what uploads cut off by an earlier process left there goes.
    void addUser(const std::string& name, const std::optional<std::string>& password, const std::string& rootPath);
    void removeUserWithName(const std::string& name);
    void removeAllUsers();
    const std::vector<std::shared_ptr<FTPServerUser>>& users() const { return users_; }

    // Listens on every interface at port(); connected clients outlive stop().
    void start();
    void stop();
    bool isRunning() const;
    // Ends every connected client and waits for their threads (the application ending).
    void disconnectAll();

    std::uint32_t port() const { return port_; }
    void setPort(std::uint32_t port) { port_ = port; }
    std::shared_ptr<FTPServerDelegate> delegate() const;
    void setDelegate(std::weak_ptr<FTPServerDelegate> delegate);

    // Forwarders: the engine's client events, on the main thread.
    void clientConnected();
    void clientDisconnected();
    void clientUpload(const std::string& path);
    void clientUploadFinished(const std::string& path);
    void clientCreateDirectory(const std::string& path);
    void clientDeletedDirectory(const std::string& path);
    void clientRenamedFile(const std::string& fromPath, const std::string& path);
    void clientDeletedFile(const std::string& path);
    void clientDownload(const std::string& path);
    void clientList(const std::string& path);
    void clientSendReply(const std::string& reply);
    // Any thread: the failure waits with the others of its burst, handed to the delegate
    // together kLoginFailureDelay after the first, so a flood of them costs the main thread one
    // turn (and the delegate one save) per burst.
    static constexpr double kLoginFailureDelay = 1.0;
    void clientLoginFailed(const std::string& userName, const std::string& address, bool locked);
    void deliverLoginFailures();

    // Lifts the lock of the login of that name (and forgets its failures); whether it was locked.
    bool unlockLogin(const std::string& name);
    bool isLoginLocked(const std::string& name);
    // The delegate's answer; no delegate answers NO. On the client's thread.
    bool clientPermissionCheck(const std::string& path, const std::string& relativePath, std::string& errorMessage);
    bool clientUploadCheck(const std::string& path, std::string& errorMessage);

    // Tests listen on one address instead of every interface, and read the port the system chose
    // for port 0.
    void setListenAddressForTesting(std::string host) { listenAddress_ = std::move(host); }
    std::uint16_t listeningPortForTesting() const;

private:
    FTPServer();
    static FTPEngine& engine();
    void useLoginStateFile();

    std::uint32_t port_ = 2121;
    std::vector<std::shared_ptr<FTPServerUser>> users_;
    mutable std::mutex delegateMutex_; // the permission check reads it on client threads
    std::weak_ptr<FTPServerDelegate> delegate_;
    std::string listenAddress_; // "" is every interface
    std::string loginStatePath_; // where the engine keeps the logins' failure counts now
    std::set<std::string> cleanedRoots_; // no upload of this process has been written there before
    std::mutex failuresMutex_;
    std::vector<FTPLoginFailure> failures_; // waiting for deliverLoginFailures()
};
