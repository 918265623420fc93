#pragma once
// The account's sync store as the engine sees it, for tests of the engine and of the screens that
// show its figures: records what it is told and counts each queued upload as one unit of usage.

#include "Classes/TBSync/TBSyncManager.h"
#include "Classes/TBSync/TBSyncUpload.h"
#include "Platform/Foundation/RunLoop.h"

#include <mutex>
#include <ostream>
#include <vector>

namespace tbsynctest {

struct Report {
    std::int32_t status;
    bool onMain;
    bool operator==(const Report&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Report& r) {
    return out << r.status << (r.onMain ? " on main" : " on queue");
}

struct Store : TBSyncManagerDelegate {
    std::mutex mutex;
    std::vector<Report> reports;
    std::vector<TBSyncQuota> published;

    std::vector<Report> reportsNow() {
        std::lock_guard lock(mutex);
        return reports;
    }
    void tbsyncManagerRegistrationStatusUpdated(std::int32_t status) override {
        std::lock_guard lock(mutex);
        reports.push_back({status, fnd::RunLoop::isMainThread()});
    }
    void tbsyncManagerWasChanged(TBSyncManager&, const std::vector<std::string>&) override {}
    void tbsyncManagerThumbnailUpdatedForPath(const std::string&) override {}
    void tbsyncManagerPreviewUpdatedForPath(const std::string&) override {}
    bool tbsyncManagerShouldUploadPreview(const std::string&) override { return false; }
    bool tbsyncManagerOptimisedUpload(const std::shared_ptr<TBSyncUpload>&, const std::string&, const std::string&,
                                      std::function<void(bool)>) override {
        return false;
    }
    TBSyncQuota tbsyncManagerAdjustQuota(const TBSyncQuota& quota,
                                         const std::vector<std::shared_ptr<TBSyncUpload>>& queue) override {
        TBSyncQuota adjusted = quota;
        adjusted.setUsed(quota.used() + float(queue.size()));
        return adjusted;
    }
    TBSyncQuota tbsyncManagerAdjustQuotaForDelete(const TBSyncQuota& quota, const std::string&) override {
        return quota;
    }
    bool tbsyncManagerIsQuotaExceededForUpload(const std::shared_ptr<TBSyncUpload>&,
                                               const std::optional<std::string>&) override {
        return false;
    }
    void tbsyncManagerQuotaUpdated(const TBSyncQuota& quota) override {
        std::lock_guard lock(mutex);
        published.push_back(quota);
    }
    bool tbsyncManagerSetExtendedAttribute(const std::string&, const fnd::Value&, const std::string&) override {
        return true;
    }
    std::optional<fnd::Value> tbsyncManagerGetExtendedAttribute(const std::string&, const std::string&) override {
        return fnd::Value("stored");
    }
    void tbsyncManagerSetFileCreationDate(const std::string&, fnd::Date) override {}
};

} // namespace tbsynctest
