#pragma once
// Remembers failed logins per client address and user, and refuses an address for a while once
// it has failed too often, so guessing a short password (a 4-digit PIN) over many connections at
// once gets nowhere. The refusal lasts longer with each repeat. A successful login forgives only
// that user's failures from that address: logging in to another account (one without a
// password, say) between guesses does not buy more guesses. Only logins are affected: clients
// that are already logged in carry on.
//
// Addresses are cheap to come by (a whole IPv6 /64, many IPv4 hosts), so each account also
// counts its failures over every address and connection: each password of an account that has
// failed before waits longer (1 s, then doubling), and after a limit the account takes no FTP
// login at all, the right password included, until unlockAccount() (the owner, in the app). A
// password is counted as it is asked, before it is checked, so however many are asked at once
// no more than the limit are ever checked; one asked and never answered (the client left)
// counts as failed. These counts survive restarts when a state file is set.
// Thread-safe; times are seconds on fnd::Clock::now()'s time line, passed in by the caller.

#include <cstddef>
#include <mutex>
#include <optional>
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
        int accountFailuresBeforeLock = 10; // failed passwords of one account, over all addresses
        double accountFirstDelay = 1;       // after the first failure; doubles with each one
        double accountMaxDelay = 600;
    };

    FTPLoginThrottle() = default;
    explicit FTPLoginThrottle(Policy policy) : policy_(policy) {}

    void setPolicy(Policy policy);
    // Whether logins from `address` are refused at `now`.
    bool isBlocked(const std::string& address, double now);
    void recordFailure(const std::string& address, const std::string& user, double now);
    void recordSuccess(const std::string& address, const std::string& user);
    void reset();

    // Accounts. reserveAccountAttempt counts a password for `user` about to be checked and
    // answers when it may be answered (not before `earliest`), or none when it must not be
    // checked (the account is locked, or as many as the limit allows are being checked).
    // accountFailed (a reserved password was wrong, or never came to be checked) answers whether
    // that locked the account; accountSucceeded (it was right) whether the login may go ahead:
    // not when the account was locked meanwhile.
    std::optional<double> reserveAccountAttempt(const std::string& user, double earliest);
    bool accountFailed(const std::string& user);
    bool accountSucceeded(const std::string& user);
    bool isAccountLocked(const std::string& user);
    // Passwords of the account counted now (asked, and not forgiven by a good login).
    int accountFailures(const std::string& user);
    // Lifts the lock and forgets the failures; whether the account was locked.
    bool unlockAccount(const std::string& user);
    // Reads the accounts' counts from `path` (when it exists) and writes them there, owner-only
    // and atomically, whenever they change. "" keeps them in memory only.
    void setStateFile(const std::string& path);

private:
    struct Record {
        int failures = 0;                           // towards the next refusal, over all users
        std::unordered_map<std::string, int> users; // those failures by user
        int blocks = 0;
        double blockedUntil = 0;
        double lastFailure = 0;
    };
    struct Account {
        int asked = 0;  // counted when asked, forgiven by a good login
        int failed = 0; // of those, the ones that turned out wrong
        bool locked = false;
        double notBefore = 0; // the next password is not answered before this
    };
    void forgetOld(double now);
    void saveAccounts(); // with mutex_ held

    std::mutex mutex_;
    Policy policy_;
    std::unordered_map<std::string, Record> records_;
    std::unordered_map<std::string, Account> accounts_;
    std::string statePath_;
};
