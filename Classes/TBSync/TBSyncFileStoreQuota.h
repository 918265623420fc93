#pragma once
// The sync store's usage object: the service's usage record as the shared screens' footers show it,
// and the estimate of what one file adds to it (a photo counts 1, a video a quarter of its whole
// megabytes).
//
// Threads: the record is replaced on the main thread while estimates run anywhere; it is guarded.

#include "Classes/TBSync/TBSyncQuota.h"
#include "External/libraries/FileManagement/FileStoreQuotaProtocol.h"

#include <memory>
#include <mutex>
#include <string>

class TBSyncManager;

using TBSyncQuotaEstimate = FileStoreQuotaEstimate;

class TBSyncFileStoreQuota : public FileStoreQuotaProtocol {
public:
    static constexpr const char* kUnknownQuota = "Unknown Quota";

    TBSyncFileStoreQuota(std::shared_ptr<TBSyncManager> manager, TBSyncQuota syncQuota);

    std::shared_ptr<TBSyncManager> manager() const;
    void setManager(std::shared_ptr<TBSyncManager> manager);
    TBSyncQuota syncQuota() const;
    void setSyncQuota(const TBSyncQuota& quota);

    // Photo {1, 0, 1}; video {0, n, n} with n = whole megabytes × 0.25, fraction dropped, the size
    // read from the disk when 0 is given; an empty video {0, 1, 1}.
    static TBSyncQuotaEstimate estimate(const std::string& fullPath, std::uint64_t fileSize);

    // --- FileStoreQuotaProtocol ---
    // The setters keep values that none of the answers read; reset does nothing.
    void reset() override {}
    void triggerQuotaExceeded() override;
    TBSyncQuotaEstimate estimateQuotaForFile(const std::string& fullPath) override {
        return estimateQuotaForFile(fullPath, 0);
    }
    TBSyncQuotaEstimate estimateQuotaForFile(const std::string& fullPath, std::uint64_t fileSize) override {
        return estimate(fullPath, fileSize);
    }
    std::int32_t total() const override;
    void setTotal(std::int32_t v) override { setTotal_ = v; }
    std::int32_t remaining() const override;
    void setRemaining(std::int32_t v) override { setRemaining_ = v; }
    std::int32_t used() const override;
    void setUsed(std::int32_t v) override { setUsed_ = v; }
    std::int32_t usedPhotos() const override;
    void setUsedPhotos(std::int32_t v) override { setUsedPhotos_ = v; }
    std::int32_t usedVideos() const override;
    void setUsedVideos(std::int32_t v) override { setUsedVideos_ = v; }
    // "Unknown Quota" for a total of 0, else the share used, rounded up: "75% Of Quota Used".
    std::string quotaDescription() const override;
    void setQuotaDescription(const std::string& v) override { setDescription_ = v; }
    // The engine's e-mail.
    std::string title() const override;
    void setTitle(const std::string& v) override { setTitle_ = v; }
    bool isExceeded() const override;
    void setIsExceeded(bool v) override { setExceeded_ = v; }
    float percentUsed() const override;
    void setPercentUsed(float v) override { setPercent_ = v; }

private:
    mutable std::mutex lock_;
    std::shared_ptr<TBSyncManager> manager_;
    TBSyncQuota syncQuota_;
    std::int32_t setTotal_ = 0, setRemaining_ = 0, setUsed_ = 0, setUsedPhotos_ = 0, setUsedVideos_ = 0;
    std::string setDescription_, setTitle_;
    bool setExceeded_ = false;
    float setPercent_ = 0;
};
