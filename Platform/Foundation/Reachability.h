#pragma once
// Whether the network can be reached, and by what: nothing, a cellular (wide-area) link or Wi-Fi.
// Read from the machine's interfaces: any interface that is up and running, not the loopback,
// and holds an IPv4 or IPv6 address counts as Wi-Fi, except wide-area modems ("wwan…"), which
// count as cellular. Host names are not resolved: every monitor answers for the machine.
//
// A started notifier checks every few seconds on its thread's run loop and posts
// kReachabilityChangedNotification (sender: the monitor) there when its answer changes. Tests fix
// the answer with setOverrideStatus(), which posts the notification at once for every started
// notifier.

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace fnd {

class Timer;

inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    enum class Status { NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

    static std::shared_ptr<Reachability> reachabilityForInternetConnection();
    // Answers Wi-Fi or not reachable, never cellular.
    static std::shared_ptr<Reachability> reachabilityForLocalWiFi();
    static std::shared_ptr<Reachability> reachabilityWithHostName(std::string hostName);

    Status currentReachabilityStatus() const;
    bool isReachable() const { return currentReachabilityStatus() != Status::NotReachable; }

    // Answers whether the notifier runs (true also when it already did).
    bool startNotifier();
    void stopNotifier();

    // Fixes every monitor's answer (none: back to the interfaces) and posts the change.
    static void setOverrideStatus(std::optional<Status> status);
    // Clears the override and stops every notifier.
    static void resetForTesting();

    enum class Kind { Internet, LocalWiFi };
    struct Private {};
    Reachability(Private, Kind kind, std::string hostName);
    ~Reachability();

private:
    void check();

    Kind kind_;
    std::string hostName_;
    std::shared_ptr<Timer> timer_;
    std::atomic<Status> lastStatus_{Status::NotReachable};
};

} // namespace fnd
