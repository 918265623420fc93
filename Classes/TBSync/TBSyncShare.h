#pragma once
// A member or invitation of a shared folder. Status 2 ("JOINED") is the user's own membership of
// someone else's folder; the others are members of the user's folders.

#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>

class TBSyncShare {
public:
    enum ShareStatus : std::int32_t { ShareStatusInvited = 0, ShareStatusAccepted = 1, ShareStatusJoined = 2 };

    // {"email", "name", "status", "permission", "resource_id"}.
    static TBSyncShare fromObject(const fnd::Value& object);

    const std::string& email() const { return email_; }
    void setEmail(std::string v) { email_ = std::move(v); }
    // The name the member gave, else the e-mail.
    const std::string& displayName() const { return displayName_ ? *displayName_ : email_; }
    void setDisplayName(std::optional<std::string> v) { displayName_ = std::move(v); }
    std::int32_t shareStatus() const { return shareStatus_; }
    void setShareStatus(std::int32_t v) { shareStatus_ = v; }
    std::int32_t sharePermission() const { return sharePermission_; }
    void setSharePermission(std::int32_t v) { sharePermission_ = v; }
    const std::string& resourceID() const { return resourceID_; }
    void setResourceID(std::string v) { resourceID_ = std::move(v); }

private:
    std::string email_;
    std::optional<std::string> displayName_;
    std::int32_t shareStatus_ = ShareStatusInvited;
    std::int32_t sharePermission_ = 0;
    std::string resourceID_;
};
