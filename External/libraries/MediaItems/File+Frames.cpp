// The image side of File: frames, durations, server thumbnails, the icon and subtitle caches on
// disk and decorated icons.

#include "External/libraries/MediaItems/File.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/Core/ScreenScale.h"
#include "External/libraries/Core/StringCategories.h"
#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePreview.h"
#include "External/libraries/HXMediaPlayer/Library/Subtitles/Subtitle.h"
#include "External/libraries/MediaItems/FileServerSide.h"
#include "External/libraries/MediaItems/ImageCache.h"
#include "External/libraries/MediaItems/TBRemoteImageProcessingInfo.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/CrashReport.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/GeometryText.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/ImageRepresentation.h"
#include "Platform/Media/AssetImageGenerator.h"
#include "Platform/Media/URLAsset.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kLog = "File";

// The platform's "Unicode" text encoding: UTF-16 in native (little-endian) order after a
// byte-order mark.
fnd::Data utf16WithByteOrderMark(std::string_view text) {
    fnd::Data bytes = {0xFF, 0xFE};
    auto put = [&](std::uint32_t unit) {
        bytes.push_back(std::uint8_t(unit & 0xFF));
        bytes.push_back(std::uint8_t(unit >> 8));
    };
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = fnd::text::decodeUTF8(text, pos);
        if (c >= 0x10000) {
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            put(c);
        }
    }
    return bytes;
}

// UTF-16 text in the order its byte-order mark names (little-endian without one); none for an odd
// length or a broken surrogate pair.
std::optional<std::string> textFromUTF16(const fnd::Data& bytes) {
    if (bytes.size() % 2) return std::nullopt;
    std::size_t pos = 0;
    bool bigEndian = false;
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) bigEndian = true, pos = 2;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) pos = 2;
    auto unit = [&](std::size_t at) -> std::uint32_t {
        return bigEndian ? (bytes[at] << 8) | bytes[at + 1] : bytes[at] | (bytes[at + 1] << 8);
    };
    std::string text;
    for (; pos < bytes.size(); pos += 2) {
        std::uint32_t c = unit(pos);
        if (c >= 0xD800 && c < 0xDC00) {
            if (pos + 2 >= bytes.size()) return std::nullopt;
            std::uint32_t low = unit(pos + 2);
            if (low < 0xDC00 || low >= 0xE000) return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            pos += 2;
        } else if (c >= 0xDC00 && c < 0xE000) {
            return std::nullopt;
        }
        fnd::text::appendUTF8(text, char32_t(c));
    }
    return text;
}

// The bitmap of an image with its pixels upright.
std::shared_ptr<const gfx::Bitmap> uprightPixels(const gfx::Image& image) {
    if (!image.bitmap()) return nullptr;
    if (image.orientation() == gfx::Image::Orientation::Up) return image.bitmap();
    return gfx::uprightBitmap(*image.bitmap(), image.orientation());
}

void addRoundedRect(gfx::Context& context, const gfx::Rect& r, double radius) {
    context.beginPath();
    context.moveTo(r.minX() + radius, r.minY());
    context.addArcToPoint(r.maxX(), r.minY(), r.maxX(), r.maxY(), radius);
    context.addArcToPoint(r.maxX(), r.maxY(), r.minX(), r.maxY(), radius);
    context.addArcToPoint(r.minX(), r.maxY(), r.minX(), r.minY(), radius);
    context.addArcToPoint(r.minX(), r.minY(), r.maxX(), r.minY(), radius);
    context.closePath();
}

} // namespace

// --- Frames and durations ------------------------------------------------------------------------------

bool File::canGenerateThumbnail() const {
    // The platform's asset image generator is always there: this system brings its own.
    return type_ == 1;
}

bool File::isNonNative() const {
    // The extension of the file actually opened; a record without a local path goes by its name.
    auto path = fullLocalPath();
    std::string extension =
        path ? fnd::text::lowercaseString(fnd::text::pathExtension(*path)) : fileExtension().value_or("");
    const auto& list = nonNativeFileExtensions();
    return std::find(list.begin(), list.end(), extension) != list.end();
}

std::shared_ptr<FFMoviePreview> File::extractor() {
    if (const Rare* rare = madeRare()) {
        std::lock_guard guard(rare->bulkLock);
        if (rare->useCommonFFPreview) return rare->ffpreview;
    }
    auto path = fullLocalPath();
    return path ? FFMoviePreview::create(*path) : nullptr;
}

bool File::useCommonFFPreview() const {
    const Rare* rare = madeRare();
    if (!rare) return false;
    std::lock_guard guard(rare->bulkLock);
    return rare->useCommonFFPreview;
}

gfx::Image::Ptr File::generateThumbnailForTime(float seconds, fnd::Size size) {
    return generateThumbnailForTime(seconds, 0, size);
}

gfx::Image::Ptr File::generateThumbnailForTime(float seconds, float percentage, fnd::Size size) {
    if (!canGenerateThumbnail()) {
        thumbStatus_ = ThumbStatusFailed;
        return nullptr;
    }
    const auto path = fullLocalPath();
    // Nothing to read: no size known, no address, and no file with bytes at the local path (records
    // of the file-sharing folder know their size only as totalBytes, so the disk is asked too).
    auto attributes = path ? fnd::FileManager::attributesOfItem(*path) : std::nullopt;
    if (fileSize() == 0 && !remoteURL() && !(attributes && attributes->size > 0)) return nullptr;
    FND_LOG_DEBUG(kLog, "generateThumbnailForTime %s", path.value_or("(null)").c_str());

    if (isNonNative()) {
        if (DeviceType::isSimulator()) {
            thumbStatus_ = ThumbStatusFailed;
            return nullptr;
        }
        fnd::CrashReport::sharedInstance().setValue("lastGenerateThumbnailForTime", path.value_or(""));
        auto preview = extractor();
        const double length = preview ? preview->duration() : 0;
        if (length <= 0) {
            FND_LOG_WARNING(kLog, "Could not generate thumbnail as duration is 0");
            thumbStatus_ = ThumbStatusFailed;
            return nullptr;
        }
        if (percentage > 0) seconds = float(std::round(percentage * length));
        duration_ = length;
        auto frame = preview->imagePreviewAtTime(seconds, size);
        // A picture that cannot be decoded in the middle still leaves the first one to show.
        if (!frame && seconds > 0) frame = preview->imagePreviewAtTime(0, size);
        if (!frame) {
            FND_LOG_WARNING(kLog, "Error generating thumbnail");
            thumbStatus_ = ThumbStatusFailed;
        }
        return frame;
    }

    std::optional<fnd::URL> url = remoteURL();
    if (!url && path) url = fnd::URL::fileURLWithPath(*path, false);
    if (!url) return nullptr;
    auto asset = av::URLAsset::make(*url);
    auto generator = av::AssetImageGenerator::make(asset);
    generator->setAppliesPreferredTrackTransform(true);
    generator->setMaximumSize(size);
    if (percentage > 0) {
        if (duration_ == 0) {
            av::Time length = asset->duration();
            if (length.isValid() && length.seconds() > 0) duration_ = length.seconds();
        }
        if (duration_ > 0) seconds = float(std::round(percentage * duration_));
    }
    const long long whole = std::llround(seconds);
    av::Time actual;
    auto picture = generator->copyCGImageAtTime(av::Time::make(whole * 30, 30), &actual);
    if (!picture && whole > 0) picture = generator->copyCGImageAtTime(av::Time::make(0, 30), &actual);
    FND_LOG_DEBUG(kLog, "Requested Time %lli Actual Time %lli Time scale %li", whole,
                  static_cast<long long>(actual.value), static_cast<long>(actual.timescale));
    if (!picture) {
        FND_LOG_WARNING(kLog, "Error generating thumbnail");
        thumbStatus_ = ThumbStatusFailed;
        return nullptr;
    }
    return gfx::Image::make(picture);
}

void File::generateThumbnailsForTimes(const std::vector<float>& times, fnd::Size size, FrameHandler handler) {
    {
        // One generation per item: a new one starts once the running one has ended.
        Rare& rare = this->rare();
        std::unique_lock guard(rare.bulkLock);
        rare.bulkEnded.wait(guard, [&] { return !performingBulk_.load(); });
        performingBulk_ = true;
        cancelBulk_ = false;
    }
    // The work keeps the item alive until its last frame.
    auto self = sharedSelf<File>();

    if (isNonNative()) {
        auto preview = extractor();
        if (!preview || preview->duration() <= 0) {
            endBulkGeneration(true);
            return;
        }
        fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::High)
            ->async([this, self, preview, times, size, handler = std::move(handler)] {
                for (std::size_t i = 0; i < times.size() && !cancelBulk_; ++i) {
                    auto frame = preview->imagePreviewAtTime(times[i], size);
                    if (!cancelBulk_ && handler) handler(int(i), std::move(frame));
                }
                endBulkGeneration(true);
            });
        return;
    }

    std::optional<fnd::URL> url = remoteURL();
    if (!url) {
        if (auto path = fullLocalPath()) url = fnd::URL::fileURLWithPath(*path, false);
    }
    if (!url) {
        endBulkGeneration(true);
        FND_ASSERT(false, "No URL!");
        return;
    }
    auto generator = av::AssetImageGenerator::make(av::URLAsset::make(*url));
    generator->setAppliesPreferredTrackTransform(true);
    generator->setMaximumSize(size);
    std::vector<av::Time> requested;
    for (float seconds : times)
        requested.push_back(av::Time::make(std::int64_t(seconds * 30.0), 30));
    if (requested.empty()) {
        endBulkGeneration(true);
        return;
    }
    {
        std::lock_guard guard(rare().bulkLock);
        rare().nativeGenerator = generator;
    }
    auto answered = std::make_shared<std::atomic<std::size_t>>(0);
    const std::size_t total = requested.size();
    generator->generateCGImagesAsynchronouslyForTimes(
        std::move(requested), [this, self, answered, total, handler = std::move(handler)](
                                  av::Time, av::AssetImageGenerator::Picture picture, av::Time,
                                  av::AssetImageGenerator::Result result, const std::string&) {
            const std::size_t index = (*answered)++;
            if (result == av::AssetImageGenerator::Result::Succeeded && !cancelBulk_ && handler)
                handler(int(index), gfx::Image::make(picture));
            if (index + 1 == total) {
                {
                    std::lock_guard guard(rare().bulkLock);
                    rare().nativeGenerator.reset();
                }
                endBulkGeneration(true);
            }
        });
}

void File::endBulkGeneration(bool releaseSharedExtractorIfAsked) {
    Rare& rare = this->rare();
    {
        std::lock_guard guard(rare.bulkLock);
        performingBulk_ = false;
        if (releaseSharedExtractorIfAsked && rare.releaseFFPreviewAfterBulk) {
            rare.ffpreview.reset();
            rare.useCommonFFPreview = false;
            rare.releaseFFPreviewAfterBulk = false;
        }
    }
    rare.bulkEnded.notify_all();
}

void File::cancelBulkThumbnailGeneration() {
    // A generation makes the rare members first: without them none ever ran.
    Rare* rare = rare_.load(std::memory_order_acquire);
    if (!rare) return;
    std::lock_guard guard(rare->bulkLock);
    if (!performingBulk_) return;
    cancelBulk_ = true;
    if (rare->nativeGenerator) rare->nativeGenerator->cancelAllCGImageGeneration();
}

void File::setUseCommonFFPreview(bool use) {
    // Letting go of an extractor never made changes nothing.
    if (!use && !madeRare()) return;
    Rare& rare = this->rare();
    std::shared_ptr<FFMoviePreview> released; // closed after the lock is let go
    std::lock_guard guard(rare.bulkLock);
    if (use) {
        rare.releaseFFPreviewAfterBulk = false;
        if (!rare.ffpreview && isVideo_) {
            rare.useCommonFFPreview = true;
            auto path = fullLocalPath();
            rare.ffpreview = path ? FFMoviePreview::create(*path) : nullptr;
        }
        return;
    }
    // A running generation may be using it: it goes when the generation ends.
    if (performingBulk_) {
        rare.releaseFFPreviewAfterBulk = true;
        return;
    }
    released = std::move(rare.ffpreview);
    rare.useCommonFFPreview = false;
}

bool File::generateDurationAsync(bool async) {
    auto path = fullLocalPath();
    if (!path) return false;
    if (isNonNative()) {
        auto preview = extractor();
        duration_ = preview ? preview->duration() : 0;
        return true;
    }
    auto asset = av::URLAsset::make(fnd::URL::fileURLWithPath(*path, false), {true});
    auto secondsOf = [](av::Time length) { return length.isValid() ? length.seconds() : 0.0; };
    if (!async) {
        duration_ = secondsOf(asset->duration());
        return true;
    }
    std::weak_ptr<File> weak = sharedSelf<File>();
    asset->loadValuesAsynchronouslyForKeys({"duration"}, [weak, asset, secondsOf] {
        if (auto self = weak.lock()) self->duration_ = secondsOf(asset->duration());
    });
    return true;
}

// --- Thumbnails of streaming-server items -------------------------------------------------------------

std::int32_t File::thumbStatus() const {
    std::int32_t status = thumbStatus_;
    if (status == ThumbStatusInMemory && !ImageCache::sharedInstance().imageForName(absolutePath())) {
        thumbStatus_ = ThumbStatusNone;
        return ThumbStatusNone;
    }
    return status;
}

fnd::Size File::iconSize() const {
    const double height = classIconSize().height;
    return {double(float(height * 1.7777777777777777 + 1)), height};
}

bool File::thumbnailIsCached() const {
    return ImageCache::sharedInstance().imageForName(absolutePath()) != nullptr;
}

bool File::thumbnailIsStored() {
    return hasCachedIcon(iconSize(), kIconType);
}

gfx::Image::Ptr File::getThumbnailImage() {
    if (auto cached = ImageCache::sharedInstance().imageForName(absolutePath())) {
        thumbStatus_ = ThumbStatusInMemory;
        setImage(cached);
        return cached;
    }
    const fnd::Size size = iconSize();
    if (!hasCachedIcon(size, kIconType)) {
        // The queue holds at most five requests and refuses more; the screen asks again later.
        if (auto* server = FileServerSide::installed()) server->requestThumbnail(sharedSelf<File>(), size);
        return nullptr;
    }
    auto stored = gfx::Image::fromFile(cacheIconNameForSize(size, kIconType));
    if (!stored) return nullptr;
    auto decoded = decompressImage(*stored);
    setImage(decoded);
    thumbStatus_ = ThumbStatusInMemory;
    ImageCache::sharedInstance().setImage(decoded, absolutePath());
    return decoded;
}

void File::fetchedRemoteImage(const TBRemoteImageProcessingInfo& info) {
    if (info.file().get() != this) return;
    gfx::Image::Ptr thumbnail = info.rawThumbnail();
    thumbStatus_ = thumbnail ? ThumbStatusInMemory : ThumbStatusFailed;
    auto self = sharedSelf<File>();
    if (!thumbnail || !self) return;
    const fnd::Size size = info.iconSize();
    fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)->async([self, thumbnail, size] {
        self->setImage(thumbnail);
        self->storeCacheImageForSize(size, kIconType);
        fnd::DispatchQueue::main()->async([self, thumbnail] {
            ImageCache::sharedInstance().setImage(thumbnail, self->absolutePath());
            if (auto* server = FileServerSide::installed()) server->addOrUpdateFile(self);
            self->sendRefreshFileNotification();
        });
    });
}

void File::sendRefreshFileNotification() const {
    fnd::NotificationCenter::defaultCenter().post(kRefreshFile, this);
}

// --- Icon and subtitle caches --------------------------------------------------------------------------

std::string File::cacheIconNameForSize(fnd::Size size, int type) {
    const std::string key = fnd::text::stringFromSize(size);
    Rare& rare = this->rare();
    {
        std::lock_guard guard(rare.cacheLock);
        if (auto found = rare.iconNameCache.find(key); found != rare.iconNameCache.end()) return found->second;
    }
    const double scale = ScreenScale();
    std::string name = fileStoreDirectory() + "/" +
                       StringCategories::stringAsMD5HexHash(
                           fnd::format("%@-%.0f-%.0f-%i-v1-3-%i", absolutePath(), size.width * scale,
                                       size.height * scale, isDirectory_ ? 1 : 0, type)) +
                       ".thumb";
    std::lock_guard guard(rare.cacheLock);
    rare.iconNameCache.emplace(key, name);
    return name;
}

bool File::hasCachedIcon() const {
    const Rare* rare = madeRare();
    if (!rare) return false;
    std::lock_guard guard(rare->cacheLock);
    return rare->hasCachedIcon;
}

bool File::hasCachedSubtitle() const {
    const Rare* rare = madeRare();
    if (!rare) return false;
    std::lock_guard guard(rare->cacheLock);
    return rare->hasCachedSubtitle;
}

bool File::hasCachedIcon(fnd::Size size, int type) {
    std::string name = cacheIconNameForSize(size, type);
    Rare& rare = this->rare();
    std::lock_guard guard(rare.cacheLock);
    if (size != rare.lastCachedIconSizeCheck) {
        rare.lastCachedIconSizeCheck = size;
        rare.hasCachedIcon = fnd::FileManager::fileExists(name);
    }
    return rare.hasCachedIcon;
}

void File::storeCacheImageForSize(fnd::Size size, int type) {
    auto current = image();
    if (!current) return;
    fnd::FileManager::writeData(cacheIconNameForSize(size, type), gfx::pngRepresentation(*current), false);
    Rare& rare = this->rare();
    std::lock_guard guard(rare.cacheLock);
    rare.lastCachedIconSizeCheck = {};
}

void File::fetchCacheImageForSize(fnd::Size size, bool suppressNotification, int type) {
    if (!hasCachedIcon(size, kIconType)) return;
    setImage(gfx::Image::fromFile(cacheIconNameForSize(size, type)));
    if (!suppressNotification) fnd::DispatchQueue::main()->sync([this] { sendRefreshFileNotification(); });
}

std::string File::cacheSubtitleNameForID(const std::string& subtitleID) const {
    return fileStoreDirectory() + "/" +
           StringCategories::stringAsMD5HexHash(fnd::format("%@-%@", absolutePath(), subtitleID)) +
           ".subtitle";
}

bool File::hasCachedSubtitleForID(const std::string& subtitleID) {
    Rare& rare = this->rare();
    std::lock_guard guard(rare.cacheLock);
    if (rare.lastCachedSubtitleIDCheck != subtitleID) {
        rare.lastCachedSubtitleIDCheck = subtitleID;
        rare.hasCachedSubtitle = fnd::FileManager::fileExists(cacheSubtitleNameForID(subtitleID));
    }
    return rare.hasCachedSubtitle;
}

void File::storeCacheSubtitleForID(const std::string& subtitleID) {
    const auto& subtitle = this->subtitle();
    if (!subtitle) return;
    fnd::FileManager::writeData(cacheSubtitleNameForID(subtitleID),
                                utf16WithByteOrderMark(subtitle->rawSubtitleText()), true);
    // The next test looks at the disk again, as for icons.
    Rare& rare = this->rare();
    std::lock_guard guard(rare.cacheLock);
    rare.lastCachedSubtitleIDCheck.reset();
}

void File::fetchCacheSubtitleForID(const std::string& subtitleID) {
    if (!hasCachedSubtitleForID(subtitleID)) return;
    auto bytes = fnd::FileManager::contentsAtPath(cacheSubtitleNameForID(subtitleID));
    if (!bytes) return;
    if (auto text = textFromUTF16(*bytes)) setSubtitle(std::make_shared<Subtitle>(std::move(*text)));
}

void File::clearCachedData() {
    // Without the rare members there is no icon test to forget.
    if (Rare* rare = rare_.load(std::memory_order_acquire)) {
        std::lock_guard guard(rare->cacheLock);
        rare->lastCachedIconSizeCheck = {};
    }
    setImage(nullptr);
}

gfx::Image::Ptr File::fullFrameFromServer() {
    auto* server = FileServerSide::installed();
    if (!server) return nullptr;
    return server->thumbnailFromServer(*this, int(videoSize_.width), int(videoSize_.height), 12.0f);
}

// --- Decorated icons ------------------------------------------------------------------------------------

gfx::Image::Ptr File::imageWithGloss(const gfx::Image::Ptr& image) const {
    if (!image) return nullptr;
    if (DeviceType::isiPadUI())
        return isDirectory_ ? directoryStackPreviewImageFromImage(image) : fileGlossImageForImage(image);
    return borderedImage(image);
}

gfx::Image::Ptr File::borderedImage(const gfx::Image::Ptr& image) {
    if (!image) return nullptr;
    fnd::Size canvas = ScreenScaledSize({150, 93});
    auto context = CreateBitmapContext(int(canvas.width), int(canvas.height));
    auto pixels = uprightPixels(*image);
    if (!context || !pixels) return nullptr;
    const gfx::Rect whole(0, 0, canvas.width, canvas.height);
    context->save();
    if (auto mask = gfx::Image::named("table-cell-icon-mask.png"); mask && mask->bitmap())
        context->clipToMask(whole, *mask->bitmap());
    context->drawImage(whole, *pixels);
    context->restore();
    if (auto border = gfx::Image::named("table-cell-icon-border.png"); border && border->bitmap())
        context->drawImage(whole, *uprightPixels(*border));
    return context->makeImage();
}

gfx::Image::Ptr File::fileGlossImageForImage(const gfx::Image::Ptr& image) {
    if (!image || image->size().width == 0 || image->size().height == 0) return nullptr;
    const double s = ScreenScale();
    const double width = 240 * s, height = 147 * s;
    auto context = CreateBitmapContext(int(width), int(height));
    auto pixels = uprightPixels(*image);
    if (!context || !pixels) return nullptr;
    if (auto background = gfx::Image::named("ipad-file-gloss-bg.png"); background && background->bitmap())
        context->drawImage({0, 0, width, height}, *uprightPixels(*background));
    const double e = std::ceil(12.5 * s);
    const gfx::Rect inner(e, e, width - 2 * e, height - 2 * e);
    context->save();
    addRoundedRect(*context, inner, 5 * s);
    context->clip();
    if (rawImageSize(*image).width == 0)
        FND_LOG_WARNING(kLog, "Warning 0x0 image ?");
    else
        context->drawImage(inner, *pixels);
    context->restore();
    if (auto gloss = gfx::Image::named("ipad-file-gloss.png"); gloss && gloss->bitmap()) {
        gfx::Size raw = rawImageSize(*gloss);
        // Right edge on the inner rectangle's right edge, top on its top (y up).
        context->drawImage({inner.maxX() - raw.width, inner.maxY() - raw.height, raw.width, raw.height},
                           *uprightPixels(*gloss));
    }
    auto bitmap = context->makeBitmap();
    return gfx::Image::make(bitmap, s);
}

gfx::Image::Ptr File::directoryStackPreviewImageFromImage(const gfx::Image::Ptr& image) {
    if (!image) return nullptr;
    auto stack = gfx::Image::named("ipad-stack.png");
    if (!stack || !stack->bitmap()) return nullptr;
    const double s = ScreenScale();
    gfx::Size raw = rawImageSize(*stack);
    auto context = CreateBitmapContext(int(raw.width), int(raw.height));
    auto pixels = uprightPixels(*image);
    if (!context || !pixels) return nullptr;
    context->drawImage({12 * s, 19 * s, 188 * s, 103 * s}, *pixels);
    context->drawImage({0, 0, raw.width, raw.height}, *uprightPixels(*stack));
    return gfx::Image::make(context->makeBitmap(), s);
}
