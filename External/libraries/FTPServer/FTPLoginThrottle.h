#pragma once
// Remembers failed logins per client address and user, and refuses an address for a while once
// it has failed too often, so guessing a short password (a 4-digit PIN) over many connections at
// once gets nowhere. The refusal lasts longer with each repeat. A successful login forgives only
// that user's failures from that address: logging in to another account (one without a
// password, say) between guesses does not buy more guesses. Only logins are affected: clients
// that are already logged in carry on.
//
// Addresses are cheap to come by (a whole IPv6 /64, many IPv4 hosts), so each account also
// counts its failed passwords over every address and connection: each password after a failure
// waits longer (1 s, then doubling), and after a limit the account takes no FTP login from such
// addresses at all until unlockAccount() (the owner, on the device). The addresses that logged
// in to an account before are its owner's: they keep a count, a delay and a lock of their own,
// so guessing from elsewhere neither slows nor locks the owner out. A password is counted when
// it is asked, before it is checked, so however many are asked at once no more than the limit
// are ever checked; those beyond it wait their turn. Only a password that got its answer counts:
// one whose client left (or was closed) before the answer gives its place back. Every name is
// counted alike, an account's or not, so the answers' timing does not tell which names exist.
// The accounts' counts and their owners' addresses survive restarts when a state file is set.
// Thread-safe; times are seconds on fnd::Clock::now()'s time line, passed in by the caller.

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class FTPLoginThrottle {
public:
    struct Policy {
        int failuresBeforeBlock = 5; // failures in a row from one address
        double blockSeconds = 60;    // the first refusal; doubles with each repeat
        double maxBlockSeconds = 3600;
        double forgetAfterSeconds = 3600; // quiet time after which an address starts afresh
        std::size_t maxAddresses = 4096;  // remembered at most (never one being refused goes early)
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
    // Addresses remembered now; never more than the policy's maxAddresses.
    std::size_t addressCount();

    // Accounts. reserveAccountAttempt counts a password for `user` from `address` about to be
    // checked: Granted with the time it may be answered (not before `earliest`); Busy when as
    // many as the limit allows are being checked (ask again at `due`); Locked when it must not be
    // checked. `known`: the name is an account's (only those are kept in the state file).
    // The reservation says which count it is on (`familiar`); the calls that settle it take that
    // back: accountFailed (it was wrong) answers whether the account is locked for that count now;
    // accountSucceeded (it was right) whether the login may go ahead (not when locked meanwhile),
    // and makes `address` the owner's; accountAbandoned gives the place back unanswered.
    enum class Reservation { Granted, Busy, Locked };
    struct AccountAttempt {
        Reservation result = Reservation::Granted;
        double due = 0;
        bool familiar = false;
    };
    AccountAttempt reserveAccountAttempt(const std::string& user, const std::string& address, double earliest,
                                         bool known = true);
    bool accountFailed(const std::string& user, bool familiar, double now);
    bool accountSucceeded(const std::string& user, bool familiar, const std::string& address);
    void accountAbandoned(const std::string& user, bool familiar);
    // Locked for addresses that are not the owner's (or for the owner's too).
    bool isAccountLocked(const std::string& user);
    // Passwords of the account counted now, both counts (asked, and not forgiven by a good login).
    int accountFailures(const std::string& user);
    // Lifts both locks and forgets the failures; whether the account was locked.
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
    struct Count {
        int pending = 0; // asked and not answered yet
        int failed = 0;  // answered wrong, until a good login or the owner's unlock
        bool locked = false;
        double notBefore = 0;   // the next password is not answered before this
        double lastFailure = 0; // when the last wrong one was answered
    };
    struct Account {
        Count strangers, familiar;
        std::vector<std::string> addresses; // the owner's (logged in before), most recent last
        bool known = false;
        double lastAsked = 0;
    };
    static constexpr std::size_t kMaxOwnerAddresses = 8;
    static constexpr double kBusyRetrySeconds = 0.25; // at the soonest, a password held back asks again
    static constexpr std::size_t kMaxUnknownNames = 1024;
    double accountDelay(int failures) const; // before the password after `failures` wrong ones
    // Makes room for one more address; false when every address remembered is being refused.
    bool forgetOld(double now);
    void forgetUnknownNames(); // with mutex_ held
    void saveAccounts();       // with mutex_ held

    std::mutex mutex_;
    Policy policy_;
    std::unordered_map<std::string, Record> records_;
    std::unordered_map<std::string, Account> accounts_;
    std::string statePath_;
};
