#include "Platform/Services/PhotoLibrary.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>
#include <array>
#include <unistd.h>

namespace svc {

PhotoLibrary::PhotoLibrary() : PhotoLibrary(fnd::Sandbox::photoLibraryDirectory()) {}

PhotoLibrary::PhotoLibrary(std::string rootPath) : rootPath_(std::move(rootPath)) {}

PhotoLibraryAuthorization PhotoLibrary::authorizationStatus() const {
    bool isDirectory = false;
    if (!fnd::FileManager::fileExists(rootPath_, &isDirectory)) return PhotoLibraryAuthorization::Authorized;
    if (!isDirectory || ::access(rootPath_.c_str(), R_OK | X_OK) != 0) return PhotoLibraryAuthorization::Denied;
    return PhotoLibraryAuthorization::Authorized;
}

std::vector<std::shared_ptr<PhotoLibraryGroup>> PhotoLibrary::groups() const {
    std::vector<std::shared_ptr<PhotoLibraryGroup>> albums;
    if (authorizationStatus() != PhotoLibraryAuthorization::Authorized) return albums;
    auto entries = fnd::FileManager::contentsOfDirectoryWithTypes(rootPath_);
    if (!entries) return albums;
    for (const fnd::DirectoryEntry& entry : *entries) {
        if (entry.name.starts_with(".")) continue;
        const std::string path = rootPath_ + "/" + entry.name;
        if (!fnd::FileManager::isDirectory(path)) continue;
        albums.push_back(std::make_shared<PhotoLibraryGroup>(path));
    }
    std::sort(albums.begin(), albums.end(), [](const auto& a, const auto& b) {
        return fnd::text::localizedStandardCompare(a->name(), b->name()) == fnd::text::Ordering::Ascending;
    });
    return albums;
}

bool PhotoLibrary::isPictureFileName(const std::string& name) {
    static constexpr std::array<std::string_view, 8> extensions{"png", "jpg", "jpeg", "gif",
                                                                 "bmp", "tif", "tiff", "jp2"};
    std::string extension = fnd::text::pathExtension(name);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

} // namespace svc
