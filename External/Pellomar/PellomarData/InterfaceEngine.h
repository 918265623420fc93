#pragma once
// The streaming client's connection engine, one per process. It chooses the server to talk to (one
// discovery found, the last one that worked, or the one the public lookup service knows by the
// server's lookup name), opens the session with the announce, waits while the server asks for its
// PIN, keeps the session alive with a ping every 5 s and tries again when the server, the network
// or a request fails. Screens read its status and its current interface; every request of a
// session goes through executeAndValidateRequest().
//
// Threads: one announce thread per attempt (a newer attempt drops an older one's result), one
// ping thread at a time, short threads for the PIN checks (one checking at a time) and for the
// lookup, and the callers' own threads in executeAndValidateRequest(). Status changes are posted
// on the main thread and the caller waits until the observers ran; timers run on the main loop,
// on fnd::Clock. The status, the time-out and the flags are atomic; the interface is locked.
//
// Remote application properties, in seconds: "lastKnownHostTimeout", "publicHostTimeout" and
// "defaultTimeout"; each absent or not above 0 means 10 s. The lookup service's address is the
// Info.plist value "PellomarLookupHost".

#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Value.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace fnd {
class Thread;
struct Notification;
} // namespace fnd

class File;
class HTTPRequest;
class ServerHost;
class ServerInterface;

// Posted on the main thread for every status change and every setting of status 5; object: the
// engine; user-info "status": the status. Status 8 is handled before it is posted, never seen.
inline constexpr const char* kInterfaceEngineNotificationUpdatedStatus = "kInterfaceEngineNotificationUpdatedStatus";
// Posted on the main thread when the ping first listed the server's root folder, and when the
// root folder's item count changed; object: the engine; user-info "updatedFile": the folder's
// path ("/"), whose items rootFolder() holds.
inline constexpr const char* kInterfaceEngineNotificationLoadedRootFolder = "kInterfaceEngineNotificationLoadedRootFolder";
inline constexpr const char* kInterfaceEngineNotificationUpdatedFolder = "kInterfaceEngineNotificationUpdatedFolder";

class InterfaceEngine {
public:
    static constexpr double kDefaultTimeout = 10.0;
    static constexpr double kQueuedFindDelay = 10.0;
    static constexpr double kRetryUserSelectionDelay = 1.0;
    static constexpr double kAuthCheckInterval = 1.0;
    static constexpr double kPingInterval = 5.0;
    // The ping lists the root folder at its first round, then no more often than this (nor than
    // a hundred times the last listing took): the announce alone keeps the session, and a large
    // library's listing is not fetched again every few seconds.
    static constexpr double kRootWatchInterval = 60.0;
    // While connected, a request without a reply starts a new search at once the first time;
    // each further one in a row waits twice as long as the last, from this up to the longest, so
    // a server that always drops a reply is not asked again and again without pause.
    static constexpr double kFirstRequestBackOff = 2.0;
    static constexpr double kLongestRequestBackOff = 60.0;

    static InterfaceEngine& sharedInstance();

    // The server being connected or connected; null before the first attempt.
    std::shared_ptr<ServerInterface> currentInterface() const;
    void setCurrentInterface(std::shared_ptr<ServerInterface> server);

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
    std::int32_t status() const { return status_; }
    // Any thread. The same status again does nothing, except 5. 8 is handled at once (a retry,
    // the lookup, discovery, or a new try in 10 s); 7 keeps the host as the last known one
    // (unless it came from the lookup) and starts the ping. Then the status is posted on the main
    // thread and this call waits for the observers.
    void setStatus(std::int32_t status);
    // "kInterfaceStatusStartup" ... "kInterfaceStatusErrorConnecting"; "%i is an Unknown Status".
    static std::string descriptionForStatus(std::int32_t status);

    // Any thread. Chooses a discovered server (not the very record kept as the last known one),
    // else, from statuses 0, 2, 3 and 4, searches: on Wi-Fi the last known host, on a cellular
    // network the public lookup (or status 4 and a new try in 10 s); without network, status 2.
    void findConnection();
    // Main thread: findConnection() in 10 s (a later findConnection() cancels it).
    void queueFindConnection();
    // Starts an attempt on the host: status 6, a new current interface and its announce, and the
    // attempt's time-out. A user-chosen host is retried every second until it answers.
    void connectTo(std::shared_ptr<ServerHost> host, bool userSelected = false);

    // Sends a request of the current session (background threads only) and checks the reply:
    //  - the request is tagged with the current interface and submitted with its session;
    //  - a reply that returns after another interface became current answers none;
    //  - while connected, no reply at all means the server is gone: the status drops to "not
    //    connected" without a notification and a new search starts (later, for failures in a
    //    row: kFirstRequestBackOff); answers none;
    //  - while connected, a reply saying the session lapsed makes one new announce: accepted, the
    //    request goes once more with the new session and that reply is answered; otherwise the
    //    status becomes "unauthorised" and the first reply is answered.
    std::optional<fnd::Data> executeAndValidateRequest(HTTPRequest& request);

    // Status 7 (the stand-alone screens' test hook).
    void forceAuth() { setStatus(kInterfaceStatusConnected); }
    // In status 0 or 1: a new discovery search, even while one runs.
    void checkDiscoveryState();

    // The server's library root ("/", named "Videos"); its items once the ping listed them.
    std::shared_ptr<File> rootFolder() const { return rootFolder_; }
    std::shared_ptr<File> checkUpdateFolder() const;
    bool checkingAuth() const { return checkingAuth_; }
    // How often findConnection() ran (for tests of its callers).
    std::int32_t findConnectionCount() const { return findConnectionCount_; }

    // Ends the engine's work as the application does when it ends: every attempt, PIN check, ping
    // and lookup is dropped, its timers and its network monitor stop, and its threads are waited
    // for however long an exchange under way takes (the main loop turns meanwhile: they may be
    // handing work to it). No thread starts afterwards. Nothing when no engine was made.
    static void stop();
    // stop(), then the local discovery ends too and the engine starts afresh: status 0, no
    // interface, the root folder empty.
    static void resetForTesting();

    InterfaceEngine(const InterfaceEngine&) = delete;
    InterfaceEngine& operator=(const InterfaceEngine&) = delete;

private:
    InterfaceEngine();

    // Runs `work` on a new thread the engine counts; `generation` is the engine's at the start.
    std::shared_ptr<fnd::Thread> spawn(std::function<void(std::uint64_t generation)> work);
    bool live(std::uint64_t generation) const { return generation == generation_; }
    fnd::Reachability::Status network() const;
    static double timeoutProperty(const char* key);
    void postStatusUpdated(std::int32_t status);
    void handleErrorConnecting();

    void findPublicIP(std::uint64_t generation);
    void startAnnounce(const std::shared_ptr<ServerInterface>& interface, std::uint64_t generation);
    void finishedAnnounce(const std::shared_ptr<fnd::Thread>& thread);
    void cancelAnnounce();
    void timeoutCheck();
    void startTimeoutTimer();
    void startAuthTimer();
    void stopAuthTimer();
    void authTimerTick();
    void _authTimerTick(std::uint64_t generation);
    void scheduleRetryUserSelection();
    void retryUserSelection();
    void backgroundPing(const std::shared_ptr<ServerInterface>& interface, std::uint64_t generation);
    // Waits `seconds` on fnd::Clock; true when the ping was asked to stop meanwhile.
    bool pingWait(double seconds);
    void checkFolderUpdated(const std::shared_ptr<ServerInterface>& interface, const std::shared_ptr<File>& folder);
    void reachabilityChanged();
    void discoveryEngineFoundHost(const fnd::Notification& notification);
    void applicationDidBecomeActive();

    mutable std::mutex lock_; // guards currentInterface_ and checkUpdateFolder_
    std::shared_ptr<ServerInterface> currentInterface_;
    std::mutex statusLock_; // makes "the same status again" one decision
    std::atomic<std::int32_t> status_{kInterfaceStatusStartup};
    std::shared_ptr<fnd::Timer> authTimer_;    // main thread
    std::shared_ptr<fnd::Timer> timeoutTimer_; // main thread
    std::atomic<bool> userSelectedInterface_{false};
    std::atomic<double> connectionTimeout_{kDefaultTimeout};
    std::atomic<std::int32_t> searchOnConnectFail_{0};
    std::mutex announceLock_;
    std::shared_ptr<fnd::Thread> currentAnnounceThread_;
    std::mutex pingLock_;
    std::condition_variable pingChanged_;
    bool backgroundPingActive_ = false;     // pingLock_
    bool shouldStopBackgroundPing_ = false; // pingLock_
    std::shared_ptr<File> checkUpdateFolder_;
    std::shared_ptr<File> rootFolder_;
    std::atomic<bool> checkingAuth_{false};
    std::shared_ptr<fnd::Reachability> reachability_;
    std::atomic<std::int32_t> findConnectionCount_{0};
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<int> requestFailures_{0}; // requests in a row that got no reply while connected
    std::atomic<int> threads_{0};
    std::atomic<bool> stopped_{false}; // stop() ran: no thread starts
};
