#include "Classes/Model/Picture.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/QNImageProcessor.h"
#include "Classes/Model/StoreBounds.h"
#include "Classes/Model/ThumbnailScaler.h"
#include "External/libraries/Core/DateFormatter.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "External/libraries/MediaItems/PictureExtensions.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Foundation/CrashReport.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/ImageRepresentation.h"
#include "Platform/Graphics/ImageSource.h"
#include "Platform/UIKit/Pasteboard.h"

FND_DEFINE_CLASS(Picture, "Picture", MediaFile, c) {
    c.factory();
    c.decoder();
}

namespace {

using PictureInfo = QNImageProcessingInfo;

std::string generatedName() {
    return fnd::format("Photo - %@.jpg",
                       DateFormatter::sharedInstance().formatDate(fnd::Date::now(), "dd-MMM-yyy HH:mm:ss"));
}

std::string pasteboardType(const std::string& filename) {
    const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(filename));
    if (extension == "png") return "public.png";
    if (extension == "jpeg" || extension == "jpg") return "public.jpeg";
    if (extension == "gif") return "com.compuserve.gif";
    if (extension == "bmp") return "public.bmp";
    if (extension == "tiff") return "public.tiff";
    return "public.png";
}

fnd::Data utf8(const std::string& text) {
    return fnd::Data(text.begin(), text.end());
}

} // namespace

bool Picture::isReadableFile(const std::string& path) {
    auto properties = gfx::ImageSource::propertiesOfCompleteFile(path);
    return properties && properties->pixelWidth > 0 && properties->pixelHeight > 0;
}

std::string Picture::refusedMessage(const std::string& name) {
    return fnd::format("\"%@\" was not imported: it is not a picture that can be shown.", name);
}

const std::vector<std::string>& Picture::fileExtensions() {
    return ::pictureFileExtensions();
}

// --- Making and archiving --------------------------------------------------------------------------------

Picture::Picture() {
    setIsVideo(false);
}

Picture::Picture(const std::string& path, StorePtr fileStore, StorePtr cacheStore)
    : MediaFile(path, std::move(fileStore), std::move(cacheStore)) {
    setNeedsPreview(true);
    setIsVideo(false);
}

Picture::Picture(InFolder entry, StorePtr fileStore, StorePtr cacheStore)
    : MediaFile(entry, std::move(fileStore), std::move(cacheStore)) {
    setNeedsPreview(true);
    setIsVideo(false);
}

Picture::Picture(fnd::Coder& coder) {
    setIsVideo(false);
    if (coder.containsValueForKey("userFileName")) userFileName_ = coder.decodeText("userFileName");
    dummyPic_ = coder.decodeBool("dummy");
    if (coder.containsValueForKey("fileName")) applyFilename(coder.decodeText("fileName"));
    if (coder.containsValueForKey("thumbnailFileName")) setThumbnailFileName(coder.decodeText("thumbnailFileName"));
    if (coder.containsValueForKey("origFileName")) origFileName_ = coder.decodeText("origFileName");
    MediaFile::setDate(coder.decodeDate("date"));
    // Stored as a 32-bit number; a negative one is a size that did not fit and is read again from
    // the store when asked.
    const std::int32_t size = coder.decodeInt("size");
    setFileSize(size > 0 ? std::uint64_t(size) : 0);
    setPopulated(true);
}

void Picture::encodeWithCoder(fnd::Coder&) const {
    // Photos are kept by their store and metadata lists, not in archives.
}

void Picture::setupForImport(const std::shared_ptr<Folder>& folder, StorePtr fileStore, StorePtr cacheStore) {
    forgetCachedPaths();
    setNeedsPreview(true);
    setSyncStatus(SyncStatusOnDevice);
    setBackgroundQueue(MediaFile::mediaQueue());
    thumbGenerationInBackgroundQueue_ = false;
    previewGenerationInBackgroundQueue_ = false;
    setFileStore(std::move(fileStore));
    setCacheStore(std::move(cacheStore));
    File::setParentRelativePath(parentPathInFolder(folder->relativePath()));
}

void Picture::queueImages() {
    auto self = sharedSelf<Picture>();
    auto& processor = QNImageProcessor::defaultProcessor();
    processor.addOperation(PictureInfo::OperationPreview, self, PictureInfo::PriorityBackground);
    processor.addOperation(PictureInfo::OperationThumbnail, self, PictureInfo::PriorityBackground);
}

std::shared_ptr<Picture> Picture::fromImage(const gfx::Image::Ptr& image, const std::shared_ptr<Folder>& folder,
                                            StorePtr fileStore, StorePtr cacheStore,
                                            const std::optional<std::string>& filename) {
    auto picture = std::make_shared<Picture>();
    if (!folder) {
        picture->setImage(image);
        return picture;
    }
    if (!image || !fileStore) return nullptr;
    picture->setupForImport(folder, std::move(fileStore), std::move(cacheStore));
    picture->applyFilename(filename.value_or(generatedName()));
    const fnd::Data jpeg = gfx::jpegRepresentation(*image, 1.0);
    if (jpeg.empty()) return nullptr;
    auto& store = *picture->fileStore();
    // The photo joins the folder's list under the change lock, so change processing never sees a
    // half-added photo; it leaves again when the store does not take the file.
    folder->addSubItem(picture);
    const bool stored = picture->claimNameAndPlace([&] {
        // A name the lock holder found free stays free until the lock is released, unless a
        // writer outside the lock took it; that shows as the name existing now.
        if (store.hasFile(picture->relativePath())) return false;
        return storeAtomically(store, picture->relativePath(), jpeg);
    });
    if (!stored) {
        folder->removeSubItem(picture.get());
        return nullptr;
    }
    picture->queueImages();
    picture->saveMetaData();
    picture->addFileProtection();
    return picture;
}

std::shared_ptr<Picture> Picture::importFile(const std::string& sourcePath, bool move,
                                             const std::shared_ptr<Folder>& folder, StorePtr fileStore,
                                             StorePtr cacheStore, const std::optional<std::string>& filename,
                                             std::optional<fnd::Date> createdDate, bool createPreviews) {
    (void)createPreviews; // the preview and thumbnail are always queued
    auto picture = std::make_shared<Picture>();
    if (!folder) {
        picture->setImage(gfx::Image::fromFile(sourcePath));
        return picture;
    }
    // A file that is no picture would become an item that never shows; it stays where it was.
    if (!fileStore) return nullptr;
    if (!isReadableFile(sourcePath)) {
        FND_LOG_WARNING("Picture", "not imported: %s is no picture, or a damaged one", sourcePath.c_str());
        return nullptr;
    }
    picture->setupForImport(folder, std::move(fileStore), std::move(cacheStore));
    std::string name = filename.value_or(generatedName());
    if (fnd::text::pathExtension(name).empty()) name += ".jpg";
    picture->applyFilename(name);
    folder->addSubItem(picture);
    auto& store = *picture->fileStore();
    const bool placed = picture->claimNameAndPlace([&] {
        return move ? store.moveFullPath(sourcePath, picture->relativePath())
                    : store.copyFullPath(sourcePath, picture->relativePath());
    });
    if (!placed) {
        folder->removeSubItem(picture.get());
        return nullptr;
    }
    // Metadata only once the file is in place: a list never points at a missing file.
    store.setDate(createdDate.value_or(fnd::Date::now()), picture->relativePath(), FileStoreProtocol::kCreationDate);
    picture->verifyNeedsPreview();
    picture->saveMetaData();
    picture->addFileProtection();
    if (auto thumbnailStore = picture->thumbnailFileStore();
        thumbnailStore && thumbnailStore->hasFile(*picture->thumbnailFileName())) {
        if (auto full = picture->fullThumbnailFileName()) store.fileUpdatedThumbnail(picture->relativePath(), *full);
    }
    picture->queueImages();
    return picture;
}

// --- Metadata --------------------------------------------------------------------------------------------------

void Picture::willSaveMetaData(fnd::Dictionary& metadata) {
    metadata["needsPreview"] = fnd::Value(needsPreview());
}

void Picture::didLoadMetaData(const fnd::Dictionary& metadata) {
    auto it = metadata.find("needsPreview");
    setNeedsPreview(it == metadata.end() ? true : it->second.boolValue());
}

// --- Preview and thumbnail ---------------------------------------------------------------------------------------

bool Picture::verifyNeedsPreview() {
    if (fnd::text::pathExtension(relativePath()) == "gif") {
        setNeedsPreview(false);
        return false;
    }
    const fnd::Size pixels = getImageSize();
    const fnd::Size screen = getPreviewScreenSize();
    if (!(pixels.width > screen.width || pixels.height > screen.height)) setNeedsPreview(false);
    return needsPreview();
}

void Picture::sanityCheckNeedsPreview() {
    if (needsPreview() && !previewFileName()) {
        if (verifyNeedsPreview()) setPreviewFileName(imageNameBase(thumbnailCacheName()) + "_Preview.jpg");
        saveMetaData();
    }
}

fnd::Size Picture::getPreviewScreenSize() {
    return DeviceType::isiPadUI() ? fnd::Size{1024, 1024} : fnd::Size{320, 480};
}

void Picture::createThumbnailImage(gfx::Image::Ptr image) {
    verifyNeedsPreview();
    MediaFile::createThumbnailImage(std::move(image));
}

void Picture::createPreviewImage(gfx::Image::Ptr image, bool onMainThread) {
    if (!image && !isFullyDownloaded()) return;
    loadMetaData();
    if (!previewFileName()) {
        setPreviewFileName(imageNameBase(thumbnailCacheName()) + "_Preview.jpg");
        setNeedsPreview(true);
    }
    auto previewStore = previewFileStore();
    auto thumbnailStore = thumbnailFileStore();
    const bool previewMissing = previewStore && !previewStore->hasFile(*previewFileName());
    const bool thumbnailMissing =
        thumbnailStore && (!thumbnailFileName() || !thumbnailStore->hasFile(*thumbnailFileName()));
    if (!((previewMissing && needsPreview()) || thumbnailMissing)) return;
    if (!isFullyDownloaded()) return;
    if (previewGenerationInBackgroundQueue_.exchange(true)) return;

    auto self = sharedSelf<Picture>();
    std::weak_ptr<const gfx::Image> weakImage = image;
    auto job = [self, weakImage] {
        gfx::Image::Ptr preview;
        if (self->verifyNeedsPreview()) {
            const int side = int(getPreviewScreenSize().height);
            if (auto source = weakImage.lock())
                preview = scaleAndRotate(source, side);
            else if (auto path = self->fullOrigImageFileName())
                preview = ThumbnailScaler(fnd::URL::fileURLWithPath(*path)).resizeImageToMaxSize(float(side));
            if (preview) {
                const fnd::Data jpeg = gfx::jpegRepresentation(*preview, kJPEGQuality);
                auto store = self->previewFileStore();
                if (!jpeg.empty() && store && storeAtomically(*store, *self->previewFileName(), jpeg)) {
                    const std::string full = store->unsafeFullPathForFile(*self->previewFileName());
                    self->fileStore()->fileUpdatedPreview(self->relativePath(), full);
                }
            } else {
                // No preview can be made of this file: it is shown from the file itself, and the
                // thumbnail must not wait for a preview that never comes.
                self->setNeedsPreview(false);
            }
        }
        self->saveMetaData();
        self->createThumbnailImage(preview);
        self->previewGenerationInBackgroundQueue_ = false;
    };
    if (!fnd::RunLoop::isMainThread() || onMainThread || !backgroundQueue())
        job();
    else
        backgroundQueue()->async(std::move(job));
}

gfx::Image::Ptr Picture::getImageWithQueue(bool queue, bool processingImage) {
    if (isFullyDownloaded() || syncStatus() == SyncStatusOnDemand) {
        if (syncStatus() == SyncStatusOnDemand) return MediaFile::getImageWithQueue(queue, processingImage);
        sanityCheckNeedsPreview();
        if (needsPreview()) return MediaFile::getImageWithQueue(queue, processingImage);
        return getOriginalImage();
    }
    return processingImage ? processingLargeImage() : nullptr;
}

std::optional<fnd::Data> Picture::getThumbnailData() {
    if (isFullyDownloaded()) {
        QNImageProcessor::defaultProcessor().addOperation(PictureInfo::OperationThumbnail, sharedSelf<MediaFile>(),
                                                          PictureInfo::PrioritySoon);
        auto store = thumbnailFileStore();
        const auto name = thumbnailFileName();
        if (!store || !name) return std::nullopt;
        return store->getFile(*name);
    }
    auto placeholder = processingLargeImage();
    if (!placeholder) return std::nullopt;
    return gfx::pngRepresentation(*placeholder);
}

// --- Image access ------------------------------------------------------------------------------------------------

fnd::Size Picture::getImageSize() {
    fnd::Size size{0, 0};
    auto store = fileStore();
    if (!store) return size;
    const std::string path = relativePath();
    fnd::CrashReport::sharedInstance().setValue("lastGetImageSizePath", path);
    store->protectedReadAtPath(path, [&] {
        // The size is in the header: a photo of megabytes is not read whole for it.
        if (auto properties = gfx::ImageSource::propertiesOfFile(StoreBounds::readablePath(*store, path)))
            size = {double(properties->pixelWidth), double(properties->pixelHeight)};
    });
    return size;
}

std::string Picture::sizeString() {
    const fnd::Size size = getImageSize();
    return fnd::format("%.0fx%.0f", size.width, size.height);
}

gfx::Image::Ptr Picture::getOriginalImage() {
    if (!isFullyDownloaded()) return processingLargeImage();
    gfx::Image::Ptr image;
    auto store = fileStore();
    const std::string path = relativePath();
    store->protectedReadAtPath(path, [&] { image = gfx::Image::fromFile(StoreBounds::readablePath(*store, path)); });
    return image;
}

gfx::Image::Ptr Picture::getAnimatedImage() {
    auto store = fileStore();
    if (!store) return nullptr;
    auto data = fnd::FileManager::contentsAtPath(StoreBounds::readablePath(*store, relativePath()));
    if (!data) return nullptr;
    return gfx::Image::fromData(*data);
}

bool Picture::isAnimatedImage() const {
    return fnd::text::pathExtension(relativePath()) == "gif";
}

std::string Picture::absolutePath() const {
    auto store = fileStore();
    if (!store) return {};
    return StoreBounds::readablePath(*store, relativePath());
}

std::optional<std::string> Picture::fullOrigImageFileName() const {
    std::string full = absolutePath();
    if (full.empty()) return std::nullopt;
    return full;
}

// --- Other ------------------------------------------------------------------------------------------------------

bool Picture::copyToPasteboard() {
    auto store = fileStore();
    if (!store) return false;
    const std::string name = filename().value_or("");
    auto bytes = store->getFile(relativePath());
    if (!bytes) return false;
    fnd::Dictionary item;
    item[pasteboardType(name)] = fnd::Value(std::move(*bytes));
    item["_tb_filename"] = fnd::Value(utf8(name));
    item["_tb_path"] = fnd::Value(utf8(fullOrigImageFileName().value_or("")));
    if (auto created = store->fileDate(relativePath(), FileStoreProtocol::kCreationDate))
        item["_tb_created_date"] = fnd::Value(fnd::Coder::archivedData(fnd::Value(*created)));
    ui::Pasteboard::generalPasteboard().addItems({std::move(item)});
    return true;
}

void Picture::fixNoExtension() {
    const std::string path = relativePath();
    if (!fnd::text::pathExtension(path).empty() ||
        !fnd::text::hasPrefix(fnd::text::lastPathComponent(path), kImportNamePrefix))
        return;
    // The extension comes first and the free name is sought for the name with it, so an existing
    // "Picture Import 7.jpg" is never aimed at.
    const std::string parent = fnd::text::stringByDeletingLastPathComponent(path);
    const std::string base = fnd::text::lastPathComponent(path);
    auto at = [&](const std::string& name) { return parent.empty() ? name : parent + "/" + name; };
    std::string target = at(base + ".jpg");
    for (int n = 1; fileStore() && fileStore()->hasFile(target); ++n)
        target = at(fnd::format("%@ - %d.jpg", base, n));
    setRelativePath(target);
}

std::optional<std::string> Picture::dummyPath() const {
    FND_ASSERT(false, kDummyPathAssertion);
    return std::nullopt;
}
