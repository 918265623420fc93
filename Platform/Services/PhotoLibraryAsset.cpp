#include "Platform/Services/PhotoLibraryAsset.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Graphics/ImageSource.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(svc::PhotoLibraryAsset, "ALAsset", fnd::Object, c) {}

namespace svc {

namespace {

constexpr double kScale = 2;
// The longer side of the taller frame, 1024 points, at scale 2.
constexpr int kFullScreenPixels = 2048;

} // namespace

PhotoLibraryAsset::PhotoLibraryAsset(std::string path, fnd::Date date) : path_(std::move(path)), date_(date) {}

std::string PhotoLibraryAsset::fileName() const { return fnd::text::lastPathComponent(path_); }

std::optional<fnd::Size> PhotoLibraryAsset::pixelSize() const {
    auto source = gfx::ImageSource::fromFile(path_);
    auto properties = source ? source->properties() : std::nullopt;
    if (!properties) return std::nullopt;
    const bool swap = properties->orientation >= 5 && properties->orientation <= 8;
    const double w = properties->pixelWidth, h = properties->pixelHeight;
    return swap ? fnd::Size{h, w} : fnd::Size{w, h};
}

gfx::Image::Ptr PhotoLibraryAsset::thumbnail() const {
    auto source = gfx::ImageSource::fromFile(path_);
    if (!source) return nullptr;
    const int side = static_cast<int>(kThumbnailSide * kScale);
    // Decode near the size needed, then cut the middle square of the upright picture.
    auto properties = source->properties();
    if (!properties || properties->pixelWidth <= 0 || properties->pixelHeight <= 0) return nullptr;
    const double shorter = std::min(properties->pixelWidth, properties->pixelHeight);
    const double longer = std::max(properties->pixelWidth, properties->pixelHeight);
    const int maxPixelSize = std::max(side, static_cast<int>(std::ceil(longer * side / shorter)));
    auto bitmap = source->thumbnail({.maxPixelSize = maxPixelSize, .transformByOrientation = true});
    if (!bitmap || bitmap->width() <= 0 || bitmap->height() <= 0) return nullptr;
    const int cut = std::min(bitmap->width(), bitmap->height());
    auto square = bitmap->cropped((bitmap->width() - cut) / 2, (bitmap->height() - cut) / 2, cut, cut);
    if (!square) return nullptr;
    if (cut != side) square = square->scaled(side, side);
    return square ? gfx::Image::make(square, kScale) : nullptr;
}

gfx::Image::Ptr PhotoLibraryAsset::fullScreenImage() const {
    auto source = gfx::ImageSource::fromFile(path_);
    if (!source) return nullptr;
    auto bitmap = source->thumbnail({.maxPixelSize = kFullScreenPixels, .transformByOrientation = true});
    return bitmap ? gfx::Image::make(bitmap, kScale) : nullptr;
}

gfx::Image::Ptr PhotoLibraryAsset::fullResolutionImage() const {
    auto source = gfx::ImageSource::fromFile(path_);
    return source ? source->image(1) : nullptr;
}

std::optional<fnd::Data> PhotoLibraryAsset::data() const { return fnd::FileManager::contentsAtPath(path_); }

} // namespace svc
