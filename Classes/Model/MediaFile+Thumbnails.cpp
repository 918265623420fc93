// Thumbnails and previews of vault items: names, places, the decision chains that answer from
// memory, from disk, from a remote store or by queueing a job, and custom thumbnails.

#include "Classes/Model/MediaFile.h"

#include "Classes/Model/QNImageProcessor.h"
#include "Classes/Model/StoreBounds.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/Core/ScreenScale.h"
#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/MD5.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/Graphics/ImageRepresentation.h"

#include <algorithm>
#include <cmath>

namespace {

std::mutex largeImageLock;
std::function<gfx::Image::Ptr()> largeImageSource;

using Info = QNImageProcessingInfo;

constexpr const char* kProcessingLargeImageConstant = "ImageProcessingLargeImage";

// A decoded thumbnail as the cells draw it: upright, in the screen's own pixel layout. A picture
// decoded that way already (a plain JPEG thumbnail) is kept as it is; anything else is flattened.
gfx::Image::Ptr drawableThumbnail(const gfx::Image::Ptr& image) {
    const auto& bitmap = image->bitmap();
    const bool upright = image->orientation() == gfx::Image::Orientation::Up && image->images().empty();
    const bool screenLayout = bitmap && !bitmap->isImageMask() &&
                              (bitmap->layout() == gfx::BitmapLayout::RGBXLittle ||
                               bitmap->layout() == gfx::BitmapLayout::RGBALittle);
    return upright && screenLayout ? image : decompressImage(*image);
}

// A thumbnail is stored as a JPEG, which keeps no transparency: the clear parts of a picture (a
// PNG's) would turn black. They are laid on the ground the grid shows them on instead.
gfx::Image::Ptr onGridGround(gfx::Image::Ptr thumbnail) {
    const auto& bitmap = thumbnail ? thumbnail->bitmap() : nullptr;
    if (!bitmap || !bitmap->hasAlpha() || bitmap->isImageMask()) return thumbnail;
    bool clear = false;
    for (int y = 0; y < bitmap->height() && !clear; ++y)
        for (int x = 0; x < bitmap->width() && !clear; ++x)
            clear = bitmap->pixel(x, y).a < 255;
    if (!clear) return thumbnail;
    auto theme = HXThemeManager::defaultManager().currentTheme();
    const auto ground = theme ? theme->colorForConstant("MediaViewBackgroundColor") : std::nullopt;
    if (!ground) return thumbnail;
    const gfx::Rect whole({0, 0}, thumbnail->size());
    gfx::beginImageContext(whole.size, true, thumbnail->scale());
    gfx::Context* context = gfx::currentContext();
    context->setFillColor(*ground);
    context->fillRect(whole);
    thumbnail->draw(*context, whole);
    auto flat = gfx::imageFromCurrentImageContext();
    gfx::endImageContext();
    return flat ? flat : thumbnail;
}

} // namespace

// --- Class-wide --------------------------------------------------------------------------------------------

gfx::Image::Ptr MediaFile::processingLargeImage() {
    std::function<gfx::Image::Ptr()> source;
    {
        std::lock_guard guard(largeImageLock);
        source = largeImageSource;
    }
    if (source) return source();
    auto theme = HXThemeManager::defaultManager().currentTheme();
    if (!theme || !theme->hasConstant(kProcessingLargeImageConstant)) return nullptr;
    return theme->imageForConstant(kProcessingLargeImageConstant);
}

void MediaFile::setProcessingLargeImageSource(std::function<gfx::Image::Ptr()> source) {
    std::lock_guard guard(largeImageLock);
    largeImageSource = std::move(source);
}

double MediaFile::thumbnailHeightPoints() {
    return DeviceType::isiPadUI() ? 150 : 75;
}

std::string MediaFile::imageNameBase(const std::string& thumbnailCacheName) {
    return fnd::md5Hex(thumbnailCacheName);
}

bool MediaFile::storeAtomically(FileStoreProtocol& store, const std::string& path, const fnd::Data& data) {
    // A reader (another screen, the next launch after a crash) sees the old picture or the new one,
    // never a torn file.
    bool written = false;
    store.protectedWriteAtPath(path, [&] {
        const std::string full = store.unsafeFullPathForFile(path);
        if (full.empty()) return;
        fnd::FileManager::createDirectory(fnd::text::stringByDeletingLastPathComponent(full), true);
        written = fnd::FileManager::writeData(full, data, true);
    });
    return written;
}

void MediaFile::nameImagesFromIdentity() {
    const std::string base = imageNameBase(thumbnailCacheName());
    setThumbnailFileName(base + "_Thumbnail.jpg");
    setPreviewFileName(base + "_Preview.jpg");
}

bool MediaFile::repairAfterInterruption() {
    const StorePtr store = fileStore();
    if (!store || !store->hasFile(relativePath())) return false;
    bool repaired = false;
    if (!store->hasFile(plistRelativePath())) {
        // Nothing saved about the item survives but its file: the list is made as an import makes it.
        nameImagesFromIdentity();
        saveMetaData();
        repaired = true;
    } else {
        loadMetaData();
        if (!thumbnailFileName()) nameImagesFromIdentity();
        if (bringImageNamesUpToDate()) {
            saveMetaData();
            repaired = true;
        }
    }
    const StorePtr thumbnails = thumbnailFileStore();
    if (thumbnails && thumbnailFileName() && !thumbnails->hasFile(*thumbnailFileName())) {
        auto& processor = QNImageProcessor::defaultProcessor();
        processor.addOperation(Info::OperationPreview, sharedSelf<MediaFile>(), Info::PriorityBackground);
        processor.addOperation(Info::OperationThumbnail, sharedSelf<MediaFile>(), Info::PriorityBackground);
        repaired = true;
    }
    return repaired;
}

bool MediaFile::bringImageNamesUpToDate() {
    const std::string base = imageNameBase(thumbnailCacheName());
    bool changed = false;
    const auto follow = [&](const std::optional<std::string>& named, const std::string& wanted,
                            const std::vector<StorePtr>& stores, void (MediaFile::*set)(std::optional<std::string>)) {
        if (!named || *named == wanted) return;
        bool left = false;
        for (const auto& store : stores) {
            if (!store || !store->hasFile(*named)) continue;
            if (store->hasFile(wanted) || !store->moveFile(*named, wanted)) left = true;
        }
        // A file that stayed under the old name keeps it; one found nowhere is made again under
        // the new name.
        if (left) return;
        (this->*set)(wanted);
        changed = true;
    };
    // A custom thumbnail lies in the item's store; one made from the file may lie in the cache too.
    std::vector<StorePtr> thumbnailStores = {thumbnailFileStore()};
    if (auto made = cacheStore(); made && made != thumbnailStores.front()) thumbnailStores.push_back(made);
    follow(thumbnailFileName(), base + "_Thumbnail.jpg", thumbnailStores, &MediaFile::setThumbnailFileName);
    follow(previewFileName(), base + "_Preview.jpg", {previewFileStore()}, &MediaFile::setPreviewFileName);
    return changed;
}

void MediaFile::postRefreshOnMainThread() {
    auto self = sharedSelf<MediaFile>();
    fnd::performOnMainThread([self, raw = this] {
        (void)self; // kept alive until the notice is out
        fnd::NotificationCenter::defaultCenter().post(kRefreshFile, raw);
    });
}

// --- Names and places ----------------------------------------------------------------------------------------

std::optional<std::string> MediaFile::thumbnailFileName() const {
    std::lock_guard guard(stateLock_);
    return thumbnailFileName_;
}

void MediaFile::setThumbnailFileName(std::optional<std::string> name) {
    std::lock_guard guard(stateLock_);
    thumbnailFileName_ = std::move(name);
}

std::optional<std::string> MediaFile::previewFileName() const {
    std::lock_guard guard(stateLock_);
    return previewFileName_;
}

void MediaFile::setPreviewFileName(std::optional<std::string> name) {
    std::lock_guard guard(stateLock_);
    previewFileName_ = std::move(name);
}

MediaFile::StorePtr MediaFile::thumbnailFileStore() const {
    return hasCustomThumbnail_ ? fileStore() : cacheStore();
}

MediaFile::StorePtr MediaFile::previewFileStore() const {
    return cacheStore();
}

std::int32_t MediaFile::thumbStatus() const {
    std::int32_t status = storedThumbStatus();
    if (status == ThumbStatusInMemory && !ImageCache::sharedInstance().imageForName(thumbnailCacheName())) {
        const_cast<MediaFile*>(this)->setThumbStatus(ThumbStatusNone);
        return ThumbStatusNone;
    }
    return status;
}

// --- Thumbnails ------------------------------------------------------------------------------------------------

gfx::Image::Ptr MediaFile::getThumbnailImage() {
    loadMetaData();
    if (!isFullyDownloaded() && !thumbnailExistsRemotely()) {
        setThumbStatus(ThumbStatusNone);
        return nullptr;
    }
    auto& cache = ImageCache::sharedInstance();
    const std::string cacheName = thumbnailCacheName();
    if (auto cached = cache.imageForName(cacheName)) {
        setThumbStatus(ThumbStatusInMemory);
        return cached;
    }
    auto store = thumbnailFileStore();
    const auto name = thumbnailFileName();
    if (store && name && store->hasFile(*name)) {
        if (auto data = store->getFile(*name)) {
            if (auto image = gfx::Image::fromData(*data)) {
                auto decoded = drawableThumbnail(image);
                cache.setImage(decoded, cacheName);
                setThumbStatus(ThumbStatusInMemory);
                return decoded;
            }
        }
    }
    const std::int32_t operation = thumbnailExistsRemotely() ? Info::OperationRemoteThumbnail : Info::OperationThumbnail;
    const std::int32_t priority = thumbnailTopPriority() ? Info::PrioritySoon : Info::PriorityBackground;
    QNImageProcessor::defaultProcessor().addOperation(operation, sharedSelf<MediaFile>(), priority);
    return nullptr;
}

gfx::Image::Ptr MediaFile::imageOrPreview() {
    if (auto held = image()) return held;
    return getImage();
}

gfx::Image::Ptr MediaFile::getThumbnailImageImmediately() {
    return createThumbnailImageNow(image());
}

gfx::Image::Ptr MediaFile::createThumbnailImageNow(gfx::Image::Ptr image) {
    if (!image) image = getImage();
    if (!image) return nullptr;
    const gfx::Size size = image->size();
    if (size.width <= 0 || size.height <= 0) return nullptr;
    const double height = thumbnailHeightPoints() * ScreenScale();
    const double width = std::max(1.0, std::round(size.width * height / size.height));
    // An upright picture (a preview, a decoded photo) is reduced on its pixels by the area filter;
    // drawing it through a context costs as much as decoding it again.
    const auto& bitmap = image->bitmap();
    if (image->orientation() == gfx::Image::Orientation::Up && bitmap && !bitmap->isImageMask())
        if (auto reduced = bitmap->scaled(int(width), int(std::round(height))))
            return onGridGround(gfx::Image::make(reduced));
    return onGridGround(rescaleImageToSize(*image, {width, height}));
}

void MediaFile::createThumbnailImage(gfx::Image::Ptr image) {
    if (!image && !isFullyDownloaded()) return;
    if (thumbStatus() == ThumbStatusFailed) return;
    loadMetaData();
    if (!thumbnailFileName()) {
        setThumbnailFileName(imageNameBase(thumbnailCacheName()) + "_Thumbnail.jpg");
        saveMetaData();
    }
    auto store = thumbnailFileStore();
    const std::string name = *thumbnailFileName();
    if (!store || store->hasFile(name)) return;
    if (!image && needsPreview()) {
        auto previewStore = previewFileStore();
        const auto preview = previewFileName();
        if (previewStore && (!preview || !previewStore->hasFile(*preview))) {
            // The preview's maker makes the thumbnail from the preview: one full decode for both.
            QNImageProcessor::defaultProcessor().addOperation(Info::OperationPreview, sharedSelf<MediaFile>(),
                                                              Info::PrioritySoon);
            return;
        }
    }
    if (!isFullyDownloaded()) return;
    if (thumbGenerationInBackgroundQueue_.exchange(true)) return;
    auto self = sharedSelf<MediaFile>();
    std::weak_ptr<const gfx::Image> weakImage = image;
    auto task = [self, weakImage, store, name] {
        // The user may choose a thumbnail of their own, or drop it, while this one is made: what is
        // made then belongs nowhere, and must not take the place of what the item now shows.
        const auto stillWanted = [&] { return self->thumbnailFileStore() == store; };
        auto source = weakImage.lock();
        if (auto thumbnail = stillWanted() ? self->createThumbnailImageNow(source) : nullptr) {
            const fnd::Data jpeg = gfx::jpegRepresentation(*thumbnail, kJPEGQuality);
            if (!jpeg.empty() && stillWanted() && storeAtomically(*store, name, jpeg)) {
                // The screen that shows the item takes the picture from memory rather than reading
                // back and decoding what was just written. A choice made after the check above
                // clears the memory after its flag is set: the check made again after this one
                // sees that flag, or the choice's clearing comes after it.
                auto& cache = ImageCache::sharedInstance();
                cache.setImage(drawableThumbnail(thumbnail), self->thumbnailCacheName());
                if (!stillWanted()) cache.setImage(nullptr, self->thumbnailCacheName());
                if (auto full = self->fullThumbnailFileName())
                    self->fileStore()->fileUpdatedThumbnail(self->relativePath(), *full);
                self->postRefreshOnMainThread();
            }
        }
        self->thumbGenerationInBackgroundQueue_ = false;
    };
    if (fnd::RunLoop::isMainThread() && backgroundQueue())
        backgroundQueue()->async(std::move(task));
    else
        task();
}

void MediaFile::createThumbnailRemoteImage() {
    const StorePtr fileStore = this->fileStore();
    const StorePtr cacheStore = this->cacheStore();
    if (thumbStatus() == ThumbStatusFailed) return;
    if (!thumbnailFileName()) {
        setThumbnailFileName(imageNameBase(thumbnailCacheName()) + "_Thumbnail.jpg");
        saveMetaData();
    }
    gfx::Image::Ptr remote;
    if (fileStore && fileStore->thumbnailExistsRemotely(relativePath()))
        remote = fileStore->remoteThumbnailForFile(relativePath());
    const fnd::Data jpeg = remote ? gfx::jpegRepresentation(*remote, kJPEGQuality) : fnd::Data();
    if (!jpeg.empty() && cacheStore && storeAtomically(*cacheStore, *thumbnailFileName(), jpeg)) {
        postRefreshOnMainThread();
        return;
    }
    setThumbStatus(ThumbStatusFailed);
}

bool MediaFile::thumbnailIsCached() const {
    return ImageCache::sharedInstance().imageForName(thumbnailCacheName()) != nullptr;
}

bool MediaFile::thumbnailExists() {
    if (thumbnailIsCached()) return true;
    auto store = thumbnailFileStore();
    const auto name = thumbnailFileName();
    return store && name && store->hasFile(*name);
}

std::optional<std::string> MediaFile::fullThumbnailFileName() {
    QNImageProcessor::defaultProcessor().addOperation(Info::OperationThumbnail, sharedSelf<MediaFile>(),
                                                      Info::PriorityBackground);
    auto store = thumbnailFileStore();
    const auto name = thumbnailFileName();
    if (!store || !name) return std::nullopt;
    return StoreBounds::readablePath(*store, *name);
}

void MediaFile::clearThumbnail() {
    setThumbStatus(ThumbStatusNone);
    if (auto store = thumbnailFileStore(); store && thumbnailFileName()) store->deleteFile(*thumbnailFileName());
    ImageCache::sharedInstance().setImage(nullptr, thumbnailCacheName());
}

void MediaFile::clearRecreatableThumbnail() {
    if (!hasCustomThumbnail_) clearThumbnail();
}

void MediaFile::setCustomThumbnailImage(const gfx::Image::Ptr& image) {
    const StorePtr fileStore = this->fileStore();
    if (!image) return;
    // A chosen thumbnail replaced stays in place until the new one is written over it: a thumbnail
    // job that found no file there meanwhile would put the generated picture in the user's choice.
    if (hasCustomThumbnail_)
        setThumbStatus(ThumbStatusNone);
    else
        clearThumbnail();
    hasCustomThumbnail_ = true;
    if (!thumbnailFileName()) setThumbnailFileName(imageNameBase(thumbnailCacheName()) + "_Thumbnail.jpg");
    const fnd::Data jpeg = gfx::jpegRepresentation(*image, kJPEGQuality);
    if (auto store = thumbnailFileStore()) storeAtomically(*store, *thumbnailFileName(), jpeg);
    // What memory held (the old choice, or a generated picture a job put there) goes after the flag.
    ImageCache::sharedInstance().setImage(nullptr, thumbnailCacheName());
    saveMetaData();
    sendRefreshFileNotification();
    if (auto full = fullThumbnailFileName()) fileStore->fileUpdatedThumbnail(relativePath(), *full);
}

void MediaFile::clearCustomThumbnailImage() {
    const StorePtr cacheStore = this->cacheStore();
    // The flag drops first: a picture job running meanwhile makes the generated thumbnail in the
    // cache rather than putting one back into the item's store while it is being cleared.
    if (hasCustomThumbnail_.exchange(false))
        if (auto store = fileStore(); store && thumbnailFileName()) store->deleteFile(*thumbnailFileName());
    clearThumbnail();
    if (auto thumbnail = getThumbnailImageImmediately(); thumbnail && cacheStore && thumbnailFileName()) {
        const fnd::Data jpeg = gfx::jpegRepresentation(*thumbnail, kJPEGQuality);
        if (!jpeg.empty()) storeAtomically(*cacheStore, *thumbnailFileName(), jpeg);
    }
    saveMetaData();
    sendRefreshFileNotification();
}

// --- Previews ---------------------------------------------------------------------------------------------------

gfx::Image::Ptr MediaFile::getImageWithQueue(bool queue, bool processingImage) {
    if (!isFullyDownloaded()) syncStatus();
    auto store = previewFileStore();
    const auto name = previewFileName();
    if (store && name && store->hasFile(*name)) {
        if (auto data = store->getFile(*name))
            if (auto image = gfx::Image::fromData(*data)) return image;
    }
    const bool onDemand = syncStatus_ == SyncStatusOnDemand;
    if (queue) {
        QNImageProcessor::defaultProcessor().addOperation(onDemand ? Info::OperationRemotePreview
                                                                   : Info::OperationPreview,
                                                          sharedSelf<MediaFile>(), Info::PriorityUserWaiting);
        return processingImage ? processingLargeImage() : nullptr;
    }
    if (onDemand)
        createPreviewRemoteImage();
    else
        createPreviewImage(nullptr, true);
    // Made now when it could be; otherwise this queues it and answers the placeholder.
    if (store && name && store->hasFile(*name)) {
        if (auto data = store->getFile(*name))
            if (auto image = gfx::Image::fromData(*data)) return image;
    }
    return getImage();
}

void MediaFile::createPreviewImage(gfx::Image::Ptr, bool) {}

void MediaFile::createPreviewRemoteImage() {
    const StorePtr fileStore = this->fileStore();
    const StorePtr cacheStore = this->cacheStore();
    if (!previewFileName()) {
        setPreviewFileName(imageNameBase(thumbnailCacheName()) + "_Preview.jpg");
        needsPreview_ = true;
    }
    if (!fileStore) return;
    const std::string path = relativePath();
    if (fileStore->previewExistsRemotely(path)) {
        if (auto remote = fileStore->remotePreviewForFile(path)) {
            const fnd::Data jpeg = gfx::jpegRepresentation(*remote, kJPEGQuality);
            if (!jpeg.empty() && cacheStore && storeAtomically(*cacheStore, *previewFileName(), jpeg))
                syncStatus_ = SyncStatusOnDevice;
        }
        return;
    }
    auto destination = fullOrigImageFileName();
    if (!destination) return;
    const bool fetched = fileStore->writeRemoteResourceForFile(
        path, *destination, [](double progress) { FND_LOG_DEBUG("MediaFile", "Progress %f", progress); });
    if (fetched) {
        syncStatus_ = SyncStatusOnDevice;
        createPreviewImage(nullptr, true);
    }
}

void MediaFile::clearPreview() {
    const StorePtr cacheStore = this->cacheStore();
    if (auto name = previewFileName(); name && cacheStore) cacheStore->deleteFile(*name);
    setPreviewFileName(std::nullopt);
}

std::optional<std::string> MediaFile::fullImageFileName() {
    QNImageProcessor::defaultProcessor().addOperation(Info::OperationPreview, sharedSelf<MediaFile>(),
                                                      Info::PriorityBackground);
    auto store = previewFileStore();
    const auto name = previewFileName();
    if (!store || !name) return std::nullopt;
    const std::string full = StoreBounds::readablePath(*store, *name);
    if (full.empty()) return std::nullopt;
    return full;
}

std::optional<std::string> MediaFile::imagePath() {
    QNImageProcessor::defaultProcessor().addOperation(Info::OperationPreview, sharedSelf<MediaFile>(),
                                                      Info::PriorityBackground);
    return fullImageFileName();
}
