#include "External/libraries/FTPServer/FTPLoginThrottle.h"

#include <algorithm>
#include <cmath>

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
