#include "Classes/TBSync/TBSyncFileStoreQuota.h"

#include "Classes/TBSync/TBSyncManager.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kFileStoreQuotaExceeded = "kFileStoreQuotaExceeded";

// A float as the service's integers: the fraction dropped.
std::int32_t whole(float value) { return static_cast<std::int32_t>(value); }

} // namespace

TBSyncFileStoreQuota::TBSyncFileStoreQuota(std::shared_ptr<TBSyncManager> manager, TBSyncQuota syncQuota)
    : manager_(std::move(manager)), syncQuota_(syncQuota) {}

std::shared_ptr<TBSyncManager> TBSyncFileStoreQuota::manager() const {
    std::lock_guard guard(lock_);
    return manager_;
}

void TBSyncFileStoreQuota::setManager(std::shared_ptr<TBSyncManager> manager) {
    std::lock_guard guard(lock_);
    manager_ = std::move(manager);
}

TBSyncQuota TBSyncFileStoreQuota::syncQuota() const {
    std::lock_guard guard(lock_);
    return syncQuota_;
}

void TBSyncFileStoreQuota::setSyncQuota(const TBSyncQuota& quota) {
    std::lock_guard guard(lock_);
    syncQuota_ = quota;
}

TBSyncQuotaEstimate TBSyncFileStoreQuota::estimate(const std::string& fullPath, std::uint64_t fileSize) {
    const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(fullPath));
    const auto& videos = File::fileExtensions();
    if (std::find(videos.begin(), videos.end(), extension) == videos.end()) return {1, 0, 1};
    if (fileSize == 0) fileSize = fnd::FileManager::sizeOfItem(fullPath).value_or(0);
    if (fileSize == 0) return {0, 1, 1};
    const auto units = static_cast<std::int32_t>(double(fileSize / 1'048'576) * 0.25);
    return {0, units, units};
}

void TBSyncFileStoreQuota::triggerQuotaExceeded() {
    fnd::performOnMainThread([this] { fnd::NotificationCenter::defaultCenter().post(kFileStoreQuotaExceeded, this); });
}

std::int32_t TBSyncFileStoreQuota::total() const { return whole(syncQuota().total()); }

std::int32_t TBSyncFileStoreQuota::remaining() const {
    const TBSyncQuota quota = syncQuota();
    return whole(quota.total() - quota.used());
}

std::int32_t TBSyncFileStoreQuota::used() const { return std::max(0, whole(syncQuota().used())); }

std::int32_t TBSyncFileStoreQuota::usedPhotos() const { return std::max(0, whole(syncQuota().used_photos())); }

std::int32_t TBSyncFileStoreQuota::usedVideos() const { return std::max(0, whole(syncQuota().used_videos())); }

std::string TBSyncFileStoreQuota::quotaDescription() const {
    const TBSyncQuota quota = syncQuota();
    if (quota.total() == 0) return kUnknownQuota;
    // Multiplied first: 7 of 100 is 7%, where 0.07 × 100 would round up to 8.
    const auto percent = static_cast<long long>(std::ceil(double(quota.used()) * 100.0 / double(quota.total())));
    return std::to_string(percent) + "% Of Quota Used";
}

std::string TBSyncFileStoreQuota::title() const {
    auto engine = manager();
    return engine ? engine->email().value_or("") : std::string();
}

bool TBSyncFileStoreQuota::isExceeded() const {
    auto engine = manager();
    return engine && engine->quotaExceeded();
}

float TBSyncFileStoreQuota::percentUsed() const {
    const std::int32_t all = total();
    if (all < 1) return 0;
    return float(used()) / float(all);
}
