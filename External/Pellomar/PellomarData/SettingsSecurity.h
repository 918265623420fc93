#pragma once
// The streaming client's accounts. So far only the current one, which server requests read for
// its hidden folders and database name; the account list comes with the streaming settings.
//
// Thread-safe: request threads read the current account while the main thread may replace it.

#include <memory>
#include <mutex>

class TBAccount;

class SettingsSecurity {
public:
    std::shared_ptr<TBAccount> currentAccount() const {
        std::lock_guard guard(lock_);
        return currentAccount_;
    }
    void setCurrentAccount(std::shared_ptr<TBAccount> account) {
        std::lock_guard guard(lock_);
        currentAccount_ = std::move(account);
    }

private:
    mutable std::mutex lock_;
    std::shared_ptr<TBAccount> currentAccount_;
};
