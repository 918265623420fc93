#include "External/libraries/FTPServer/FTPLoginThrottle.h"

#include "Platform/Foundation/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

void FTPLoginThrottle::setPolicy(Policy policy) {
    std::lock_guard lock(mutex_);
    policy_ = policy;
}

bool FTPLoginThrottle::isBlocked(const std::string& address, double now) {
    std::lock_guard lock(mutex_);
    auto it = records_.find(address);
    return it != records_.end() && now < it->second.blockedUntil;
}

void FTPLoginThrottle::recordFailure(const std::string& address, const std::string& user, double now) {
    std::lock_guard lock(mutex_);
    // A full table of addresses all being refused takes no new one: the account's own count
    // still holds whatever that address guesses.
    if (records_.size() >= policy_.maxAddresses && !records_.count(address) && !forgetOld(now)) return;
    Record& record = records_[address];
    if (record.lastFailure > 0 && now - record.lastFailure > policy_.forgetAfterSeconds) record = Record{};
    record.lastFailure = now;
    if (now < record.blockedUntil) return; // already refused; a failure here proves nothing new
    ++record.users[user];
    if (++record.failures < policy_.failuresBeforeBlock) return;
    double seconds = policy_.blockSeconds * std::pow(2.0, std::min(record.blocks, 30));
    record.blockedUntil = now + std::min(seconds, policy_.maxBlockSeconds);
    record.blocks += 1;
    record.failures = 0;
    record.users.clear();
}

void FTPLoginThrottle::recordSuccess(const std::string& address, const std::string& user) {
    std::lock_guard lock(mutex_);
    auto it = records_.find(address);
    if (it == records_.end()) return;
    Record& record = it->second;
    auto mine = record.users.find(user);
    if (mine != record.users.end()) {
        record.failures = std::max(0, record.failures - mine->second);
        record.users.erase(mine);
    }
    // The address starts afresh once nothing is held against it.
    if (record.failures == 0 && record.blocks == 0) records_.erase(it);
}

void FTPLoginThrottle::reset() {
    std::lock_guard lock(mutex_);
    records_.clear();
    accounts_.clear();
    statePath_.clear();
}

// MARK: - Accounts

double FTPLoginThrottle::accountDelay(int failures) const {
    if (failures <= 0) return 0;
    return std::min(policy_.accountFirstDelay * std::pow(2.0, std::min(failures - 1, 30)), policy_.accountMaxDelay);
}

FTPLoginThrottle::AccountAttempt FTPLoginThrottle::reserveAccountAttempt(const std::string& user,
                                                                         const std::string& address,
                                                                         double earliest, bool known) {
    std::lock_guard lock(mutex_);
    if (!known && !accounts_.count(user)) forgetUnknownNames();
    Account& account = accounts_[user];
    account.known = account.known || known;
    account.lastAsked = earliest;
    AccountAttempt attempt;
    attempt.familiar = std::find(account.addresses.begin(), account.addresses.end(), address) != account.addresses.end();
    Count& count = attempt.familiar ? account.familiar : account.strangers;
    if (count.locked) {
        attempt.result = Reservation::Locked;
        attempt.due = earliest;
        return attempt;
    }
    attempt.due = std::max(earliest, count.notBefore);
    if (count.failed + count.pending >= policy_.accountFailuresBeforeLock) {
        // Those being checked decide whether this one is checked at all: it asks again after them.
        attempt.result = Reservation::Busy;
        attempt.due = std::max(attempt.due, earliest + std::max(policy_.accountFirstDelay, kBusyRetrySeconds));
        return attempt;
    }
    // Each one asked waits for those asked before it, and longer the more have failed.
    count.notBefore = attempt.due + accountDelay(count.failed + count.pending + 1);
    count.pending += 1;
    return attempt;
}

bool FTPLoginThrottle::accountFailed(const std::string& user, bool familiar, double now) {
    std::lock_guard lock(mutex_);
    Account& account = accounts_[user];
    Count& count = familiar ? account.familiar : account.strangers;
    count.pending = std::max(0, count.pending - 1);
    count.failed += 1;
    count.lastFailure = now;
    if (count.failed >= policy_.accountFailuresBeforeLock) count.locked = true;
    if (account.known) saveAccounts();
    return count.locked;
}

bool FTPLoginThrottle::accountSucceeded(const std::string& user, bool familiar, const std::string& address) {
    std::lock_guard lock(mutex_);
    Account& account = accounts_[user];
    Count& count = familiar ? account.familiar : account.strangers;
    count.pending = std::max(0, count.pending - 1);
    if (count.locked) return false;
    // The owner's typos are forgiven; what was guessed from elsewhere is not.
    count.failed = 0;
    if (count.pending == 0) count.notBefore = 0;
    std::erase(account.addresses, address);
    account.addresses.push_back(address);
    if (account.addresses.size() > kMaxOwnerAddresses) account.addresses.erase(account.addresses.begin());
    if (account.known) saveAccounts();
    return true;
}

void FTPLoginThrottle::accountAbandoned(const std::string& user, bool familiar) {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(user);
    if (it == accounts_.end()) return;
    Count& count = familiar ? it->second.familiar : it->second.strangers;
    count.pending = std::max(0, count.pending - 1);
    // With nothing left being checked, the next one waits only as the answered failures ask.
    if (count.pending == 0)
        count.notBefore = std::min(count.notBefore,
                                   count.failed > 0 ? count.lastFailure + accountDelay(count.failed) : 0.0);
}

bool FTPLoginThrottle::isAccountLocked(const std::string& user) {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(user);
    return it != accounts_.end() && (it->second.strangers.locked || it->second.familiar.locked);
}

int FTPLoginThrottle::accountFailures(const std::string& user) {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(user);
    if (it == accounts_.end()) return 0;
    const Account& account = it->second;
    return account.strangers.failed + account.strangers.pending + account.familiar.failed + account.familiar.pending;
}

bool FTPLoginThrottle::unlockAccount(const std::string& user) {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(user);
    if (it == accounts_.end()) return false;
    Account& account = it->second;
    bool wasLocked = account.strangers.locked || account.familiar.locked;
    // Passwords still being checked keep their places; everything answered is forgiven.
    for (Count* count : {&account.strangers, &account.familiar}) {
        count->failed = 0;
        count->locked = false;
        if (count->pending == 0) count->notBefore = 0;
    }
    if (account.known) saveAccounts();
    return wasLocked;
}

void FTPLoginThrottle::forgetUnknownNames() {
    std::size_t unknown = 0;
    for (const auto& [name, account] : accounts_)
        unknown += !account.known;
    while (unknown >= kMaxUnknownNames) {
        auto oldest = accounts_.end();
        for (auto it = accounts_.begin(); it != accounts_.end(); ++it) {
            const Account& account = it->second;
            if (account.known || account.strangers.pending + account.familiar.pending > 0) continue;
            if (oldest == accounts_.end() || account.lastAsked < oldest->second.lastAsked) oldest = it;
        }
        if (oldest == accounts_.end()) return;
        accounts_.erase(oldest);
        --unknown;
    }
}

// One line per count: "<failures> <locked 0|1> <name>" for addresses that are not the owner's,
// "owner <failures> <locked 0|1> <name>" for the owner's, and "address <address> <name>" for each
// of the owner's addresses (names hold no line breaks, addresses no spaces).
void FTPLoginThrottle::setStateFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    statePath_ = path;
    if (path.empty()) return;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string first;
        if (!(fields >> first)) continue;
        std::string address;
        bool owner = first == "owner";
        if (first == "address" && !(fields >> address)) continue;
        int failures = 0, locked = 0;
        if (first == "address") {
            // no counts on this line
        } else if (owner) {
            if (!(fields >> failures >> locked)) continue;
        } else {
            std::istringstream number(first);
            if (!(number >> failures) || !(fields >> locked)) continue;
        }
        if (fields.get() != ' ') continue;
        std::string name;
        std::getline(fields, name);
        if (name.empty() || failures < 0) continue;
        Account& account = accounts_[name];
        account.known = true;
        if (first == "address") {
            if (std::find(account.addresses.begin(), account.addresses.end(), address) == account.addresses.end() &&
                account.addresses.size() < kMaxOwnerAddresses)
                account.addresses.push_back(address);
            continue;
        }
        Count& count = owner ? account.familiar : account.strangers;
        count.failed = std::max(count.failed, failures);
        count.locked = count.locked || locked != 0;
    }
}

void FTPLoginThrottle::saveAccounts() {
    if (statePath_.empty()) return;
    std::string text;
    for (const auto& [name, account] : accounts_) {
        if (!account.known) continue;
        const Count& strangers = account.strangers;
        const Count& familiar = account.familiar;
        if (strangers.failed > 0 || strangers.locked)
            text += std::to_string(strangers.failed) + (strangers.locked ? " 1 " : " 0 ") + name + "\n";
        if (familiar.failed > 0 || familiar.locked)
            text += "owner " + std::to_string(familiar.failed) + (familiar.locked ? " 1 " : " 0 ") + name + "\n";
        for (const auto& address : account.addresses)
            text += "address " + address + " " + name + "\n";
    }
    const std::string temporary = statePath_ + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    bool written = fd >= 0 && ::fchmod(fd, 0600) == 0 &&
                   ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!written || std::rename(temporary.c_str(), statePath_.c_str()) != 0) {
        ::unlink(temporary.c_str());
        FND_LOG_WARNING("FTPLoginThrottle", "could not write %s", statePath_.c_str());
    }
}

bool FTPLoginThrottle::forgetOld(double now) {
    // First what is quiet and not refused.
    std::erase_if(records_, [&](const auto& item) {
        return now >= item.second.blockedUntil && now - item.second.lastFailure > policy_.forgetAfterSeconds;
    });
    // Then, while the table is full, what costs least to lose: never an address being refused (it
    // would come back before its time), and one refused before only after those never refused (it
    // would start its growing refusals afresh); the least recent failure first.
    while (records_.size() >= policy_.maxAddresses) {
        auto cheapest = records_.end();
        for (auto it = records_.begin(); it != records_.end(); ++it) {
            const Record& record = it->second;
            if (now < record.blockedUntil) continue;
            if (cheapest == records_.end() || record.blocks < cheapest->second.blocks ||
                (record.blocks == cheapest->second.blocks && record.lastFailure < cheapest->second.lastFailure))
                cheapest = it;
        }
        if (cheapest == records_.end()) return false;
        records_.erase(cheapest);
    }
    return true;
}

std::size_t FTPLoginThrottle::addressCount() {
    std::lock_guard lock(mutex_);
    return records_.size();
}
