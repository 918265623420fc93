#include "Classes/TBSync/TBSyncShare.h"

#include "Classes/TBSync/TBSyncReading.h"

TBSyncShare TBSyncShare::fromObject(const fnd::Value& object) {
    TBSyncShare share;
    share.email_ = tbsync::textAt(object, "email");
    share.displayName_ = tbsync::optionalTextAt(object, "name");
    const std::string status = tbsync::textAt(object, "status");
    share.shareStatus_ = status == "ACCEPTED" ? ShareStatusAccepted
                         : status == "JOINED" ? ShareStatusJoined
                                              : ShareStatusInvited;
    share.sharePermission_ = static_cast<std::int32_t>(tbsync::integerAt(object, "permission"));
    share.resourceID_ = tbsync::textAt(object, "resource_id");
    return share;
}
