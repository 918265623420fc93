#pragma once
// Stands in for the platform keychain's generic-password items. The items live in one XML
// property list of mode 0600, by default "Keychain.plist" in the sandbox's Library folder; it is
// rewritten atomically on every change and read again on every query, so nothing is cached and an
// item survives a restart as soon as the call that stored it returns.
//
// An item is keyed by service + account; its other attributes are stored, not matched. Results
// carry the platform's status codes, which callers print. A file that cannot be read as a
// keychain is never overwritten: every call then answers DecodeFailed.
//
// Thread-safe within the process (one lock for all keychain files).

#include "Platform/Foundation/Value.h"

#include <optional>
#include <string>

namespace fnd {

class Keychain {
public:
    enum Status : int {
        Success = 0,
        IOFailed = -36,
        DuplicateItem = -25299,
        ItemNotFound = -25300,
        DecodeFailed = -26275,
    };

    static constexpr const char* kAccessibleAlwaysThisDeviceOnly = "AlwaysThisDeviceOnly";

    struct GenericPassword {
        std::string service;
        std::string account;
        Data generic;              // the free-form "generic" attribute
        Data value;                // the secret
        std::string accessibility; // empty: the default
    };

    // The sandbox's keychain.
    static Keychain standard();
    static std::string standardPath();

    explicit Keychain(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // DuplicateItem when an item with the same service and account exists.
    Status add(const GenericPassword& item) const;
    // The item with that service and account; `status` says why there is none.
    std::optional<GenericPassword> find(const std::string& service, const std::string& account,
                                        Status* status = nullptr) const;
    // Replaces the stored attributes and value of the item with the same service and account.
    Status update(const GenericPassword& item) const;
    Status remove(const std::string& service, const std::string& account) const;

private:
    std::string path_;
};

} // namespace fnd
