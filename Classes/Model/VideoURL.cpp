#include "Classes/Model/VideoURL.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/QNImageProcessor.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/Core/ScreenScale.h"
#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/ImageRepresentation.h"

FND_DEFINE_CLASS(VideoURL, "VideoURL", MediaFile, c) {
    c.factory();
}

namespace {

using VideoURLInfo = QNImageProcessingInfo;

// File names are limited to 255 bytes. Room is kept for ".vurl", a " - n" conflict suffix, the
// metadata list's "." and ".plist" and the suffix of the temporary file an atomic write goes through.
constexpr std::size_t kMaxBaseBytes = 180;

std::string linkName(const std::string& title) {
    std::string name;
    for (char c : title) name += c == '/' ? ' ' : c == '.' ? '_' : c;
    if (fnd::text::trimWhitespace(name).empty()) name = VideoURL::kDefaultName;
    if (name.size() > kMaxBaseBytes) {
        // Cut at a character boundary, never inside a UTF-8 sequence.
        std::size_t cut = kMaxBaseBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return name + "." + VideoURL::kExtension;
}

} // namespace

const std::vector<std::string>& VideoURL::fileExtensions() {
    static const std::vector<std::string> list = {kExtension};
    return list;
}

VideoURL::VideoURL() {
    setupLink();
}

VideoURL::VideoURL(const std::string& path, StorePtr fileStore, StorePtr cacheStore)
    : MediaFile(path, std::move(fileStore), std::move(cacheStore)) {
    setupExistingLink();
}

VideoURL::VideoURL(InFolder entry, StorePtr fileStore, StorePtr cacheStore)
    : MediaFile(entry, std::move(fileStore), std::move(cacheStore)) {
    setupExistingLink();
}

void VideoURL::setupExistingLink() {
    setupLink();
    loadURLData();
    setNeedsPreview(false);
    setSyncStatus(SyncStatusOnDevice);
    nameImagesFromIdentity();
}

void VideoURL::setupLink() {
    setType(1); // frames are taken from the remote address
    setIsVideo(true);
}

std::shared_ptr<VideoURL> VideoURL::create(const std::string& remoteAddress, const std::string& title,
                                           const std::shared_ptr<Folder>& folder, StorePtr fileStore,
                                           StorePtr cacheStore) {
    if (!folder || !fileStore) return nullptr;
    auto address = fnd::URL::parse(remoteAddress);
    if (!address) return nullptr;
    auto link = std::make_shared<VideoURL>();
    link->setRemoteURL(std::move(address));
    link->setNeedsPreview(true);
    link->setSyncStatus(SyncStatusOnDevice);
    link->setBackgroundQueue(MediaFile::mediaQueue());
    link->setFileStore(std::move(fileStore));
    link->setCacheStore(std::move(cacheStore));
    link->File::setParentRelativePath(parentPathInFolder(folder->relativePath()));
    link->applyFilename(linkName(title));
    // Named and written under the change lock like every other import, and only listed once the
    // file is there: a link that cannot be written must not show.
    const bool written = link->claimNameAndPlace([&] {
        link->clearThumbnail();
        return link->saveURLData();
    });
    if (!written) return nullptr;
    folder->addSubItem(link);
    link->setNeedsPreview(false);
    link->setSyncStatus(SyncStatusOnDevice);
    auto& processor = QNImageProcessor::defaultProcessor();
    processor.addOperation(VideoURLInfo::OperationPreview, link, VideoURLInfo::PriorityBackground);
    processor.addOperation(VideoURLInfo::OperationThumbnail, link, VideoURLInfo::PriorityBackground);
    return link;
}

bool VideoURL::saveURLData() {
    auto store = fileStore();
    if (!store) return false;
    if (auto url = File::remoteURL()) videoURLData_["remoteURL"] = fnd::Value(url->absoluteString());
    const std::string path = relativePath();
    bool written = false;
    // Through the store's coordinated write and its own path, as every store (iCloud included)
    // allows; the name was found free, so nothing is replaced.
    store->protectedWriteAtPath(path, [&] {
        const std::string full = store->unsafeFullPathForFile(path);
        if (full.empty() || fnd::FileManager::fileExists(full)) return;
        written = fnd::Value(videoURLData_).writePlistFile(full, fnd::Value::Format::XML, true);
    });
    return written;
}

void VideoURL::loadURLData() {
    videoURLData_.clear();
    auto store = fileStore();
    if (store) {
        const std::string path = relativePath();
        store->protectedReadAtPath(path, [&] {
            auto list = fnd::Value::readPlistFile(store->unsafeFullPathForFile(path));
            if (list && list->dictionary()) videoURLData_ = *list->dictionary();
        });
    }
    auto it = videoURLData_.find("remoteURL");
    if (it != videoURLData_.end() && it->second.string() && !it->second.string()->empty())
        setRemoteURL(fnd::URL::parse(*it->second.string()));
    else
        setRemoteURL(std::nullopt);
}

bool VideoURL::generateThumbFromFile() {
    clearThumbnail();
    QNImageProcessor::defaultProcessor().addOperation(VideoURLInfo::OperationThumbnail, sharedSelf<MediaFile>(),
                                                      VideoURLInfo::PriorityUserWaiting);
    return true;
}

gfx::Image::Ptr VideoURL::createThumbnailImageNow(gfx::Image::Ptr) {
    double scale = ScreenScale();
    if (scale <= 0) scale = 1;
    const double side = (DeviceType::isiPadUI() ? 150 : 75) * scale;
    return generateThumbnailForTime(kThumbnailTime, fnd::Size{side, side});
}

void VideoURL::setCustomThumbnailImage(const gfx::Image::Ptr& image) {
    if (!image || !cacheStore()) return;
    if (!thumbnailFileName()) nameImagesFromIdentity();
    cacheStore()->deleteFile(*thumbnailFileName());
    ImageCache::sharedInstance().setImage(image, *thumbnailFileName());
    storeAtomically(*cacheStore(), *thumbnailFileName(), gfx::jpegRepresentation(*image, kJPEGQuality));
}

std::string VideoURL::absolutePath() const {
    auto url = File::remoteURL();
    return url ? url->absoluteString() : std::string();
}
