#include "Platform/Services/PhotoLibraryRepresentation.h"

#include "Platform/Foundation/Descriptors.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Graphics/ImageSource.h"
#include "Platform/Media/AssetImageGenerator.h"
#include "Platform/Media/URLAsset.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace svc {

namespace {

constexpr double kPhotoLibraryRepresentationScale = 2;
// The longer side of the taller frame, 1024 points, at scale 2.
constexpr int kFullScreenPixels = 2048;

gfx::Image::Ptr fittedPicture(const std::string& path) {
    auto source = gfx::ImageSource::fromFile(path);
    if (!source) return nullptr;
    auto bitmap = source->thumbnail({.maxPixelSize = kFullScreenPixels, .transformByOrientation = true});
    return bitmap ? gfx::Image::make(bitmap, kPhotoLibraryRepresentationScale) : nullptr;
}

} // namespace

PhotoLibraryRepresentation::PhotoLibraryRepresentation(std::string path, std::string relativePath, bool isVideo)
    : path_(std::move(path)), relativePath_(std::move(relativePath)), isVideo_(isVideo) {}

PhotoLibraryRepresentation::~PhotoLibraryRepresentation() {
    if (fd_ >= 0) ::close(fd_);
}

std::string PhotoLibraryRepresentation::editPathForPhoto(const std::string& path) {
    return fnd::text::stringByDeletingLastPathComponent(path) + "/." + fnd::text::lastPathComponent(path) +
           ".edit.jpg";
}

std::uint64_t PhotoLibraryRepresentation::size() const {
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

std::string PhotoLibraryRepresentation::filename() const { return fnd::text::lastPathComponent(path_); }

std::string PhotoLibraryRepresentation::url() const { return "assets-library://asset/" + relativePath_; }

fnd::Dictionary PhotoLibraryRepresentation::metadata() const {
    fnd::Dictionary metadata;
    if (isVideo_) {
        const av::Time duration = av::URLAsset::make(fnd::URL::fileURLWithPath(path_))->duration();
        if (duration.isValid()) metadata["Duration"] = duration.seconds();
        return metadata;
    }
    if (auto properties = gfx::ImageSource::propertiesOfFile(path_)) {
        metadata["PixelWidth"] = properties->pixelWidth;
        metadata["PixelHeight"] = properties->pixelHeight;
        metadata["Orientation"] = properties->orientation;
    }
    if (fnd::FileManager::fileExists(editPathForPhoto(path_))) metadata[kAdjustmentKey] = "edited";
    return metadata;
}

gfx::Image::Ptr PhotoLibraryRepresentation::fullScreenImage() const {
    if (isVideo_) {
        auto generator = av::AssetImageGenerator::make(av::URLAsset::make(fnd::URL::fileURLWithPath(path_)));
        generator->setAppliesPreferredTrackTransform(true);
        generator->setMaximumSize({kFullScreenPixels, kFullScreenPixels});
        auto frame = generator->copyCGImageAtTime(av::Time::make(0, 600));
        return frame ? gfx::Image::make(frame, kPhotoLibraryRepresentationScale) : nullptr;
    }
    const std::string edit = editPathForPhoto(path_);
    if (fnd::FileManager::fileExists(edit))
        if (auto image = fittedPicture(edit)) return image;
    return fittedPicture(path_);
}

gfx::Image::Ptr PhotoLibraryRepresentation::fullResolutionImage() const {
    if (isVideo_) return nullptr;
    auto source = gfx::ImageSource::fromFile(path_);
    auto bitmap = source ? source->bitmap() : nullptr;
    return bitmap ? gfx::Image::make(bitmap, 1, orientation()) : nullptr;
}

gfx::Image::Orientation PhotoLibraryRepresentation::orientation() const {
    if (isVideo_) return gfx::Image::Orientation::Up;
    const auto properties = gfx::ImageSource::propertiesOfFile(path_);
    return gfx::Image::orientationFromExif(properties ? properties->orientation : 1);
}

bool PhotoLibraryRepresentation::openLocked(int* errorCode) const {
    if (fd_ >= 0) return true;
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ >= 0) return true;
    if (errorCode) *errorCode = errno;
    return false;
}

std::size_t PhotoLibraryRepresentation::getBytes(std::uint8_t* buffer, std::uint64_t offset, std::size_t length,
                                                 int* errorCode) const {
    std::lock_guard lock(lock_);
    if (!openLocked(errorCode)) return 0;
    std::size_t done = 0;
    if (const int code = fnd::descriptors::readAllAt(fd_, offset, {buffer, length}, done)) {
        if (errorCode) *errorCode = code;
        return 0;
    }
    return done;
}

fnd::FileHandle::Transfer PhotoLibraryRepresentation::copyBytes(fnd::FileHandle& file, std::uint64_t offset,
                                                               std::size_t length, fnd::FileError* writeError) const {
    std::lock_guard lock(lock_);
    fnd::FileHandle::Transfer transfer;
    if (!openLocked(&transfer.readError)) return transfer;
    return file.appendFromFile(fd_, offset, length, writeError);
}

} // namespace svc
