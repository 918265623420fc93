#pragma once
// A shared root folder as the sync service describes it. Read in three shapes: an element of the
// root-folder list, the object of a one-folder request (which does not repeat the folder's
// identifier), and a revision entry of the user state or of a transaction reply.

#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <string>
#include <string_view>

class TBSyncFolder {
public:
    // {"revision", "name", "id", "is_owner", "permission", "owner_name", "owner_udid"}.
    static TBSyncFolder fromListElement(const fnd::Value& object);
    // {"owner_name", "name", "owner_udid", "owner", "permission", "contents", "revision"}, with the
    // identifier that was asked for.
    static TBSyncFolder fromFolderObject(const fnd::Value& object, std::string_view requestedID);
    // {"id", "revision"} and, with `withName`, "name".
    static TBSyncFolder fromRevisionEntry(const fnd::Value& object, bool withName);

    const std::string& resourceID() const { return resourceID_; }
    void setResourceID(std::string v) { resourceID_ = std::move(v); }
    const std::string& title() const { return title_; }
    void setTitle(std::string v) { title_ = std::move(v); }
    std::int32_t permission() const { return permission_; }
    void setPermission(std::int32_t v) { permission_ = v; }
    // The folder's contents as decoded, one object per item.
    const fnd::Array& items() const { return items_; }
    void setItems(fnd::Array v) { items_ = std::move(v); }
    bool isOwner() const { return isOwner_; }
    void setIsOwner(bool v) { isOwner_ = v; }
    std::int64_t revision() const { return revision_; }
    void setRevision(std::int64_t v) { revision_ = v; }
    const std::string& ownerUDID() const { return ownerUDID_; }
    void setOwnerUDID(std::string v) { ownerUDID_ = std::move(v); }
    const std::string& ownerName() const { return ownerName_; }
    void setOwnerName(std::string v) { ownerName_ = std::move(v); }

private:
    std::string resourceID_;
    std::string title_;
    std::int32_t permission_ = 0;
    fnd::Array items_;
    bool isOwner_ = false;
    std::int64_t revision_ = 0;
    std::string ownerUDID_;
    std::string ownerName_;
};
