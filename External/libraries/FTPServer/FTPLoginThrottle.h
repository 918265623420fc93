#pragma once
// Remembers failed logins per client address and user, and refuses an address for a while once
// it has failed too often, so guessing a short password (a 4-digit PIN) over many connections at
// once gets nowhere. The refusal lasts longer with each repeat. A successful login forgives only
// that user's failures from that address: logging in to another account (one without a
// password, say) between guesses does not buy more guesses. Only logins are affected: clients
// that are already logged in carry on.
// Thread-safe; times are seconds on fnd::Clock::now()'s time line, passed in by the caller.

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

class FTPLoginThrottle {
public:
    struct Policy {
        int failuresBeforeBlock = 5; // failures in a row from one address
        double blockSeconds = 60;    // the first refusal; doubles with each repeat
        double maxBlockSeconds = 3600;
        double forgetAfterSeconds = 3600; // quiet time after which an address starts afresh
        std::size_t maxAddresses = 4096;  // remembered at most (the oldest go first)
    };

    FTPLoginThrottle() = default;
    explicit FTPLoginThrottle(Policy policy) : policy_(policy) {}

    void setPolicy(Policy policy);
    // Whether logins from `address` are refused at `now`.
    bool isBlocked(const std::string& address, double now);
    void recordFailure(const std::string& address, const std::string& user, double now);
    void recordSuccess(const std::string& address, const std::string& user);
    void reset();

private:
    struct Record {
        int failures = 0;                           // towards the next refusal, over all users
        std::unordered_map<std::string, int> users; // those failures by user
        int blocks = 0;
        double blockedUntil = 0;
        double lastFailure = 0;
    };
    void forgetOld(double now);

    std::mutex mutex_;
    Policy policy_;
    std::unordered_map<std::string, Record> records_;
};
