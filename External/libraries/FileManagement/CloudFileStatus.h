#pragma once
// What the iCloud store knows about one of its items, kept from the metadata query's reports.
// Every property may be read and written from any thread (each is atomic on its own).

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

#include <atomic>
#include <string>

class CloudFileStatus : public fnd::Object {
    FND_OBJECT()
public:
    // Percentage downloaded, 0 to 100, kept at single precision as the query reports it.
    double downloadProgress() const { return downloadProgress_; }
    void setDownloadProgress(double percent) { downloadProgress_ = static_cast<float>(percent); }
    bool isDownloading() const { return isDownloading_; }
    void setIsDownloading(bool downloading) { isDownloading_ = downloading; }
    bool isDownloaded() const { return isDownloaded_; }
    void setIsDownloaded(bool downloaded) { isDownloaded_ = downloaded; }
    // The item became downloaded after the store first saw it; cleared on request.
    bool newlyDownloaded() const { return newlyDownloaded_; }
    void setNewlyDownloaded(bool newly) { newlyDownloaded_ = newly; }
    bool isUploading() const { return isUploading_; }
    void setIsUploading(bool uploading) { isUploading_ = uploading; }
    double uploadProgress() const { return uploadProgress_; }
    void setUploadProgress(double percent) { uploadProgress_ = percent; }
    bool isUploaded() const { return isUploaded_; }
    void setIsUploaded(bool uploaded) { isUploaded_ = uploaded; }
    // fnd::Date seconds when a download was first seen making progress; 0 before.
    double downloadStartTime() const { return downloadStartTime_; }
    void setDownloadStartTime(double time) { downloadStartTime_ = time; }

    // "<CloudFileStatus: 0x…> DL <downloaded> <downloading> <percent> UL <uploaded> <uploading> <percent>"
    std::string description() const;

private:
    std::atomic<float> downloadProgress_{0};
    std::atomic<bool> isDownloading_{false};
    std::atomic<bool> isDownloaded_{false};
    std::atomic<bool> newlyDownloaded_{false};
    std::atomic<bool> isUploading_{false};
    std::atomic<double> uploadProgress_{0};
    std::atomic<bool> isUploaded_{false};
    std::atomic<double> downloadStartTime_{0};
};
