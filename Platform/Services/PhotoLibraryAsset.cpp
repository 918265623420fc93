#include "Platform/Services/PhotoLibraryAsset.h"

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/ImageSource.h"
#include "Platform/Media/AssetImageGenerator.h"
#include "Platform/Media/URLAsset.h"
#include "Platform/Services/PhotoLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <unordered_map>

FND_DEFINE_CLASS(svc::PhotoLibraryAsset, "ALAsset", fnd::Object, c) {}

namespace svc {

namespace {

constexpr double kScale = 2;
// A thumbnail's pixels take about 88 KiB: the budget keeps some 360 of them, several screens of
// the asset grid, where a count of thousands would hold hundreds of megabytes for good.
constexpr std::size_t kThumbnailCacheBytes = std::size_t(32) << 20;

// Thumbnails by path, size and modification time: a file changed in place is decoded afresh.
class ThumbnailCache {
public:
    gfx::Image::Ptr find(const std::string& key) {
        std::lock_guard lock(lock_);
        auto it = images_.find(key);
        return it == images_.end() ? nullptr : it->second;
    }
    void insert(const std::string& key, gfx::Image::Ptr image) {
        std::lock_guard lock(lock_);
        const std::size_t cost = costOf(*image);
        if (!images_.emplace(key, std::move(image)).second) return;
        order_.push_back({key, cost});
        bytes_ += cost;
        // The oldest go first; the newest always stays.
        while (bytes_ > kThumbnailCacheBytes && order_.size() > 1) {
            images_.erase(order_.front().key);
            bytes_ -= order_.front().cost;
            order_.pop_front();
        }
    }
    void clear() {
        std::lock_guard lock(lock_);
        images_.clear();
        order_.clear();
        bytes_ = 0;
    }

private:
    struct Entry {
        std::string key;
        std::size_t cost = 0;
    };
    static std::size_t costOf(const gfx::Image& image) {
        const auto& bitmap = image.bitmap();
        return bitmap ? bitmap->bytesPerRow() * std::size_t(bitmap->height()) : 0;
    }

    std::mutex lock_;
    std::unordered_map<std::string, gfx::Image::Ptr> images_;
    std::deque<Entry> order_; // oldest first
    std::size_t bytes_ = 0;
};

ThumbnailCache& thumbnailCache() {
    static ThumbnailCache cache;
    return cache;
}

std::shared_ptr<const gfx::Bitmap> squareOf(std::shared_ptr<const gfx::Bitmap> bitmap, int side) {
    if (!bitmap || bitmap->width() <= 0 || bitmap->height() <= 0) return nullptr;
    const int cut = std::min(bitmap->width(), bitmap->height());
    std::shared_ptr<const gfx::Bitmap> square =
        bitmap->cropped((bitmap->width() - cut) / 2, (bitmap->height() - cut) / 2, cut, cut);
    if (square && cut != side) square = square->scaled(side, side);
    return square;
}

std::shared_ptr<const gfx::Bitmap> pictureThumbnail(const std::string& path, int side) {
    auto source = gfx::ImageSource::fromFile(path);
    if (!source) return nullptr;
    auto properties = source->properties();
    if (!properties || properties->pixelWidth <= 0 || properties->pixelHeight <= 0) return nullptr;
    // Decode near the size needed, then cut the middle square of the upright picture.
    const double shorter = std::min(properties->pixelWidth, properties->pixelHeight);
    const double longer = std::max(properties->pixelWidth, properties->pixelHeight);
    const int maxPixelSize = std::max(side, static_cast<int>(std::ceil(longer * side / shorter)));
    return squareOf(source->thumbnail({.maxPixelSize = maxPixelSize, .transformByOrientation = true}), side);
}

std::shared_ptr<const gfx::Bitmap> videoThumbnail(const std::string& path, int side) {
    auto generator = av::AssetImageGenerator::make(av::URLAsset::make(fnd::URL::fileURLWithPath(path)));
    generator->setAppliesPreferredTrackTransform(true);
    // The shorter side must still cover the square: bound the longer one generously.
    generator->setMaximumSize({side * 4.0, side * 4.0});
    return squareOf(generator->copyCGImageAtTime(av::Time::make(0, 600)), side);
}

std::uint16_t read16(const std::uint8_t* p, bool little) {
    return little ? std::uint16_t(p[0] | p[1] << 8) : std::uint16_t(p[0] << 8 | p[1]);
}
std::uint32_t read32(const std::uint8_t* p, bool little) {
    return little ? std::uint32_t(p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24)
                  : std::uint32_t(std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
}

// Looks `tag` up in the directory at `offset` of a TIFF block; its ASCII value, or empty.
std::string tiffText(const std::uint8_t* tiff, std::size_t length, bool little, std::uint32_t offset,
                     std::uint16_t tag, std::uint32_t* pointer = nullptr) {
    if (offset + 2 > length) return {};
    const std::uint16_t count = read16(tiff + offset, little);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t entry = offset + 2 + std::size_t(i) * 12;
        if (entry + 12 > length) return {};
        if (read16(tiff + entry, little) != tag) continue;
        const std::uint32_t n = read32(tiff + entry + 4, little);
        const std::uint32_t value = read32(tiff + entry + 8, little);
        if (pointer) {
            *pointer = value;
            return "pointer";
        }
        if (read16(tiff + entry + 2, little) != 2 || n < 19 || n > 64) return {};
        if (std::size_t(value) + n > length) return {};
        return std::string(reinterpret_cast<const char*>(tiff + value), n - 1);
    }
    return {};
}

std::optional<fnd::Date> parseExifTime(const std::string& text) {
    std::tm parts{};
    if (std::sscanf(text.c_str(), "%4d:%2d:%2d %2d:%2d:%2d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec) != 6)
        return std::nullopt;
    if (parts.tm_year < 1900 || parts.tm_mon < 1 || parts.tm_mon > 12 || parts.tm_mday < 1) return std::nullopt;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    parts.tm_isdst = -1;
    const std::time_t t = std::mktime(&parts);
    if (t == -1) return std::nullopt;
    return fnd::Date{static_cast<double>(t) - fnd::Date::kUnixToReference};
}

} // namespace

PhotoLibraryAsset::PhotoLibraryAsset(std::string path, fnd::Date date, AssetType type, std::string relativePath)
    : path_(std::move(path)), date_(date), type_(type), relativePath_(std::move(relativePath)) {
    if (relativePath_.empty()) relativePath_ = fnd::text::lastPathComponent(path_);
}

std::shared_ptr<PhotoLibraryAsset> PhotoLibraryAsset::atPath(const std::string& path, const std::string& libraryRoot) {
    const std::string name = fnd::text::lastPathComponent(path);
    AssetType type = AssetType::Unknown;
    if (PhotoLibrary::isPictureFileName(name)) type = AssetType::Photo;
    else if (PhotoLibrary::isVideoFileName(name)) type = AssetType::Video;
    if (type == AssetType::Unknown) return nullptr;
    auto attributes = fnd::FileManager::attributesOfItem(path);
    if (!attributes || attributes->type != fnd::FileType::Regular) return nullptr;
    fnd::Date date = attributes->modificationDate;
    if (type == AssetType::Photo)
        if (auto taken = exifDate(path)) date = *taken;
    std::string relative = path;
    if (path.starts_with(libraryRoot + "/")) relative = path.substr(libraryRoot.size() + 1);
    return std::make_shared<PhotoLibraryAsset>(path, date, type, relative);
}

std::string PhotoLibraryAsset::fileName() const { return fnd::text::lastPathComponent(path_); }

std::optional<double> PhotoLibraryAsset::duration() const {
    if (!isVideo()) return std::nullopt;
    const av::Time time = av::URLAsset::make(fnd::URL::fileURLWithPath(path_))->duration();
    if (!time.isValid()) return std::nullopt;
    return time.seconds();
}

std::optional<fnd::Size> PhotoLibraryAsset::pixelSize() const {
    const auto properties = gfx::ImageSource::propertiesOfFile(path_);
    if (!properties) return std::nullopt;
    const bool swap = properties->orientation >= 5 && properties->orientation <= 8;
    const double w = properties->pixelWidth, h = properties->pixelHeight;
    return swap ? fnd::Size{h, w} : fnd::Size{w, h};
}

gfx::Image::Ptr PhotoLibraryAsset::thumbnail() const {
    auto attributes = fnd::FileManager::attributesOfItem(path_);
    if (!attributes) return nullptr;
    const std::string key = path_ + "\n" + std::to_string(attributes->size) + "\n" +
                            std::to_string(attributes->modificationDate.secondsSinceReference);
    if (auto cached = thumbnailCache().find(key)) return cached;
    const int side = static_cast<int>(kThumbnailSide * kScale);
    auto square = isVideo() ? videoThumbnail(path_, side) : pictureThumbnail(path_, side);
    if (!square) return nullptr;
    auto image = gfx::Image::make(square, kScale);
    thumbnailCache().insert(key, image);
    return image;
}

void PhotoLibraryAsset::prepareThumbnails(const std::vector<std::shared_ptr<const PhotoLibraryAsset>>& assets) {
    fnd::DispatchQueue::apply(assets.size(), fnd::DispatchQueue::Priority::High,
                              [&assets](std::size_t i) { assets[i]->thumbnail(); });
}

gfx::Image::Ptr PhotoLibraryAsset::fullScreenImage() const { return defaultRepresentation()->fullScreenImage(); }

gfx::Image::Ptr PhotoLibraryAsset::fullResolutionImage() const {
    if (isVideo()) return nullptr;
    auto source = gfx::ImageSource::fromFile(path_);
    return source ? source->image(1) : nullptr;
}

std::optional<fnd::Data> PhotoLibraryAsset::data() const { return fnd::FileManager::contentsAtPath(path_); }

std::shared_ptr<PhotoLibraryRepresentation> PhotoLibraryAsset::defaultRepresentation() const {
    return std::make_shared<PhotoLibraryRepresentation>(path_, relativePath_, isVideo());
}

std::optional<fnd::Date> PhotoLibraryAsset::exifDate(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    // The EXIF block sits in the first segments; 128 KiB covers it without reading the picture.
    std::vector<std::uint8_t> head(128 * 1024);
    const std::size_t length = std::fread(head.data(), 1, head.size(), file);
    std::fclose(file);
    if (length < 4 || head[0] != 0xFF || head[1] != 0xD8) return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= length && head[at] == 0xFF) {
        const std::uint8_t marker = head[at + 1];
        if (marker == 0xDA || marker == 0xD9) break;
        const std::size_t segment = std::size_t(head[at + 2]) << 8 | head[at + 3];
        if (segment < 2 || at + 2 + segment > length) break;
        const std::uint8_t* body = head.data() + at + 4;
        const std::size_t bodyLength = segment - 2;
        if (marker == 0xE1 && bodyLength > 14 && std::equal(body, body + 6, "Exif\0\0")) {
            const std::uint8_t* tiff = body + 6;
            const std::size_t tiffLength = bodyLength - 6;
            const bool little = tiff[0] == 'I';
            if (!little && tiff[0] != 'M') return std::nullopt;
            const std::uint32_t ifd0 = read32(tiff + 4, little);
            std::uint32_t exifIFD = 0;
            std::string text;
            if (!tiffText(tiff, tiffLength, little, ifd0, 0x8769, &exifIFD).empty())
                text = tiffText(tiff, tiffLength, little, exifIFD, 0x9003);
            if (text.empty()) text = tiffText(tiff, tiffLength, little, ifd0, 0x0132);
            return text.empty() ? std::nullopt : parseExifTime(text);
        }
        at += 2 + segment;
    }
    return std::nullopt;
}

void PhotoLibraryAsset::clearThumbnailCacheForTesting() { thumbnailCache().clear(); }

} // namespace svc
