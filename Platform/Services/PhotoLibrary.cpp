#include "Platform/Services/PhotoLibrary.h"

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileHandle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/Codecs.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace svc {

// Streams one new file of the saved-photos album; a failed write keeps its errno.
class SavedPhotoWriter {
public:
    explicit SavedPhotoWriter(fnd::FileHandle& handle) : handle_(handle) {}
    bool write(std::span<const std::uint8_t> bytes) {
        fnd::FileError error;
        if (handle_.writeData(bytes, &error)) return true;
        errorCode_ = error.code;
        return false;
    }
    int errorCode() const { return errorCode_; }
    void fail(int code) { errorCode_ = code; }

private:
    fnd::FileHandle& handle_;
    int errorCode_ = 0;
};

namespace {

std::string lowercaseExtension(const std::string& name) {
    return fnd::text::lowercaseString(fnd::text::pathExtension(name));
}

void complete(const PhotoLibrary::WriteCompletion& completion, std::string url, int errorCode) {
    if (!completion) return;
    fnd::DispatchQueue::main()->async([completion, url = std::move(url), errorCode] { completion(url, errorCode); });
}

} // namespace

PhotoLibrary::PhotoLibrary() : PhotoLibrary(fnd::Sandbox::photoLibraryDirectory()) {}

PhotoLibrary::PhotoLibrary(std::string rootPath) : rootPath_(std::move(rootPath)) {}

PhotoLibraryAuthorization PhotoLibrary::authorizationStatus() const {
    bool isDirectory = false;
    if (!fnd::FileManager::fileExists(rootPath_, &isDirectory)) return PhotoLibraryAuthorization::Authorized;
    if (!isDirectory || ::access(rootPath_.c_str(), R_OK | X_OK) != 0) return PhotoLibraryAuthorization::Denied;
    return PhotoLibraryAuthorization::Authorized;
}

std::vector<std::shared_ptr<PhotoLibraryGroup>> PhotoLibrary::groups() const { return groups(nullptr); }

std::vector<std::shared_ptr<PhotoLibraryGroup>> PhotoLibrary::groups(int* errorCode) const {
    if (errorCode) *errorCode = 0;
    std::vector<std::shared_ptr<PhotoLibraryGroup>> albums;
    if (authorizationStatus() != PhotoLibraryAuthorization::Authorized) {
        if (errorCode) *errorCode = kErrorAccessDenied;
        return albums;
    }
    auto entries = fnd::FileManager::contentsOfDirectoryWithTypes(rootPath_);
    if (!entries) return albums;
    for (const fnd::DirectoryEntry& entry : *entries) {
        if (entry.name.starts_with(".")) continue;
        const std::string path = rootPath_ + "/" + entry.name;
        if (!fnd::FileManager::isDirectory(path)) continue;
        albums.push_back(std::make_shared<PhotoLibraryGroup>(path, rootPath_));
    }
    std::sort(albums.begin(), albums.end(), [](const auto& a, const auto& b) {
        return fnd::text::localizedStandardCompare(a->name(), b->name()) == fnd::text::Ordering::Ascending;
    });
    return albums;
}

bool PhotoLibrary::isPictureFileName(const std::string& name) {
    static constexpr std::array<std::string_view, 8> extensions{"png", "jpg", "jpeg", "gif",
                                                                 "bmp", "tif", "tiff", "jp2"};
    return std::find(extensions.begin(), extensions.end(), lowercaseExtension(name)) != extensions.end();
}

bool PhotoLibrary::isVideoFileName(const std::string& name) {
    static constexpr std::array<std::string_view, 7> extensions{"mov", "mp4", "m4v", "3gp", "avi", "mkv", "mpg"};
    return std::find(extensions.begin(), extensions.end(), lowercaseExtension(name)) != extensions.end();
}

std::string PhotoLibrary::savedPhotosPath() const { return rootPath_ + "/" + PhotoLibraryGroup::kSavedPhotosFolder; }

std::pair<std::string, int> PhotoLibrary::writeToSavedPhotos(
    const std::string& extension, const std::function<bool(SavedPhotoWriter&)>& produce) const {
    if (authorizationStatus() != PhotoLibraryAuthorization::Authorized) return {{}, EACCES};
    const std::string folder = savedPhotosPath();
    fnd::FileError error;
    if (!fnd::FileManager::createDirectory(folder, true, &error)) return {{}, error.code};
    // Photos and videos share the numbers, as on the device; O_EXCL claims the name, so two
    // writers never share one.
    std::set<std::string> taken;
    if (auto entries = fnd::FileManager::contentsOfDirectory(folder))
        for (const std::string& entry : *entries)
            taken.insert(fnd::text::lowercaseString(fnd::text::stringByDeletingPathExtension(entry)));
    std::string name;
    int fd = -1;
    for (int number = 1; fd < 0 && number < 1000000; ++number) {
        char stem[32];
        std::snprintf(stem, sizeof stem, "IMG_%04d", number);
        if (taken.contains(fnd::text::lowercaseString(stem))) continue;
        name = std::string(stem) + "." + extension;
        fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return {{}, errno};
    }
    if (fd < 0) return {{}, EEXIST};
    ::close(fd);
    const std::string path = folder + "/" + name;
    auto handle = fnd::FileHandle::forWritingAtPath(path, &error);
    if (!handle) {
        fnd::FileManager::removeItem(path);
        return {{}, error.code};
    }
    SavedPhotoWriter writer(*handle);
    bool written = produce(writer);
    if (written && !handle->synchronizeFile(&error)) {
        writer.fail(error.code);
        written = false;
    }
    handle->closeFile();
    if (!written) {
        // Nothing half-written stays in the album.
        fnd::FileManager::removeItem(path);
        return {{}, writer.errorCode() ? writer.errorCode() : EIO};
    }
    return {"assets-library://asset/" + std::string(PhotoLibraryGroup::kSavedPhotosFolder) + "/" + name, 0};
}

void PhotoLibrary::writeImageToSavedPhotosAlbum(const gfx::Image::Ptr& image, gfx::Image::Orientation orientation,
                                                WriteCompletion completion) const {
    if (!image || !image->bitmap()) {
        complete(completion, {}, EINVAL);
        return;
    }
    auto upright = gfx::uprightBitmap(*image->bitmap(), orientation);
    const fnd::Data jpeg = gfx::codec::jpegEncode(upright ? *upright : *image->bitmap(), 0.92);
    auto [url, code] = writeToSavedPhotos("jpg", [&jpeg](SavedPhotoWriter& writer) {
        return !jpeg.empty() && writer.write(jpeg);
    });
    complete(completion, std::move(url), code);
}

void PhotoLibrary::writeVideoAtPathToSavedPhotosAlbum(const std::string& path, WriteCompletion completion) const {
    if (!isVideoFileName(path)) {
        complete(completion, {}, EINVAL);
        return;
    }
    const int source = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        complete(completion, {}, errno);
        return;
    }
    auto [url, code] = writeToSavedPhotos(lowercaseExtension(path), [source](SavedPhotoWriter& writer) {
        std::vector<std::uint8_t> buffer(1 << 20);
        while (true) {
            const ssize_t n = ::read(source, buffer.data(), buffer.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                writer.fail(errno);
                return false;
            }
            if (n == 0) return true;
            if (!writer.write({buffer.data(), static_cast<std::size_t>(n)})) return false;
        }
    });
    ::close(source);
    complete(completion, std::move(url), code);
}

} // namespace svc
