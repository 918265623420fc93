#include "Classes/TBSync/TBSyncTransactionPostResponse.h"

#include "Classes/TBSync/TBSyncReading.h"

TBSyncTransactionPostResponse TBSyncTransactionPostResponse::fromDataObject(const fnd::Value& data) {
    TBSyncTransactionPostResponse record;
    const std::string outcome = tbsync::textAt(data, "transaction_status");
    record.status_ = outcome == "OK" ? StatusOK : outcome == "REVISION_MISMATCH" ? StatusRevisionMismatch : StatusFailed;
    record.userRevision_ = tbsync::integerAt(data, "user_revision");
    if (const fnd::Array* revisions = tbsync::arrayAt(data, "folder_revisions"); revisions && !revisions->empty()) {
        std::vector<TBSyncFolder> folders;
        folders.reserve(revisions->size());
        for (const fnd::Value& entry : *revisions)
            if (entry.isDictionary()) folders.push_back(TBSyncFolder::fromRevisionEntry(entry, false));
        record.folderRevisions_ = std::move(folders);
    }
    record.quota_ = TBSyncQuota::fromObject(data);
    return record;
}
