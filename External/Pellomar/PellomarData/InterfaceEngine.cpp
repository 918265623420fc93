#include "External/Pellomar/PellomarData/InterfaceEngine.h"

#include "External/Pellomar/PellomarData/DiscoveryEngine.h"
#include "External/Pellomar/PellomarData/HTTPRequest.h"
#include "External/Pellomar/PellomarData/PellomarFileServerSide.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/SettingsGeneral.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/Thread.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <limits>
#include <thread>
#include <utility>

// This client's items find it from before main (FileServerSide.h).
[[maybe_unused]] static const bool engineInstallsFileSide = PellomarFileServerSide::install();

namespace {

constexpr const char* kTag = "InterfaceEngine";
// The application's notification; named here so the engine needs no interface library.
constexpr const char* kApplicationDidBecomeActive = "UIApplicationDidBecomeActiveNotification";

void onMain(const std::function<void()>& work) { fnd::performOnMainThreadAndWait(work); }

bool isDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The server a lookup reply names: "a.b.c.d" or "a.b.c.d,port". None for anything else (an
// address that is not dotted IPv4, a port that is not a number from 1 to 65535, more parts).
std::shared_ptr<ServerHost> lookupReplyHost(const std::string& reply) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto comma = reply.find(',', start);
        parts.push_back(reply.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    const std::string address = fnd::text::trimWhitespaceAndNewlines(parts[0]);
    if (parts.size() > 2 || std::count(address.begin(), address.end(), '.') != 3) return nullptr;
    in_addr parsed{};
    if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1) return nullptr;
    int port = ServerHost::kDefaultPort;
    if (parts.size() == 2) {
        const std::string text = fnd::text::trimWhitespaceAndNewlines(parts[1]);
        if (!isDigits(text) || text.size() > 5) return nullptr;
        port = fnd::text::intValue(text);
        if (port < 1 || port > 65535) return nullptr;
    }
    auto host = std::make_shared<ServerHost>(address, std::string(), port);
    host->setPublicIP(true);
    return host;
}

} // namespace

namespace {
std::atomic<InterfaceEngine*> madeEngine{nullptr};
} // namespace

InterfaceEngine& InterfaceEngine::sharedInstance() {
    static InterfaceEngine* engine = [] {
        auto* made = new InterfaceEngine;
        madeEngine = made;
        return made;
    }();
    return *engine;
}

InterfaceEngine::InterfaceEngine() {
    rootFolder_ = std::make_shared<File>();
    rootFolder_->setFilename("/");
    rootFolder_->setName("Videos");
    rootFolder_->setAbsolutePath("/");
    rootFolder_->setIsDirectory(true);
    checkUpdateFolder_ = rootFolder_;
    reachability_ = fnd::Reachability::reachabilityForInternetConnection();
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, fnd::kReachabilityChangedNotification, reachability_.get(),
                       [this](const fnd::Notification&) { reachabilityChanged(); });
    center.addObserver(this, kDiscoveryEngineNotificationFoundNewHost, nullptr,
                       [this](const fnd::Notification& n) { discoveryEngineFoundHost(n); });
    center.addObserver(this, kApplicationDidBecomeActive, nullptr,
                       [this](const fnd::Notification&) { applicationDidBecomeActive(); });
    // The ping's waits follow the clock: every move of the manual clock is a reason to look.
    fnd::Clock::addChangeObserver([this] {
        { std::lock_guard guard(pingLock_); }
        pingChanged_.notify_all();
    });
    // The notifier checks on the main loop, where the engine's observers run.
    auto monitor = reachability_;
    if (fnd::RunLoop::isMainThread()) monitor->startNotifier();
    else fnd::performOnMainThread([monitor] { monitor->startNotifier(); });
}

std::shared_ptr<ServerInterface> InterfaceEngine::currentInterface() const {
    std::lock_guard guard(lock_);
    return currentInterface_;
}

void InterfaceEngine::setCurrentInterface(std::shared_ptr<ServerInterface> server) {
    std::shared_ptr<ServerInterface> before;
    {
        std::lock_guard guard(lock_);
        before = std::exchange(currentInterface_, server);
    }
    // The root's listing is the server's: another server's root is read afresh (its item count
    // alone would not tell the change).
    if (before && (!server || server->baseURL() != before->baseURL())) rootFolder_->setSubItems(nullptr);
}

std::shared_ptr<File> InterfaceEngine::checkUpdateFolder() const {
    std::lock_guard guard(lock_);
    return checkUpdateFolder_;
}

std::shared_ptr<fnd::Thread> InterfaceEngine::spawn(std::function<void(std::uint64_t)> work) {
    if (stopped_) return nullptr;
    ++threads_;
    const std::uint64_t generation = generation_;
    return fnd::Thread::detach(
        [this, generation, work = std::move(work)] {
            struct Done {
                std::atomic<int>& count;
                ~Done() { --count; }
            } done{threads_};
            work(generation);
        },
        [this] {
            // The process is ending: a waiting ping looks at its stop mark.
            {
                std::lock_guard guard(pingLock_);
                shouldStopBackgroundPing_ = true;
            }
            pingChanged_.notify_all();
        });
}

fnd::Reachability::Status InterfaceEngine::network() const { return reachability_->currentReachabilityStatus(); }

double InterfaceEngine::timeoutProperty(const char* key) {
    const auto properties = Relaymark::sharedInstance().applicationProperties();
    auto found = properties.find(key);
    const double seconds = found == properties.end() ? 0 : static_cast<double>(found->second.integerValue());
    return seconds > 0 ? seconds : kDefaultTimeout;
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
    if (status < 0 || status > kInterfaceStatusErrorConnecting) return fnd::format("%i is an Unknown Status", status);
    return names[status];
}

// --- Status ---------------------------------------------------------------------------------------

void InterfaceEngine::setStatus(std::int32_t status) {
    {
        std::lock_guard guard(statusLock_);
        if (status == status_ && status != kInterfaceStatusUnauthorized) return;
        status_ = status;
    }
    if (status == kInterfaceStatusErrorConnecting) handleErrorConnecting();
    if (status == kInterfaceStatusConnected) {
        if (auto interface = currentInterface()) {
            if (!interface->host()->publicIP()) {
                auto& general = Settings::sharedInstance().general();
                general.setLastKnownHost(interface->host());
                general.save();
            }
            spawn([this, interface](std::uint64_t generation) { backgroundPing(interface, generation); });
        }
    }
    postStatusUpdated(status_);
}

void InterfaceEngine::handleErrorConnecting() {
    std::int32_t tryLookup = 1;
    if (userSelectedInterface_) {
        // scheduleRetryUserSelection() with its status set here: this call posts it, once.
        status_ = kInterfaceStatusConnecting;
        onMain([this] {
            fnd::RunLoop::main().performAfterDelay(kRetryUserSelectionDelay, this, "retryUserSelection", fnd::Value(),
                                                   [this] { retryUserSelection(); });
        });
    } else if (searchOnConnectFail_.compare_exchange_strong(tryLookup, 0)) {
        // The last known host failed: ask the lookup once.
        status_ = kInterfaceStatusSearching;
        spawn([this](std::uint64_t generation) { findPublicIP(generation); });
    } else if (network() == fnd::Reachability::Status::ReachableViaWiFi) {
        status_ = kInterfaceStatusSearching;
        onMain([] { DiscoveryEngine::sharedInstance().search(); });
    } else {
        status_ = network() == fnd::Reachability::Status::ReachableViaWWAN ? kInterfaceStatusNotConnectedNoExternal
                                                                            : kInterfaceStatusNotConnected;
        onMain([this] { queueFindConnection(); });
    }
}

void InterfaceEngine::postStatusUpdated(std::int32_t status) {
    onMain([this, status] {
        fnd::Dictionary info{{"status", fnd::Value(static_cast<std::int64_t>(status))}};
        fnd::NotificationCenter::defaultCenter().post(kInterfaceEngineNotificationUpdatedStatus, this, std::move(info));
    });
}

// --- Choosing a server ---------------------------------------------------------------------------

void InterfaceEngine::findConnection() {
    FND_LOG_INFO(kTag, "findConnection");
    ++findConnectionCount_;
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, "findConnection");

    auto& discovery = DiscoveryEngine::sharedInstance();
    const auto servers = discovery.availableServers();
    auto lastKnown = Settings::sharedInstance().general().lastKnownHost();
    std::shared_ptr<ServerHost> chosen;
    if (!servers.empty()) {
        // The last known host itself is reached by its own path below, with its own time-out.
        if (servers[0] != lastKnown) chosen = servers[0];
        else if (servers.size() > 1) chosen = servers[1];
    }
    if (chosen) {
        connectTo(chosen);
        return;
    }
    const std::int32_t now = status_;
    if (now == kInterfaceStatusSearching) onMain([] { DiscoveryEngine::sharedInstance().search(); });
    if (now != kInterfaceStatusStartup && now != kInterfaceStatusNotConnected &&
        now != kInterfaceStatusNotConnectedNoExternal && now != kInterfaceStatusNotConnectedNoExternalLookup)
        return;

    onMain([] { DiscoveryEngine::sharedInstance().search(); });
    setStatus(kInterfaceStatusSearching);
    const auto reach = network();
    if (reach == fnd::Reachability::Status::NotReachable) {
        setStatus(kInterfaceStatusNotConnected);
        return;
    }
    searchOnConnectFail_ = 2;
    if (reach == fnd::Reachability::Status::ReachableViaWiFi) {
        if (lastKnown) {
            connectionTimeout_ = timeoutProperty("lastKnownHostTimeout");
            connectTo(lastKnown);
            searchOnConnectFail_ = 1;
        } else {
            connectionTimeout_ = timeoutProperty("defaultTimeout");
        }
        return;
    }
    const auto name = Settings::sharedInstance().general().lookupName();
    if (name && !name->empty()) {
        connectionTimeout_ = timeoutProperty("publicHostTimeout");
        spawn([this](std::uint64_t generation) { findPublicIP(generation); });
    } else {
        setStatus(kInterfaceStatusNotConnectedNoExternalLookup);
        onMain([this] { queueFindConnection(); });
    }
}

void InterfaceEngine::queueFindConnection() {
    FND_LOG_INFO(kTag, "queueFindConnection");
    fnd::RunLoop::main().performAfterDelay(kQueuedFindDelay, this, "findConnection", fnd::Value(),
                                           [this] { findConnection(); });
}

void InterfaceEngine::checkDiscoveryState() {
    const std::int32_t now = status_;
    if (now != kInterfaceStatusStartup && now != kInterfaceStatusSearching) return;
    onMain([] {
        auto& discovery = DiscoveryEngine::sharedInstance();
        discovery.setSearching(false);
        discovery.search();
    });
}

void InterfaceEngine::findPublicIP(std::uint64_t generation) {
    std::string base = fnd::Bundle::mainBundle()->objectForInfoDictionaryKey("PellomarLookupHost").stringValue();
    while (!base.empty() && base.back() == '/') base.pop_back();
    const auto name = Settings::sharedInstance().general().lookupName().value_or("");
    std::shared_ptr<ServerHost> host;
    if (!name.empty() && !base.empty()) {
        HTTPRequest request;
        request.setURL(fnd::format("%@%@?with-port=1", base + "/server/find/", fnd::text::pathSegmentEscaped(name)));
        request.setMethod(1);
        if (auto reply = request.get()) host = lookupReplyHost(std::string(reply->begin(), reply->end()));
    }
    if (!live(generation)) return;
    if (host) {
        connectTo(host);
        return;
    }
    const auto reach = network();
    if (reach == fnd::Reachability::Status::ReachableViaWiFi) {
        onMain([] { DiscoveryEngine::sharedInstance().search(); });
        return;
    }
    setStatus(reach == fnd::Reachability::Status::ReachableViaWWAN ? kInterfaceStatusNotConnectedNoExternal
                                                                   : kInterfaceStatusNotConnected);
    onMain([this] { queueFindConnection(); });
}

// --- Attempts --------------------------------------------------------------------------------------

void InterfaceEngine::connectTo(std::shared_ptr<ServerHost> host, bool userSelected) {
    if (!host) return;
    cancelAnnounce();
    if (userSelected) connectionTimeout_ = timeoutProperty("lastKnownHostTimeout");
    userSelectedInterface_ = userSelected;
    setStatus(kInterfaceStatusConnecting);
    auto interface = std::make_shared<ServerInterface>(std::move(host));
    setCurrentInterface(interface);
    {
        std::lock_guard guard(announceLock_);
        currentAnnounceThread_ =
            spawn([this, interface](std::uint64_t generation) { startAnnounce(interface, generation); });
    }
    onMain([this] { startTimeoutTimer(); });
}

void InterfaceEngine::startAnnounce(const std::shared_ptr<ServerInterface>& interface, std::uint64_t generation) {
    onMain([this] { stopAuthTimer(); });
    const auto result = interface->announce();
    auto self = fnd::Thread::current();
    if (!self->isCancelled() && live(generation)) {
        switch (result) {
        case ServerInterface::kAnnounceUnauthorized:
            setStatus(kInterfaceStatusUnauthorized);
            onMain([this] { startAuthTimer(); });
            break;
        case ServerInterface::kAnnounceAccepted: {
            setStatus(kInterfaceStatusConnected);
            auto& general = Settings::sharedInstance().general();
            const auto reported = interface->lookupName();
            const auto kept = general.lookupName();
            if (reported && !reported->empty() && (!kept || *kept != *reported)) {
                general.setLookupName(reported);
                general.save();
            }
            break;
        }
        case ServerInterface::kAnnounceFailed:
            setStatus(kInterfaceStatusErrorConnecting);
            break;
        case ServerInterface::kAnnounceUndecided:
            break; // the time-out decides
        }
    }
    onMain([this, self] { finishedAnnounce(self); });
}

void InterfaceEngine::finishedAnnounce(const std::shared_ptr<fnd::Thread>& thread) {
    std::lock_guard guard(announceLock_);
    if (currentAnnounceThread_ == thread) currentAnnounceThread_.reset();
}

void InterfaceEngine::cancelAnnounce() {
    std::lock_guard guard(announceLock_);
    if (currentAnnounceThread_) currentAnnounceThread_->cancel();
    currentAnnounceThread_.reset();
}

void InterfaceEngine::startTimeoutTimer() {
    if (timeoutTimer_) timeoutTimer_->invalidate();
    timeoutTimer_ = fnd::Timer::scheduled(fnd::RunLoop::main(), connectionTimeout_, false,
                                          [this](fnd::Timer&) { timeoutCheck(); });
}

void InterfaceEngine::timeoutCheck() {
    timeoutTimer_.reset();
    if (status_ != kInterfaceStatusConnecting) return;
    if (userSelectedInterface_) {
        scheduleRetryUserSelection();
        return;
    }
    cancelAnnounce();
    auto& general = Settings::sharedInstance().general();
    general.setLastKnownHost(nullptr);
    general.save();
    setStatus(kInterfaceStatusErrorConnecting);
}

void InterfaceEngine::scheduleRetryUserSelection() {
    setStatus(kInterfaceStatusConnecting);
    fnd::RunLoop::main().performAfterDelay(kRetryUserSelectionDelay, this, "retryUserSelection", fnd::Value(),
                                           [this] { retryUserSelection(); });
}

void InterfaceEngine::retryUserSelection() {
    if (auto interface = currentInterface()) connectTo(interface->host(), true);
}

// --- Waiting for the PIN ---------------------------------------------------------------------------

void InterfaceEngine::startAuthTimer() {
    if (authTimer_) authTimer_->invalidate();
    authTimer_ = fnd::Timer::scheduled(fnd::RunLoop::main(), kAuthCheckInterval, true,
                                       [this](fnd::Timer&) { authTimerTick(); });
}

void InterfaceEngine::stopAuthTimer() {
    if (authTimer_) authTimer_->invalidate();
    authTimer_.reset();
}

void InterfaceEngine::authTimerTick() {
    if (checkingAuth_) return; // the running check answers for this tick too
    spawn([this](std::uint64_t generation) { _authTimerTick(generation); });
}

void InterfaceEngine::_authTimerTick(std::uint64_t generation) {
    if (checkingAuth_.exchange(true)) return;
    auto interface = currentInterface();
    if (interface && interface->announce() == ServerInterface::kAnnounceAccepted && live(generation)) {
        onMain([this] { stopAuthTimer(); });
        setStatus(kInterfaceStatusConnected);
    }
    checkingAuth_ = false;
}

// --- Keeping the session ---------------------------------------------------------------------------

bool InterfaceEngine::pingWait(double seconds) {
    const double deadline = fnd::Clock::now() + seconds;
    std::unique_lock guard(pingLock_);
    while (!shouldStopBackgroundPing_ && fnd::Clock::now() < deadline) {
        if (fnd::Clock::isManual()) pingChanged_.wait(guard);
        else pingChanged_.wait_for(guard, std::chrono::duration<double>(std::min(deadline - fnd::Clock::now(), 0.1)));
    }
    return shouldStopBackgroundPing_;
}

void InterfaceEngine::backgroundPing(const std::shared_ptr<ServerInterface>& interface, std::uint64_t generation) {
    {
        // One ping loop at a time: the running one is asked to end, and this one starts after it.
        std::unique_lock guard(pingLock_);
        while (backgroundPingActive_) {
            shouldStopBackgroundPing_ = true;
            pingChanged_.notify_all();
            pingChanged_.wait(guard);
        }
        backgroundPingActive_ = true;
        shouldStopBackgroundPing_ = false;
    }
    double nextRootWatch = 0; // clock time
    while (live(generation) && !fnd::Thread::isEnding()) {
        const std::int32_t now = status_;
        if (now != kInterfaceStatusUnauthorized && now != kInterfaceStatusConnected) break;
        if (currentInterface() != interface) break; // a new attempt has its own ping
        const auto result = interface->announce();
        if (!live(generation)) break;
        if (result == ServerInterface::kAnnounceAccepted) {
            if (!rootFolder_->subItems() || fnd::Clock::now() >= nextRootWatch) {
                const double started = fnd::Clock::now();
                checkFolderUpdated(interface, checkUpdateFolder());
                const double took = fnd::Clock::now() - started;
                nextRootWatch = fnd::Clock::now() + std::max(kRootWatchInterval, 100 * took);
            }
        } else if (result == ServerInterface::kAnnounceUnauthorized) {
            setStatus(kInterfaceStatusUnauthorized);
            onMain([this] { startAuthTimer(); });
        } else if (userSelectedInterface_) {
            onMain([this] { scheduleRetryUserSelection(); });
        } else {
            findConnection();
        }
        if (pingWait(kPingInterval)) break;
    }
    {
        std::lock_guard guard(pingLock_);
        backgroundPingActive_ = false;
        shouldStopBackgroundPing_ = false;
    }
    pingChanged_.notify_all();
}

void InterfaceEngine::checkFolderUpdated(const std::shared_ptr<ServerInterface>& interface,
                                         const std::shared_ptr<File>& folder) {
    if (!folder) return;
    const double started = fnd::Clock::now();
    auto listing = std::make_shared<File::FileList>(interface->filesForFolder(*folder, false, false));
    // Another server was chosen while this one answered: its listing is not the root's.
    if (currentInterface() != interface) return;
    const fnd::Dictionary info{{"updatedFile", fnd::Value(folder->absolutePath())}};
    // Read once: the main thread may clear the root's items (a switch, a reset) between two reads.
    const auto shown = rootFolder_->subItems();
    if (!shown) {
        rootFolder_->setSubItems(listing);
        onMain([this, &info] {
            fnd::NotificationCenter::defaultCenter().post(kInterfaceEngineNotificationLoadedRootFolder, this, info);
        });
    } else if (shown->size() != listing->size()) {
        // The item count alone tells a change: the listing carries no dates worth comparing.
        rootFolder_->setSubItems(listing);
        onMain([this, &info] {
            fnd::NotificationCenter::defaultCenter().post(kInterfaceEngineNotificationUpdatedFolder, this, info);
        });
    }
    FND_LOG_DEBUG(kTag, "(%s) Time = %f", "checkFolderUpdated", fnd::Clock::now() - started);
}

// --- Requests -----------------------------------------------------------------------------------------

std::optional<fnd::Data> InterfaceEngine::executeAndValidateRequest(HTTPRequest& request) {
    auto interface = currentInterface();
    request.setUserObject(interface);
    const std::string address = request.url();
    auto reply = request.submit();

    if (currentInterface() != interface) {
        // The server changed while this request ran: its reply belongs to a session that is gone.
        FND_LOG_INFO(kTag, "A request returned but does not belong to this interface.. so lets ignore I guess");
        request.setUserObject(nullptr);
        return std::nullopt;
    }
    if (status_ != kInterfaceStatusConnected) return reply;
    if (!reply) {
        // Set directly: observers next hear the status the retry or the new search sets.
        const int failures = ++requestFailures_;
        if (userSelectedInterface_) {
            status_ = kInterfaceStatusNotConnected;
            onMain([this] { scheduleRetryUserSelection(); });
        } else if (failures == 1) {
            status_ = kInterfaceStatusNotConnected;
            findConnection();
        } else {
            double delay = kFirstRequestBackOff;
            for (int n = 2; n < failures && delay < kLongestRequestBackOff; ++n)
                delay *= 2;
            delay = std::min(delay, kLongestRequestBackOff);
            FND_LOG_INFO(kTag, "%i requests in a row went unanswered: a new search in %.0f s", failures, delay);
            onMain([this, delay] {
                fnd::RunLoop::main().performAfterDelay(delay, this, "findConnection", fnd::Value(),
                                                       [this] { findConnection(); });
            });
            // Once the search is arranged: whoever sees the connection lost finds the wait under way.
            status_ = kInterfaceStatusNotConnected;
        }
        return std::nullopt;
    }
    requestFailures_ = 0;
    if (!interface || interface->errorForResult(std::string(reply->begin(), reply->end()))) return reply;

    // The server forgot the session: one new announce, and the request once more with its session.
    if (interface->announce() == ServerInterface::kAnnounceAccepted) {
        request.setURL(address);
        request.setSessionID(interface->sessionID());
        return request.submit();
    }
    setStatus(kInterfaceStatusUnauthorized);
    onMain([this] { startAuthTimer(); });
    return reply;
}

// --- Observers ------------------------------------------------------------------------------------------

void InterfaceEngine::reachabilityChanged() {
    const auto reach = network();
    const std::int32_t now = status_;
    if (now == kInterfaceStatusNotConnected || now == kInterfaceStatusNotConnectedNoExternal ||
        now == kInterfaceStatusNotConnectedNoExternalLookup) {
        if (reach != fnd::Reachability::Status::NotReachable) findConnection();
    } else if (reach == fnd::Reachability::Status::NotReachable) {
        setStatus(kInterfaceStatusNotConnected);
    } else if (reach == fnd::Reachability::Status::ReachableViaWWAN) {
        findConnection();
    }
}

void InterfaceEngine::discoveryEngineFoundHost(const fnd::Notification& notification) {
    std::shared_ptr<ServerHost> host;
    for (const auto& server : DiscoveryEngine::sharedInstance().availableServers())
        if (server.get() == notification.object) host = server;
    // A server entered by hand is announced the same way without being in discovery's list; the
    // notification's object is always a ServerHost, held by whoever posts it.
    if (!host && notification.object)
        host = const_cast<ServerHost*>(static_cast<const ServerHost*>(notification.object))->sharedSelf<ServerHost>();
    if (!host) return;
    const std::int32_t now = status_;
    if (now == kInterfaceStatusConnected) return;
    if (now == kInterfaceStatusConnecting) {
        auto interface = currentInterface();
        if (interface && interface->host()->isEqualToHost(*host)) return;
    }
    if (userSelectedInterface_) return; // the user's choice is retried, whatever turns up
    connectTo(host);
}

void InterfaceEngine::applicationDidBecomeActive() {
    if (status_ != kInterfaceStatusConnecting) userSelectedInterface_ = false;
}

// --- Tests -------------------------------------------------------------------------------------------------

void InterfaceEngine::stop() {
    InterfaceEngine* made = madeEngine;
    if (!made) return;
    auto& engine = *made;
    engine.stopped_ = true;
    ++engine.generation_;
    engine.cancelAnnounce();
    {
        std::lock_guard guard(engine.pingLock_);
        engine.shouldStopBackgroundPing_ = true;
    }
    engine.pingChanged_.notify_all();
    auto drop = [](std::shared_ptr<fnd::Timer>& timer) {
        if (timer) timer->invalidate();
        timer.reset();
    };
    onMain([&] {
        drop(engine.authTimer_);
        drop(engine.timeoutTimer_);
        engine.reachability_->stopNotifier();
    });
    // The engine's threads may be handing work to the main thread: keep the main loop turning
    // while they end, however long an exchange under way takes (a ping waits no more; an announce
    // ends with its exchange).
    auto ended = [&] { return engine.threads_ == 0; };
    if (fnd::RunLoop::isMainThread())
        fnd::RunLoop::main().runUntil(ended, std::numeric_limits<double>::infinity());
    else
        while (!ended()) std::this_thread::yield();
    fnd::RunLoop::main().cancelPreviousPerformRequests(&engine);
    onMain([&] {
        drop(engine.authTimer_);
        drop(engine.timeoutTimer_);
    });
}

void InterfaceEngine::resetForTesting() {
    auto& engine = sharedInstance();
    stop();
    DiscoveryEngine::resetForTesting();
    fnd::RunLoop::main().cancelPreviousPerformRequests(&engine);
    // Tests stop every notifier and empty the main loop; the engine's listens again.
    onMain([&] { engine.reachability_->startNotifier(); });
    engine.stopped_ = false;
    engine.setCurrentInterface(nullptr);
    engine.status_ = kInterfaceStatusStartup;
    engine.findConnectionCount_ = 0;
    engine.userSelectedInterface_ = false;
    engine.searchOnConnectFail_ = 0;
    engine.connectionTimeout_ = kDefaultTimeout;
    engine.checkingAuth_ = false;
    engine.requestFailures_ = 0;
    {
        std::lock_guard guard(engine.pingLock_);
        engine.shouldStopBackgroundPing_ = false;
    }
    engine.rootFolder_->setSubItems(nullptr);
    std::lock_guard guard(engine.lock_);
    engine.checkUpdateFolder_ = engine.rootFolder_;
}
