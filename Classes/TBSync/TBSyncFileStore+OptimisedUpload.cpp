// The reduced copy an upload sends instead of its file: a camera video re-encoded narrower and at a
// lower bit rate, a large photo as a smaller JPEG, by the user's upload qualities.

#include "Classes/TBSync/TBSyncFileStore.h"

#include "Classes/TBSync/TBSyncUpload.h"
#include "Classes/TBSync/TBSyncUserSettingsResponse.h"
#include "External/libraries/MediaItems/File.h"
#include "External/libraries/MediaItems/PictureExtensions.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/ImageRepresentation.h"
#include "Platform/Graphics/ImageSource.h"
#include "Platform/Media/AssetExportSession.h"
#include "Platform/Media/URLAsset.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr const char* kOptimisedUploadLogComponent = "TBSyncFileStore";
// Camera videos carry their maker's name; only those are re-encoded.
constexpr const char* kCameraMake = "Apple";

bool listed(const std::vector<std::string>& list, const std::string& extension) {
    return std::find(list.begin(), list.end(), extension) != list.end();
}

// H.264's 4:2:0 pictures need even sides.
int even(double pixels) {
    return std::max(2, int(std::lround(pixels / 2)) * 2);
}

std::uint64_t sizeOfFile(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

void removeFile(const std::string& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
}

} // namespace

TBSyncFileStore::UploadQuality TBSyncFileStore::uploadQuality(int value) {
    switch (value) {
    case 1: return {320, 0.25, 0.5, 640};       // "Low"
    case 2: return {640, 0.45, 0.85, 2048};     // "High"
    case kUploadQualityOriginal: return {};     // "Original": no copy
    default: return {480, 0.35, 0.75, 1536};    // "Medium"
    }
}

std::shared_ptr<av::AssetExportSession> TBSyncFileStore::currentExport() const {
    std::lock_guard guard(exportLock_);
    return currentExport_;
}

bool TBSyncFileStore::tbsyncManagerOptimisedUpload(const std::shared_ptr<TBSyncUpload>& upload,
                                                   const std::string& outputFile, const std::string& forFile,
                                                   const TBSyncUserSettingsResponse& settings,
                                                   std::function<void(bool optimised)> completion) {
    const auto refuse = [&] {
        if (completion) completion(false);
        return false;
    };
    // Compared as stored: an upper-case extension the lists hold in lower case gets no copy.
    const std::string extension = fnd::text::pathExtension(forFile);

    if (listed(File::nativeFileExtensions(), extension)) {
        const int qualityValue = settings.videoUploadQuality();
        if (qualityValue == kUploadQualityOriginal || currentExport()) return refuse();
        const UploadQuality quality = uploadQuality(qualityValue);

        auto asset = av::URLAsset::make(fnd::URL::fileURLWithPath(forFile));
        removeFile(outputFile);
        const auto tracks = asset->tracksWithMediaType(av::kMediaTypeVideo);
        if (tracks.empty()) return refuse();
        const av::AssetTrack& track = tracks.front();
        bool camera = false;
        for (const auto& item : asset->commonMetadata())
            if (item.commonKey == av::kMetadataCommonKeyMake && item.value == kCameraMake) camera = true;
        const double naturalWidth = track.naturalSize.width, naturalHeight = track.naturalSize.height;
        if (!camera || naturalWidth < quality.videoTargetWidth || !(naturalHeight > 0)) return refuse();

        double width = naturalWidth, height = naturalHeight;
        double rate = track.estimatedDataRate;
        if (naturalWidth > quality.videoTargetWidth) {
            width = quality.videoTargetWidth;
            height = quality.videoTargetWidth / (naturalWidth / naturalHeight);
            rate = std::min(rate, rate * (quality.videoTargetWidth / naturalWidth) * quality.videoBitRateFactor);
        }
        if (upload) upload->setOptimisationStatus(TBSyncUpload::OptimisationRunning);

        auto session = av::AssetExportSession::make(asset);
        session->setOutputFileType(av::kFileTypeMOV);
        session->setOutputURL(fnd::URL::fileURLWithPath(outputFile));
        av::VideoSettings video;
        video.codec = av::kVideoCodecH264;
        video.width = even(width);
        video.height = even(height);
        video.compressionProperties.averageBitRate = std::llround(rate);
        video.compressionProperties.profileLevel = av::kVideoProfileLevelH264High40;
        session->setVideoSettings(video);
        session->setVideoTransform(track.preferredTransform);
        session->setShouldOptimizeForNetworkUse(true);
        {
            std::lock_guard guard(exportLock_);
            if (currentExport_) return refuse(); // another request got in first
            currentExport_ = session;
        }
        auto queue = upload ? upload->queue() : nullptr;
        if (!queue) queue = fnd::DispatchQueue::global();
        std::weak_ptr<fnd::Object> weakStore = weak_from_this();
        std::weak_ptr<av::AssetExportSession> weakSession = session;
        session->exportAsynchronouslyWithCompletionHandler(
            [weakStore, weakSession, queue, outputFile, completion = std::move(completion)] {
                queue->async([weakStore, weakSession, outputFile, completion] {
                    auto ended = weakSession.lock();
                    const bool done = ended && ended->status() == av::AssetExportSession::Status::Completed &&
                                      sizeOfFile(outputFile) > 0;
                    if (!done) removeFile(outputFile);
                    if (completion) completion(done);
                    if (auto store = std::static_pointer_cast<TBSyncFileStore>(weakStore.lock())) {
                        std::lock_guard guard(store->exportLock_);
                        if (store->currentExport_ == ended) store->currentExport_.reset();
                    }
                });
            });
        return true;
    }

    if (listed(pictureFileExtensions(), extension)) {
        const int qualityValue = settings.photoUploadQuality();
        if (extension == "gif" || qualityValue == kUploadQualityOriginal) return refuse();
        if (sizeOfFile(forFile) <= kPhotoOptimisationThreshold) return refuse();
        const UploadQuality quality = uploadQuality(qualityValue);
        if (upload) upload->setOptimisationStatus(TBSyncUpload::OptimisationRunning);

        bool written = false;
        if (auto source = gfx::ImageSource::fromFile(forFile)) {
            // As the vault's thumbnail scaler reads pictures: upright, from the full image.
            gfx::ImageSource::ThumbnailOptions options;
            options.maxPixelSize = quality.photoLongestSide;
            options.transformByOrientation = true;
            options.alwaysFromImage = true;
            if (auto bitmap = source->thumbnail(options)) {
                const fnd::Data jpeg = gfx::jpegRepresentation(*gfx::Image::make(std::move(bitmap)),
                                                               quality.photoJPEGQuality);
                written = !jpeg.empty() && fnd::FileManager::writeData(outputFile, jpeg, false);
            }
        }
        if (!written) {
            FND_LOG_WARNING(kOptimisedUploadLogComponent, "no reduced copy of a photo; it goes up as it is");
            removeFile(outputFile);
        }
        if (completion) completion(written);
        return true;
    }

    return refuse();
}
