#include "Classes/TBSync/TBSyncUserStateResponse.h"

#include "Classes/TBSync/TBSyncReading.h"

void TBSyncUserStateResponse::parseDict(const fnd::Value& object) {
    if (!object.isDictionary()) return;
    userRevision_ = tbsync::integerAt(object, "user_revision");
    folderRevisions_.clear();
    if (const fnd::Array* revisions = tbsync::arrayAt(object, "folder_revisions"))
        for (const fnd::Value& entry : *revisions)
            if (entry.isDictionary()) folderRevisions_.push_back(TBSyncFolder::fromRevisionEntry(entry, true));
    quota_ = parseQuota(object["quota"]);
    storageSessionExpiryDate_ = tbsync::dateAt(object, "storage_session_expiry_date");
}
