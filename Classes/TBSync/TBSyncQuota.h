#pragma once
// The usage figures of the sync service, in the service's quota units.

#include "Platform/Foundation/Value.h"

class TBSyncQuota {
public:
    TBSyncQuota() = default;
    TBSyncQuota(float used, float total, float usedPhotos, float usedVideos)
        : used_(used), total_(total), used_photos_(usedPhotos), used_videos_(usedVideos) {}
    // "used_quota", "total_quota", "used_quota_photos" and "used_quota_videos" of `object`;
    // zeros when it is no object.
    static TBSyncQuota fromObject(const fnd::Value& object);

    float used() const { return used_; }
    void setUsed(float v) { used_ = v; }
    float total() const { return total_; }
    void setTotal(float v) { total_ = v; }
    float used_photos() const { return used_photos_; }
    void setUsed_photos(float v) { used_photos_ = v; }
    float used_videos() const { return used_videos_; }
    void setUsed_videos(float v) { used_videos_ = v; }

    bool operator==(const TBSyncQuota&) const = default;

private:
    float used_ = 0;
    float total_ = 0;
    float used_photos_ = 0;
    float used_videos_ = 0;
};
