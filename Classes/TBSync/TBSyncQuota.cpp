#include "Classes/TBSync/TBSyncQuota.h"

#include "Classes/TBSync/TBSyncReading.h"

TBSyncQuota TBSyncQuota::fromObject(const fnd::Value& object) {
    if (!object.isDictionary()) return {};
    return TBSyncQuota(static_cast<float>(tbsync::doubleAt(object, "used_quota")),
                       static_cast<float>(tbsync::doubleAt(object, "total_quota")),
                       static_cast<float>(tbsync::doubleAt(object, "used_quota_photos")),
                       static_cast<float>(tbsync::doubleAt(object, "used_quota_videos")));
}
