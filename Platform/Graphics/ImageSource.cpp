#include "Platform/Graphics/ImageSource.h"

#include "Platform/Foundation/Descriptors.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace gfx {

namespace {
// The most pixels a thumbnail decodes at full size when it cannot decode smaller.
constexpr std::size_t kWholeDecodeLimit = std::size_t(64) << 20;
// A camera's JPEG has its EXIF block and frame header well inside this.
constexpr std::size_t kHeaderReadBytes = std::size_t(64) << 10;

std::optional<ImageSource::Properties> propertiesOf(ImageSource::Type type, const std::uint8_t* d, std::size_t n) {
    std::optional<codec::Header> h;
    switch (type) {
    case ImageSource::Type::JPEG:
        h = codec::jpegHeader(d, n);
        break;
    case ImageSource::Type::PNG:
        h = codec::pngHeader(d, n);
        break;
    case ImageSource::Type::GIF:
        h = codec::gifHeader(d, n);
        break;
    case ImageSource::Type::TIFF:
        h = codec::tiffHeader(d, n);
        break;
    case ImageSource::Type::BMP:
        h = codec::bmpHeader(d, n);
        break;
    case ImageSource::Type::JPEG2000:
        h = codec::jp2Header(d, n);
        break;
    case ImageSource::Type::Unknown:
        break;
    }
    if (!h) return std::nullopt;
    ImageSource::Properties p;
    p.pixelWidth = h->width;
    p.pixelHeight = h->height;
    p.orientation = h->exifOrientation >= 1 && h->exifOrientation <= 8 ? h->exifOrientation : 1;
    p.hasAlpha = h->hasAlpha;
    return p;
}

// Up to `length` bytes from the start of the file; none when it cannot be read.
std::optional<fnd::Data> readHead(const std::string& path, std::size_t length) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    fnd::Data head(length);
    std::size_t got = 0;
    fnd::descriptors::readAllAt(fd, 0, head, got); // what was read before a failure is the head
    ::close(fd);
    head.resize(got);
    return head;
}

} // namespace

std::shared_ptr<ImageSource> ImageSource::fromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size <= 0) return nullptr;
    in.seekg(0);
    fnd::Data data(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(data.data()), size)) return nullptr;
    return fromData(std::move(data));
}

std::shared_ptr<ImageSource> ImageSource::fromData(fnd::Data data) {
    Type t = codec::sniff(data.data(), data.size());
    if (t == Type::Unknown) return nullptr;
    return std::shared_ptr<ImageSource>(new ImageSource(std::move(data), t));
}

std::optional<ImageSource::Properties> ImageSource::properties() const {
    return propertiesOf(type_, data_.data(), data_.size());
}

std::optional<std::pair<ImageSource::Properties, ImageSource::Type>>
ImageSource::propertiesAndTypeOfFile(const std::string& path) {
    const auto head = readHead(path, kHeaderReadBytes);
    if (!head || head->empty()) return std::nullopt;
    const Type type = codec::sniff(head->data(), head->size());
    if (type == Type::Unknown) return std::nullopt;
    std::optional<Properties> properties;
    // A JPEG's header walk stops at the frame header, so a head holding it answers as the whole
    // file would. Other formats may keep what they need anywhere: those read the whole file.
    if (type == Type::JPEG) properties = propertiesOf(type, head->data(), head->size());
    if (!properties) {
        // A head shorter than asked for is the whole file.
        if (head->size() < kHeaderReadBytes)
            properties = propertiesOf(type, head->data(), head->size());
        else if (auto source = fromFile(path))
            properties = source->properties();
    }
    if (!properties) return std::nullopt;
    return std::pair(*properties, type);
}

std::optional<ImageSource::Properties> ImageSource::propertiesOfFile(const std::string& path) {
    auto found = propertiesAndTypeOfFile(path);
    if (!found) return std::nullopt;
    return found->first;
}

std::optional<ImageSource::Properties> ImageSource::propertiesOfCompleteFile(const std::string& path) {
    auto found = propertiesAndTypeOfFile(path);
    if (!found) return std::nullopt;
    if (found->second != Type::JPEG) return found->first;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const bool complete = codec::jpegCompleteFile(fd);
    ::close(fd);
    if (!complete) return std::nullopt;
    return found->first;
}

bool ImageSource::isComplete() const {
    if (type_ == Type::JPEG) return codec::jpegComplete(data_.data(), data_.size());
    return true;
}

std::size_t ImageSource::count() const {
    if (type_ != Type::GIF) return 1;
    return std::max<std::size_t>(1, frames().size());
}

std::shared_ptr<Bitmap> ImageSource::bitmap(std::size_t index) const {
    const std::uint8_t* d = data_.data();
    std::size_t n = data_.size();
    switch (type_) {
    case Type::JPEG:
        return index == 0 ? codec::jpegDecode(d, n) : nullptr;
    case Type::PNG:
        return index == 0 ? codec::pngDecode(d, n) : nullptr;
    case Type::TIFF:
        return index == 0 ? codec::tiffDecode(d, n) : nullptr;
    case Type::BMP:
        return index == 0 ? codec::bmpDecode(d, n) : nullptr;
    case Type::JPEG2000:
        return index == 0 ? codec::jp2Decode(d, n) : nullptr;
    case Type::GIF: {
        auto all = codec::gifDecode(d, n, index + 1);
        return index < all.size() ? all[index].bitmap : nullptr;
    }
    case Type::Unknown:
        break;
    }
    return nullptr;
}

std::vector<codec::Frame> ImageSource::frames() const {
    if (type_ == Type::GIF) return codec::gifDecode(data_.data(), data_.size());
    auto bm = bitmap();
    if (!bm) return {};
    return {{bm, 0}};
}

std::shared_ptr<Bitmap> ImageSource::thumbnail(const ThumbnailOptions& options) const {
    auto props = properties();
    if (!props) return nullptr;
    const int W = props->pixelWidth, H = props->pixelHeight;
    const int longSide = std::max(W, H);
    const int target = options.maxPixelSize > 0 ? std::min(options.maxPixelSize, longSide) : longSide;

    std::shared_ptr<Bitmap> bm;
    if (type_ == Type::JPEG) {
        bm = codec::jpegDecode(data_.data(), data_.size(), target);
    } else if (type_ == Type::JPEG2000) {
        int reduce = 0; // drop whole resolution levels while the result still reaches the target
        while (reduce < 5 && (longSide >> (reduce + 1)) >= target)
            ++reduce;
        bm = codec::jp2Decode(data_.data(), data_.size(), reduce);
        if (!bm && reduce > 0) bm = codec::jp2Decode(data_.data(), data_.size(), 0);
    } else if (type_ == Type::PNG && longSide > target) {
        bm = codec::pngDecodeReduced(data_.data(), data_.size(), target);
        // An interlaced file is read whole, as long as that stays a sensible size.
        if (!bm && std::size_t(W) * std::size_t(H) <= kWholeDecodeLimit) bm = bitmap();
    } else {
        bm = bitmap();
    }
    if (!bm) return nullptr;
    if (std::max(bm->width(), bm->height()) > target) {
        // Sides from the original size, so the result does not depend on the DCT scale chosen.
        int w = std::max(1, int(std::lround(double(W) * target / longSide)));
        int h = std::max(1, int(std::lround(double(H) * target / longSide)));
        bm = bm->scaled(w, h);
        if (!bm) return nullptr;
    }
    if (options.transformByOrientation && props->orientation != 1)
        bm = uprightBitmap(*bm, Image::orientationFromExif(props->orientation));
    return bm;
}

Image::Ptr ImageSource::image(double scale) const {
    auto props = properties();
    if (!props) return nullptr;
    if (type_ == Type::GIF) {
        auto all = frames();
        if (all.empty()) return nullptr;
        if (all.size() == 1) return Image::make(all[0].bitmap, scale);
        std::vector<Image::Ptr> images;
        std::vector<double> delays;
        for (auto& f : all) {
            images.push_back(Image::make(f.bitmap, scale));
            delays.push_back(f.delay);
        }
        return Image::animated(std::move(images), std::move(delays));
    }
    return Image::make(bitmap(), scale, Image::orientationFromExif(props->orientation));
}

} // namespace gfx
