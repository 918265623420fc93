#pragma once
// The user's state at the sync service: the user revision, each root folder's revision, the usage
// figures and when the storage session expires.

#include "Classes/TBSync/TBSyncFolder.h"
#include "Classes/TBSync/TBSyncQuota.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <optional>
#include <vector>

class TBSyncUserStateResponse {
public:
    // Reads the fields of `object`; anything but an object changes nothing.
    void parseDict(const fnd::Value& object);
    // The four usage keys of `object`; zeros when it is no object.
    static TBSyncQuota parseQuota(const fnd::Value& object) { return TBSyncQuota::fromObject(object); }

    std::int64_t userRevision() const { return userRevision_; }
    void setUserRevision(std::int64_t v) { userRevision_ = v; }
    // Identifier, name and revision of each root folder, in the reply's order.
    const std::vector<TBSyncFolder>& folderRevisions() const { return folderRevisions_; }
    void setFolderRevisions(std::vector<TBSyncFolder> v) { folderRevisions_ = std::move(v); }
    const TBSyncQuota& quota() const { return quota_; }
    void setQuota(TBSyncQuota v) { quota_ = v; }
    const std::optional<fnd::Date>& storageSessionExpiryDate() const { return storageSessionExpiryDate_; }
    void setStorageSessionExpiryDate(std::optional<fnd::Date> v) { storageSessionExpiryDate_ = v; }

private:
    std::int64_t userRevision_ = 0;
    std::vector<TBSyncFolder> folderRevisions_;
    TBSyncQuota quota_;
    std::optional<fnd::Date> storageSessionExpiryDate_;
};
