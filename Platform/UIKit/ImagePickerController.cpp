#include "Platform/UIKit/ImagePickerController.h"

#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/UIKit/Look.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace ui {

FND_DEFINE_CLASS(ImagePickerController, "UIImagePickerController", ViewController, c) { c.factory(); }

namespace {

std::mutex& configLock() {
    static std::mutex lock;
    return lock;
}
struct CameraConfig {
    bool set = false;
    std::optional<std::string> path;
};
CameraConfig& config() {
    static auto* c = new CameraConfig;
    return *c;
}

bool isPictureExtension(std::string ext) {
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    static const char* kPictures[] = {"jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff", "webp"};
    return std::any_of(std::begin(kPictures), std::end(kPictures), [&](const char* p) { return ext == p; });
}

// A copy of the clip under a name no other capture uses, created exclusively so that two captures
// never write the same file.
std::optional<std::string> copyToUniqueTemporary(const std::string& source) {
    std::string dir = fnd::Sandbox::tmpDirectory();
    if (dir.empty() || !fnd::FileManager::createDirectory(dir, true)) return std::nullopt;
    std::string ext = fnd::text::pathExtension(source);
    std::string pattern = dir + "/capture-XXXXXX" + (ext.empty() ? "" : "." + ext);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int suffix = ext.empty() ? 0 : int(ext.size() + 1);
    const int fd = ::mkstemps(name.data(), suffix);
    if (fd < 0) return std::nullopt;
    const std::string path(name.data());
    auto data = fnd::FileManager::contentsAtPath(source);
    bool ok = data.has_value();
    if (ok) {
        const auto* bytes = data->data();
        std::size_t left = data->size();
        while (ok && left > 0) {
            const auto n = ::write(fd, bytes, left);
            if (n <= 0) ok = false;
            else {
                bytes += n;
                left -= std::size_t(n);
            }
        }
    }
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(path.c_str());
        return std::nullopt;
    }
    return path;
}

} // namespace

ImagePickerController::ImagePickerController() = default;

void ImagePickerController::setCameraCapture(std::optional<std::string> path) {
    std::lock_guard lock(configLock());
    config().set = true;
    config().path = std::move(path);
}

std::optional<std::string> ImagePickerController::cameraCapture() {
    std::lock_guard lock(configLock());
    if (config().set) return config().path;
    if (auto named = fnd::environment::get("TAMBLOR_CAMERA"); named && !named->empty()) return named;
    return std::nullopt;
}

void ImagePickerController::resetForTesting() {
    std::lock_guard lock(configLock());
    config() = {};
}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerControllerSourceType type) {
    if (type != ImagePickerControllerSourceType::Camera) return false;
    auto path = cameraCapture();
    bool isDirectory = false;
    return path && fnd::FileManager::fileExists(*path, &isDirectory) && !isDirectory;
}

void ImagePickerController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::black());
}

bool ImagePickerController::takePicture() {
    if (sourceType_ != ImagePickerControllerSourceType::Camera || !isSourceTypeAvailable(sourceType_)) return false;
    const auto source = *cameraCapture();
    ImagePickerResult result;
    const bool wantsImages = std::find(mediaTypes_.begin(), mediaTypes_.end(), kUTTypeImage) != mediaTypes_.end();
    const bool wantsMovies = std::find(mediaTypes_.begin(), mediaTypes_.end(), kUTTypeMovie) != mediaTypes_.end();
    if (isPictureExtension(fnd::text::pathExtension(source))) {
        if (!wantsImages) return false;
        result.mediaType = kUTTypeImage;
        result.originalImage = gfx::Image::fromFile(source);
        if (!result.originalImage) return false;
    } else {
        if (!wantsMovies) return false;
        auto copy = copyToUniqueTemporary(source);
        if (!copy) return false;
        result.mediaType = kUTTypeMovie;
        result.mediaURL = fnd::URL::fileURLWithPath(*copy, false);
    }
    auto keep = sharedSelf<ImagePickerController>();
    if (auto d = delegate()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, result);
    return true;
}

void ImagePickerController::cancel() {
    auto keep = sharedSelf<ImagePickerController>();
    if (auto d = delegate()) d->imagePickerControllerDidCancel(*this);
}

} // namespace ui
