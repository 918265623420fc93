#pragma once
// The usage figures of a store whose storage is limited (the sync service's). The local and the
// iCloud stores have no such object: their quota() is null.

#include <cstdint>
#include <string>

// What one file would add to the usage: photos, videos, and the amount it counts for.
struct FileStoreQuotaEstimate {
    std::int32_t photos = 0;
    std::int32_t videos = 0;
    std::int32_t used = 0;
};

class FileStoreQuotaProtocol {
public:
    virtual ~FileStoreQuotaProtocol() = default;

    virtual void reset() = 0;
    // Announces that the quota is exceeded.
    virtual void triggerQuotaExceeded() = 0;
    virtual FileStoreQuotaEstimate estimateQuotaForFile(const std::string& fullPath) = 0;
    virtual FileStoreQuotaEstimate estimateQuotaForFile(const std::string& fullPath,
                                                        std::uint64_t fileSize) = 0;

    virtual std::int32_t total() const = 0;
    virtual void setTotal(std::int32_t total) = 0;
    virtual std::int32_t remaining() const = 0;
    virtual void setRemaining(std::int32_t remaining) = 0;
    virtual std::int32_t used() const = 0;
    virtual void setUsed(std::int32_t used) = 0;
    virtual std::int32_t usedPhotos() const = 0;
    virtual void setUsedPhotos(std::int32_t usedPhotos) = 0;
    virtual std::int32_t usedVideos() const = 0;
    virtual void setUsedVideos(std::int32_t usedVideos) = 0;
    virtual std::string quotaDescription() const = 0;
    virtual void setQuotaDescription(const std::string& description) = 0;
    virtual std::string title() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual bool isExceeded() const = 0;
    virtual void setIsExceeded(bool exceeded) = 0;
    virtual float percentUsed() const = 0;
    virtual void setPercentUsed(float percent) = 0;
};
