#pragma once
// Our FTP server engine (RFC 959 with the extensions clients use: EPSV/EPRT, SIZE, MDTM, REST,
// MLSD/MLST, UTF-8 names). It owns the users, the listening sockets and the client sessions.
//
// Threads: a listener thread accepts clients; every client runs on a thread of its own, which
// also moves the bytes of its transfers without ever blocking on them, so a client can always
// abort and time-outs always fire. The event and permission callbacks are called on the client
// threads; the event callback must not block. Every operation here may be called from any thread.
//
// Time-outs and the delay before a password is answered run on fnd::Clock, so tests drive them
// with the manual clock: when a test moves the manual clock, every client has acted on the new
// time (answered a password that came due, closed on a time-out) before the move returns.

#include "External/libraries/FTPServer/FTPEndpoint.h"
#include "External/libraries/FTPServer/FTPFileDescriptor.h"
#include "External/libraries/FTPServer/FTPLoginThrottle.h"
#include "External/libraries/FTPServer/FTPUserAccount.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class FTPSession;

enum class FTPEventKind {
    ClientConnected,
    ClientDisconnected,
    UploadStarted,    // path: the file being stored
    UploadFinished,   // path: the stored file, once the transfer completed
    Download,         // path: the file sent
    List,             // path: the directory (or file) listed
    DirectoryCreated, // path: the new directory
    DirectoryDeleted, // path: the removed directory
    FileRenamed,      // path: the new name; fromPath: the old one
    FileDeleted,      // path: the removed file (a rename is only FileRenamed)
    LoginFailed,      // userName, address: a password was refused (wrong, or the account locked)
    AccountLocked,    // userName, address: a password was refused, and that locked the account
};

struct FTPEvent {
    FTPEventKind kind = FTPEventKind::ClientConnected;
    std::string path;     // a full local path, UTF-8 as the client sent it
    std::string fromPath; // renames only
    std::string userName; // logins only: the name the client gave
    std::string address;  // logins only: the client's address
};

// What a client is about to store (STOR, APPE, STOU) or where it renames a file to (RNTO).
struct FTPPermissionRequest {
    std::string verb; // "STOR", "APPE", "STOU" or "RNTO"
    std::string userName;
    std::string currentDirectory;        // the client's, in its tree ("/" is its root)
    std::optional<std::string> argument; // the command's argument; none for STOU
    std::string fileName;                // the target's last component (the chosen name for STOU)
    std::string treePath;                // the target in the client's tree
    std::string fullPath;                // the target's full local path
};

class FTPEngine {
public:
    using EventCallback = std::function<void(const FTPEvent&)>;
    // Answers whether the command may go ahead; when it may not, `message` (if not left empty)
    // is sent to the client as the refusal's text.
    using PermissionCallback = std::function<bool(const FTPPermissionRequest&, std::string& message)>;
    // Answers whether an upload that arrived whole (at its full local path, the name the client
    // gave) may stay; when it may not, the upload is undone (a file it replaced comes back) and
    // `message` (if not left empty) is what the client is told.
    using UploadCheckCallback = std::function<bool(const std::string& path, std::string& message)>;

    // Failed passwords one connection may send before it is closed. A higher setting is capped
    // here: with 4-digit PINs as passwords, each connection gets only a few guesses.
    static constexpr int kPasswordAttemptsCap = 3;

    FTPEngine();
    // Stops listening, closes every client and waits for their threads.
    ~FTPEngine();
    FTPEngine(const FTPEngine&) = delete;
    FTPEngine& operator=(const FTPEngine&) = delete;

    // Settings (the defaults are the ones in brackets). Changes apply to later logins/commands.
    void setMaxPasswordAttempts(int attempts); // per connection [3]; capped at kPasswordAttemptsCap
    int maxPasswordAttempts() const;
    void setPasswordDelay(double seconds); // before each password is answered [0.5]
    void setIdleTimeout(double seconds);   // logged in: no command and no transfer, or replies unread [90]
    void setLoginTimeout(double seconds);  // from connecting until logged in [45]
    void setDataTimeout(double seconds);   // a data connection that neither opens nor moves [60]
    // Connected at once, over all users [200]. When full, the client that has waited longest
    // without logging in is closed to make room, one of an address that holds several first.
    void setMaxClients(int count);
    // Clients of one address that have not logged in yet [8]; at most half of the clients, so
    // idle connections from one address never keep everybody else out.
    void setMaxClientsPerAddressBeforeLogin(int count);
    // Passive data ports [first, first + count). (0, 0) lets the system choose each port.
    // Refused (false, nothing changes) when the range does not fit in 1..65535.
    bool setDataPortRange(std::uint16_t first, unsigned count);
    void setLoginThrottlePolicy(FTPLoginThrottle::Policy policy);
    FTPLoginThrottle& loginThrottle() { return throttle_; }

    void setEventCallback(EventCallback callback);
    void setPermissionCallback(PermissionCallback callback);
    void setUploadCheckCallback(UploadCheckCallback callback);

    // Users. addUser refuses (null) an empty name, a name or password with a line break or NUL,
    // and a name already present. Removing a user ends the sessions logged in as that user.
    std::shared_ptr<FTPUserAccount> addUser(const std::string& name, const std::string& password,
                                            const std::string& rootPath);
    void removeUser(const std::shared_ptr<FTPUserAccount>& user);
    std::shared_ptr<FTPUserAccount> findUser(const std::string& name) const;
    // Removes, below `rootPath`, the hidden files of uploads that never ended (".upload-*", left
    // by a process that died meanwhile); symbolic links are not followed. Only for a tree no
    // session of this process writes to yet. How many were removed.
    static int removeLeftoverUploads(const std::string& rootPath);

    // Opens the listening sockets: `host` "" means every interface (IPv4, and IPv6 where the
    // system has it: a port taken there fails the whole), else one numeric address. Port 0 lets
    // the system choose (see port()).
    bool listen(const std::string& host, std::uint16_t port);
    // Starts the listener thread that accepts clients; needs listen() first.
    bool startAccepting();
    // Stops accepting and closes the listening sockets. Connected clients carry on.
    void stop();
    bool isListening() const;
    bool isAccepting() const;
    std::uint16_t port() const; // the listening port, once listening

    // Ends every client session and waits until all are gone and their threads joined.
    void disconnectAll();
    std::size_t clientCount() const;

    // For the sessions.
    struct Settings {
        int maxPasswordAttempts = 3;
        double passwordDelay = 0.5;
        double idleTimeout = 90;
        double loginTimeout = 45;
        double dataTimeout = 60;
        std::uint16_t firstDataPort = 0;
        unsigned dataPortCount = 0;
    };
    Settings settings() const;
    void emit(const FTPEvent& event);
    // Asks the permission callback; true when there is none.
    bool checkPermission(const FTPPermissionRequest& request, std::string& message);
    // Asks the upload check callback; true when there is none.
    bool checkUpload(const std::string& path, std::string& message);
    // Logged-in sessions of `user` now (the caller's own included once it logged in).
    int loggedInCount(const FTPUserAccount& user) const;

private:
    void acceptLoop();
    void acceptOne(int listenFd);
    void sessionEnded(FTPSession* session);
    void joinEndedSessionThreads();
    // Whether a client of that address may come in, making room when the engine is full; with
    // mutex_ held.
    bool mayAccept(const std::string& addressKey);

    mutable std::mutex mutex_;
    Settings settings_;
    int maxClients_ = 200;
    int maxClientsPerAddressBeforeLogin_ = 8;
    EventCallback eventCallback_;
    PermissionCallback permissionCallback_;
    UploadCheckCallback uploadCheckCallback_;
    std::vector<std::shared_ptr<FTPUserAccount>> users_;
    FTPLoginThrottle throttle_;

    std::vector<FTPFileDescriptor> listeners_;
    std::uint16_t port_ = 0;
    FTPFileDescriptor wake_; // eventfd: tells the listener thread to stop
    std::thread acceptThread_;
    std::atomic<bool> accepting_{false};

    std::map<FTPSession*, std::shared_ptr<FTPSession>> sessions_;
    std::uint64_t serials_ = 0;
    // Each session's thread, joined once the session has ended (no thread outlives the engine's
    // last disconnectAll()).
    std::map<FTPSession*, std::thread> sessionThreads_;
    std::vector<std::thread> endedSessionThreads_;
    std::condition_variable sessionsChanged_;
};
