#pragma once
// The result of posting transactions: whether the service committed them, and the revisions and
// usage figures it answered with. Also the result of a send of the transaction log, which adds the
// entries that were committed.

#include "Classes/TBSync/TBSyncFolder.h"
#include "Classes/TBSync/TBSyncQuota.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <optional>
#include <vector>

class TBSyncTransactionPostResponse {
public:
    enum Status : std::int32_t {
        StatusOK = 0,
        StatusRevisionMismatch = 1,
        StatusNothingToSend = 2,
        StatusFailed = 3,
    };

    // The record of a reply's "data" object whose envelope status was 1: "transaction_status",
    // "user_revision", "folder_revisions" and the four usage keys at the top of the object.
    static TBSyncTransactionPostResponse fromDataObject(const fnd::Value& data);

    std::int32_t status() const { return status_; }
    void setStatus(std::int32_t v) { status_ = v; }
    std::int64_t userRevision() const { return userRevision_; }
    void setUserRevision(std::int64_t v) { userRevision_ = v; }
    // None unless the reply listed at least one folder.
    const std::optional<std::vector<TBSyncFolder>>& folderRevisions() const { return folderRevisions_; }
    void setFolderRevisions(std::optional<std::vector<TBSyncFolder>> v) { folderRevisions_ = std::move(v); }
    const TBSyncQuota& quota() const { return quota_; }
    void setQuota(TBSyncQuota v) { quota_ = v; }
    const std::optional<fnd::Array>& commitedTransactions() const { return commitedTransactions_; }
    void setCommitedTransactions(std::optional<fnd::Array> v) { commitedTransactions_ = std::move(v); }

private:
    std::int32_t status_ = StatusFailed;
    std::int64_t userRevision_ = 0;
    std::optional<std::vector<TBSyncFolder>> folderRevisions_;
    TBSyncQuota quota_;
    std::optional<fnd::Array> commitedTransactions_;
};
