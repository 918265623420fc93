#include "Classes/TBSync/TBSyncFolder.h"

#include "Classes/TBSync/TBSyncReading.h"

TBSyncFolder TBSyncFolder::fromListElement(const fnd::Value& object) {
    TBSyncFolder folder;
    folder.revision_ = tbsync::integerAt(object, "revision");
    folder.title_ = tbsync::textAt(object, "name");
    folder.resourceID_ = tbsync::textAt(object, "id");
    folder.isOwner_ = tbsync::boolAt(object, "is_owner");
    folder.permission_ = static_cast<std::int32_t>(tbsync::integerAt(object, "permission"));
    folder.ownerName_ = tbsync::textAt(object, "owner_name");
    folder.ownerUDID_ = tbsync::textAt(object, "owner_udid");
    return folder;
}

TBSyncFolder TBSyncFolder::fromFolderObject(const fnd::Value& object, std::string_view requestedID) {
    TBSyncFolder folder;
    folder.resourceID_ = std::string(requestedID);
    folder.ownerName_ = tbsync::textAt(object, "owner_name");
    folder.title_ = tbsync::textAt(object, "name");
    folder.ownerUDID_ = tbsync::textAt(object, "owner_udid");
    folder.isOwner_ = tbsync::integerAt(object, "owner") != 0;
    folder.permission_ = static_cast<std::int32_t>(tbsync::integerAt(object, "permission"));
    if (const fnd::Array* contents = tbsync::arrayAt(object, "contents")) folder.items_ = *contents;
    folder.revision_ = tbsync::integerAt(object, "revision");
    return folder;
}

TBSyncFolder TBSyncFolder::fromRevisionEntry(const fnd::Value& object, bool withName) {
    TBSyncFolder folder;
    folder.resourceID_ = tbsync::textAt(object, "id");
    if (withName) folder.title_ = tbsync::textAt(object, "name");
    folder.revision_ = tbsync::integerAt(object, "revision");
    return folder;
}
