#include "Classes/Model/QNAccountImage.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace {

std::mutex bundleLock;
std::shared_ptr<fnd::Bundle> avatarBundle;
bool bundleOpened = false;

} // namespace

std::shared_ptr<fnd::Bundle> QNAccountImage::imageBundle() {
    std::lock_guard guard(bundleLock);
    if (!bundleOpened) {
        bundleOpened = true;
        if (auto path = fnd::Bundle::mainBundle()->pathForResource("login-images", "bundle"))
            avatarBundle = fnd::Bundle::bundleWithPath(*path);
    }
    return avatarBundle;
}

void QNAccountImage::resetForTesting() {
    std::lock_guard guard(bundleLock);
    bundleOpened = false;
    avatarBundle.reset();
}

std::vector<std::shared_ptr<QNAccountImage>> QNAccountImage::allImages() {
    std::vector<std::shared_ptr<QNAccountImage>> images;
    auto bundle = imageBundle();
    if (!bundle) return images;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(bundle->resourcePath(), ec)) {
        const std::string name = entry.path().filename().string();
        if (fnd::text::pathExtension(name) != "jpg" || !fnd::text::hasPrefix(name, "login-")) continue;
        if (fnd::text::hasSuffix(name, "@2x.jpg") || fnd::text::hasSuffix(name, "thumb.jpg")) continue;
        names.push_back(name);
    }
    // Listing order differs between file systems; a sorted list keeps the choice stable.
    std::sort(names.begin(), names.end());
    for (auto& name : names)
        images.push_back(std::make_shared<QNAccountImage>(std::move(name)));
    return images;
}

gfx::Image::Ptr QNAccountImage::image() const {
    auto bundle = imageBundle();
    if (!bundle || filename_.empty()) return nullptr;
    const std::string base = fnd::text::stringByDeletingPathExtension(filename_);
    const std::string extension = fnd::text::pathExtension(filename_);
    if (auto path = bundle->pathForResource(base, extension))
        if (auto picture = gfx::Image::fromFile(*path)) return picture;
    if (auto path = bundle->pathForResource(filename_, "jpg")) return gfx::Image::fromFile(*path);
    return nullptr;
}
