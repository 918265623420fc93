#include "Classes/Model/Video.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/QNImageProcessor.h"
#include "Classes/Model/StoreBounds.h"
#include "External/libraries/Core/DateFormatter.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFDemuxer.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePreview.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Foundation/CrashReport.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/ImageRepresentation.h"
#include "Platform/Media/URLAsset.h"
#include "Platform/Media/VideoDecoder.h"
#include "Platform/UIKit/Pasteboard.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

FND_DEFINE_CLASS(Video, "Video", MediaFile, c) {
    c.factory();
    c.decoder();
}

namespace {

using VideoInfo = QNImageProcessingInfo;

fnd::Data videoUtf8(const std::string& text) {
    return fnd::Data(text.begin(), text.end());
}

} // namespace

// --- Making and archiving ----------------------------------------------------------------------------

Video::Video() {
    setupVideo();
}

Video::Video(const std::string& path, StorePtr fileStore, StorePtr cacheStore)
    : MediaFile(path, std::move(fileStore), std::move(cacheStore)) {
    setupVideo();
}

Video::Video(InFolder entry, StorePtr fileStore, StorePtr cacheStore)
    : MediaFile(entry, std::move(fileStore), std::move(cacheStore)) {
    setupVideo();
}

void Video::setupVideo() {
    setPopulated(true);
    setLocalType(1);
    setType(1); // a file on the device: frames come from the file itself
    setIsVideo(true);
    userFileName_ = kUserFileNameMarker;
    setBackgroundQueue(MediaFile::mediaQueue());
    setNeedsPreview(true);
}

Video::Video(fnd::Coder& coder) : MediaFile(coder) {
    setupVideo();
    // A size stored as a negative 32-bit number did not fit (a movie of 2 GiB or more): it is read
    // again from the store rather than kept wrong.
    const std::int32_t size = coder.decodeInt("size");
    setFileSize(size > 0 ? std::uint64_t(size) : 0);
    if (coder.containsValueForKey("userFileName"))
        userFileName_ = coder.decodeText("userFileName");
    else
        userFileName_.reset();
    dummyVideo_ = coder.decodeBool("dummy");
    if (coder.containsValueForKey("thumbnailFileName")) setThumbnailFileName(coder.decodeText("thumbnailFileName"));
    setIdentifier(coder.decodeInt("identifier"));
    setWatchedState(coder.decodeInt("watchedState"));
    setLastPosition(coder.decodeDouble("lastPosition"));
    setDuration(double(coder.decodeInt("duration")));
    MediaFile::setDate(coder.decodeDate("date"));
    setPopulated(true);
}

void Video::encodeWithCoder(fnd::Coder& coder) const {
    MediaFile::encodeWithCoder(coder);
    coder.encodeBool(dummyVideo_, "dummy");
    if (auto shown = title()) coder.encodeText(*shown, "title");
    if (fileName_) coder.encodeText(*fileName_, "fileName");
    if (userFileName_) coder.encodeText(*userFileName_, "userFileName");
    if (auto name = thumbnailFileName()) coder.encodeText(*name, "thumbnailFileName");
    coder.encodeInt(identifier(), "identifier");
    coder.encodeInt(watchedState(), "watchedState");
    coder.encodeInt(std::int32_t(std::uint32_t(fileSize())), "size");
    coder.encodeDouble(lastPosition(), "lastPosition");
    coder.encodeInt(std::int32_t(File::duration()), "duration");
    if (auto when = date()) coder.encodeDate(*when, "date");
}

bool Video::isPlayableFile(const std::string& path) {
    // Playable when the still-picture decoder finds pictures it can decode (it turns most other
    // files away quietly) and the player's own reader opens the file too: the player passes over
    // the one picture that sound files carry as their cover, which the decoder would take.
    // A picture under a video's name would be an item of one frame: it is no video.
    auto decoder = av::VideoDecoder::open(path);
    if (!decoder || decoder->isPictureFormat()) return false;
    FFDemuxer demuxer;
    return demuxer.open(path);
}

std::string Video::refusedMessage(const std::string& name) {
    return fnd::format("\"%@\" was not imported: it is not a video that can be played.", name);
}

std::shared_ptr<Video> Video::importFile(const std::string& sourcePath, bool move,
                                         const std::shared_ptr<Folder>& folder, StorePtr fileStore,
                                         StorePtr cacheStore, const std::optional<std::string>& filename,
                                         std::optional<fnd::Date> createdDate) {
    if (!folder || !fileStore) return nullptr;
    // A file no player opens would be an item that never plays: it stays where it was, as a
    // file that is no picture does.
    if (!isPlayableFile(sourcePath)) {
        FND_LOG_WARNING("Video", "not imported: %s is no video that can be played", sourcePath.c_str());
        return nullptr;
    }
    auto video = std::make_shared<Video>();
    std::string extension = fnd::text::pathExtension(sourcePath);
    if (extension.empty()) extension = "mp4";
    video->forgetCachedPaths();
    video->setSyncStatus(SyncStatusOnDevice);
    video->setFileStore(std::move(fileStore));
    video->setCacheStore(std::move(cacheStore));
    video->File::setParentRelativePath(parentPathInFolder(folder->relativePath()));
    video->applyFilename(filename.value_or(fnd::format(
        "Video - %@.%@", DateFormatter::sharedInstance().formatDate(fnd::Date::now(), "dd-MMM-yyy HH:mm:ss"),
        extension)));
    folder->addSubItem(video);
    auto& store = *video->fileStore();
    const bool placed = video->claimNameAndPlace([&] {
        return move ? store.moveFullPath(sourcePath, video->relativePath())
                    : store.copyFullPath(sourcePath, video->relativePath());
    });
    if (!placed) {
        folder->removeSubItem(video.get());
        return nullptr;
    }
    store.setDate(createdDate.value_or(fnd::Date::now()), video->relativePath(), FileStoreProtocol::kCreationDate);
    // Subtitles dropped beside the movie under its name come along with it.
    const std::string sidecar = fnd::text::stringByDeletingPathExtension(sourcePath) + ".srt";
    if (sidecar != sourcePath && std::filesystem::is_regular_file(sidecar)) {
        if (move)
            store.moveFullPath(sidecar, video->subtitleRelativePath());
        else
            store.copyFullPath(sidecar, video->subtitleRelativePath());
    }
    video->saveMetaData();
    video->addFileProtection();
    if (auto thumbnailStore = video->thumbnailFileStore();
        thumbnailStore && thumbnailStore->hasFile(*video->thumbnailFileName())) {
        if (auto full = video->fullThumbnailFileName()) store.fileUpdatedThumbnail(video->relativePath(), *full);
    }
    auto& processor = QNImageProcessor::defaultProcessor();
    processor.addOperation(VideoInfo::OperationPreview, video, VideoInfo::PriorityBackground);
    processor.addOperation(VideoInfo::OperationThumbnail, video, VideoInfo::PriorityBackground);
    return video;
}

// --- Metadata ------------------------------------------------------------------------------------------------

void Video::willSaveMetaData(fnd::Dictionary& metadata) {
    metadata["duration"] = fnd::Value(File::duration());
    metadata["watchedState"] = fnd::Value(std::int64_t(watchedState()));
    metadata["lastPosition"] = fnd::Value(double(float(lastPosition())));
}

void Video::didLoadMetaData(const fnd::Dictionary& metadata) {
    auto read = [&](const char* key) {
        auto it = metadata.find(key);
        return it == metadata.end() ? fnd::Value() : it->second;
    };
    setDuration(read("duration").doubleValue());
    setWatchedState(read("watchedState").intValue());
    setLastPosition(double(float(read("lastPosition").doubleValue())));
}

// --- Pictures -----------------------------------------------------------------------------------------------

gfx::Image::Ptr Video::getPreviewFrame() {
    if (!isFullyDownloaded()) return processingLargeImage();
    return generateThumbnailForTime(0, 0.5f, fnd::Size{0, 0});
}

gfx::Image::Ptr Video::getOriginalImage() {
    if (!isFullyDownloaded()) return processingLargeImage();
    return getImage();
}

bool Video::generateThumbFromFile() {
    if (auto store = thumbnailFileStore(); store && thumbnailFileName()) store->deleteFile(*thumbnailFileName());
    ImageCache::sharedInstance().setImage(nullptr, thumbnailCacheName());
    QNImageProcessor::defaultProcessor().addOperation(VideoInfo::OperationThumbnail, sharedSelf<MediaFile>(),
                                                      VideoInfo::PrioritySoon);
    return true;
}

MediaFile::StorePtr Video::previewFileStore() const {
    return hasCustomThumbnail() ? fileStore() : cacheStore();
}

void Video::createPreviewImage(gfx::Image::Ptr image, bool onMainThread) {
    if (!image && !isFullyDownloaded()) return;
    if (thumbStatus() == ThumbStatusFailed) return;
    loadMetaData();
    // A chosen thumbnail is the preview too: no frame is made over it.
    if (hasCustomThumbnail()) return;
    if (!previewFileName()) setPreviewFileName(imageNameBase(thumbnailCacheName()) + "_Preview.jpg");
    auto store = previewFileStore();
    if (!store || store->hasFile(*previewFileName())) return;
    if (!isFullyDownloaded()) return;
    if (previewGenerationInBackgroundQueue_.exchange(true)) return;

    auto self = sharedSelf<Video>();
    std::weak_ptr<const gfx::Image> weakImage = image;
    auto job = [self, weakImage, store] {
        gfx::Image::Ptr source = weakImage.lock();
        if (!source) source = self->getPreviewFrame();
        gfx::Image::Ptr scaled;
        fnd::Data jpeg;
        if (source) {
            scaled = scaleAndRotate(source, DeviceType::isiPadUI() ? kTabletPreviewSide : kPhonePreviewSide);
            if (scaled) jpeg = gfx::jpegRepresentation(*scaled, kJPEGQuality);
        }
        if (!jpeg.empty() && storeAtomically(*store, *self->previewFileName(), jpeg)) {
            self->fileStore()->fileUpdatedPreview(self->relativePath(),
                                                  store->unsafeFullPathForFile(*self->previewFileName()));
        } else {
            jpeg.clear();
        }
        self->saveMetaData();
        if (!jpeg.empty()) {
            self->setThumbStatus(ThumbStatusNone);
            self->createThumbnailImage(scaled);
        } else {
            // An unplayable movie: no further preview attempts for this item.
            self->setThumbStatus(ThumbStatusFailed);
        }
        self->previewGenerationInBackgroundQueue_ = false;
    };
    if (!fnd::RunLoop::isMainThread() || onMainThread || !backgroundQueue())
        job();
    else
        backgroundQueue()->async(std::move(job));
}

void Video::setCustomThumbnailImage(const gfx::Image::Ptr& image) {
    if (!image) return;
    if (auto store = previewFileStore(); store && previewFileName()) store->deleteFile(*previewFileName());
    if (previewFileName()) ImageCache::sharedInstance().setImage(nullptr, *previewFileName());
    const fnd::Data jpeg = gfx::jpegRepresentation(*image, kJPEGQuality);
    setHasCustomThumbnail(true);
    if (!previewFileName()) setPreviewFileName(imageNameBase(thumbnailCacheName()) + "_Preview.jpg");
    if (auto store = previewFileStore()) storeAtomically(*store, *previewFileName(), jpeg);
    ImageCache::sharedInstance().setImage(image, *previewFileName());
    MediaFile::setCustomThumbnailImage(image);
}

void Video::clearCustomThumbnailImage() {
    const bool custom = hasCustomThumbnail();
    const auto preview = previewFileName();
    if (preview) ImageCache::sharedInstance().setImage(nullptr, *preview);
    // Once the flag is down no job writes into the item's store, so the chosen picture goes last.
    MediaFile::clearCustomThumbnailImage();
    if (auto store = fileStore(); custom && store && preview) store->deleteFile(*preview);
}

// --- Duration -----------------------------------------------------------------------------------------------

double Video::duration() {
    // The answer is the length known when asked: read again after queueing the probe, it would
    // depend on whether the media queue has already run it.
    const double known = File::duration();
    if (known == 0 && isFullyDownloaded() && !durationGenerationInBackgroundQueue_.exchange(true)) {
        auto self = sharedSelf<Video>();
        if (self && backgroundQueue()) backgroundQueue()->async([self] { self->probeDuration(); });
    }
    return known;
}

void Video::probeDuration() {
    auto store = fileStore();
    if (!store) return;
    const std::string path = relativePath();
    store->protectedReadAtPath(path, [&] {
        const std::string full = StoreBounds::readablePath(*store, path);
        if (full.empty()) return setDuration(0);
        const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(filename().value_or("")));
        const auto& nonNative = nonNativeFileExtensions();
        if (std::find(nonNative.begin(), nonNative.end(), extension) != nonNative.end()) {
            if (DeviceType::isSimulator()) {
                setDuration(0.1);
                return;
            }
            fnd::CrashReport::sharedInstance().setValue("lastDurationPath", full);
            auto preview = FFMoviePreview::create(full);
            setDuration(preview ? preview->duration() : 0);
            return;
        }
        av::URLAsset::Options options;
        options.preferPreciseDurationAndTiming = true;
        auto asset = av::URLAsset::make(fnd::URL::fileURLWithPath(full), options);
        const av::Time length = asset->duration();
        setDuration(length.isValid() ? length.seconds() : 0);
    });
    saveMetaData();
    auto self = sharedSelf<Video>();
    fnd::performOnMainThread([self] { self->sendRefreshFileNotification(); });
}

// --- Paths and facts -----------------------------------------------------------------------------------------

std::optional<std::string> Video::fullVideoFileName() const {
    auto store = fileStore();
    if (!store) return std::nullopt;
    const std::string full = StoreBounds::readablePath(*store, relativePath());
    if (full.empty()) return std::nullopt;
    return full;
}

std::string Video::subtitleRelativePath() const {
    return fnd::text::stringByDeletingPathExtension(relativePath()) + ".srt";
}

std::optional<std::string> Video::fullSubtitleFileName() const {
    auto store = fileStore();
    if (!store || !store->hasFile(subtitleRelativePath())) return std::nullopt;
    const std::string full = StoreBounds::readablePath(*store, subtitleRelativePath());
    if (full.empty()) return std::nullopt;
    return full;
}

bool Video::doDelete() {
    const bool gone = MediaFile::doDelete();
    if (gone)
        if (auto store = fileStore(); store && store->hasFile(subtitleRelativePath()))
            store->deleteFile(subtitleRelativePath());
    return gone;
}

bool Video::setRelativePath(const std::string& path) {
    const std::string oldSubtitles = subtitleRelativePath();
    if (!MediaFile::setRelativePath(path)) return false;
    const std::string newSubtitles = subtitleRelativePath();
    if (auto store = fileStore();
        store && newSubtitles != oldSubtitles && store->hasFile(oldSubtitles) && !store->hasFile(newSubtitles))
        store->moveFile(oldSubtitles, newSubtitles);
    return true;
}

std::string Video::absolutePath() const {
    return fullVideoFileName().value_or("");
}

std::optional<std::string> Video::fullOrigImageFileName() const {
    return const_cast<Video*>(this)->fullImageFileName();
}

bool Video::supportsDirectDownload() const {
    // The extension as written: "MP4" is not in the list.
    const std::string extension = fnd::text::pathExtension(filename().value_or(""));
    const auto& list = fileExtensions();
    return std::find(list.begin(), list.end(), extension) != list.end();
}

bool Video::copyToPasteboard() {
    auto store = fileStore();
    auto full = fullVideoFileName();
    if (!store || !full) return false;
    fnd::Dictionary item;
    item["public.url"] = fnd::Value(fnd::URL::fileURLWithPath(*full).absoluteString());
    item["_tb_filename"] = fnd::Value(videoUtf8(filename().value_or("")));
    item["_tb_path"] = fnd::Value(videoUtf8(fullOrigImageFileName().value_or("")));
    if (auto created = store->fileDate(relativePath(), FileStoreProtocol::kCreationDate))
        item["_tb_created_date"] = fnd::Value(fnd::Coder::archivedData(fnd::Value(*created)));
    ui::Pasteboard::generalPasteboard().addItems({std::move(item)});
    return true;
}
