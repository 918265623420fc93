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
    if (records_.size() >= policy_.maxAddresses && !records_.count(address)) forgetOld(now);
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

std::optional<double> FTPLoginThrottle::reserveAccountAttempt(const std::string& user, double earliest) {
    std::lock_guard lock(mutex_);
    Account& account = accounts_[user];
    if (account.locked || account.asked >= policy_.accountFailuresBeforeLock) return std::nullopt;
    double due = std::max(earliest, account.notBefore);
    double delay = policy_.accountFirstDelay * std::pow(2.0, std::min(account.asked, 30));
    account.notBefore = due + std::min(delay, policy_.accountMaxDelay);
    account.asked += 1;
    return due;
}

bool FTPLoginThrottle::accountFailed(const std::string& user) {
    std::lock_guard lock(mutex_);
    Account& account = accounts_[user];
    account.failed = std::min(account.failed + 1, account.asked);
    bool locks = !account.locked && account.failed >= policy_.accountFailuresBeforeLock;
    if (locks) account.locked = true;
    saveAccounts();
    return locks;
}

bool FTPLoginThrottle::accountSucceeded(const std::string& user) {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(user);
    if (it == accounts_.end()) return true;
    if (it->second.locked) return false;
    bool hadFailed = it->second.failed > 0;
    accounts_.erase(it);
    if (hadFailed) saveAccounts();
    return true;
}

bool FTPLoginThrottle::isAccountLocked(const std::string& user) {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(user);
    return it != accounts_.end() && it->second.locked;
}

int FTPLoginThrottle::accountFailures(const std::string& user) {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(user);
    return it == accounts_.end() ? 0 : it->second.asked;
}

bool FTPLoginThrottle::unlockAccount(const std::string& user) {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(user);
    if (it == accounts_.end()) return false;
    bool wasLocked = it->second.locked;
    accounts_.erase(it);
    saveAccounts();
    return wasLocked;
}

// One line per account: "<failures> <locked 0|1> <name>" (names hold no line breaks).
void FTPLoginThrottle::setStateFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    statePath_ = path;
    if (path.empty()) return;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int failures = 0, locked = 0;
        if (!(fields >> failures >> locked) || fields.get() != ' ') continue;
        std::string name;
        std::getline(fields, name);
        if (name.empty() || failures < 0) continue;
        Account& account = accounts_[name];
        account.failed = std::max(account.failed, failures);
        account.asked = std::max(account.asked, account.failed);
        account.locked = account.locked || locked != 0;
    }
}

void FTPLoginThrottle::saveAccounts() {
    if (statePath_.empty()) return;
    std::string text;
    for (const auto& [name, account] : accounts_)
        if (account.failed > 0 || account.locked)
            text += std::to_string(account.failed) + (account.locked ? " 1 " : " 0 ") + name + "\n";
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

void FTPLoginThrottle::forgetOld(double now) {
    // First what is quiet and not refused; if the table is still full, the least recent failure.
    std::erase_if(records_, [&](const auto& item) {
        return now >= item.second.blockedUntil && now - item.second.lastFailure > policy_.forgetAfterSeconds;
    });
    while (records_.size() >= policy_.maxAddresses) {
        auto oldest = std::min_element(records_.begin(), records_.end(), [](const auto& a, const auto& b) {
            return a.second.lastFailure < b.second.lastFailure;
        });
        records_.erase(oldest);
    }
}
