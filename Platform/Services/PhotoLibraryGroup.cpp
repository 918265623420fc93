#include "Platform/Services/PhotoLibraryGroup.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Services/PhotoLibrary.h"

#include <algorithm>

FND_DEFINE_CLASS(svc::PhotoLibraryGroup, "ALAssetsGroup", fnd::Object, c) {}

namespace svc {

PhotoLibraryGroup::PhotoLibraryGroup(std::string path) : path_(std::move(path)) { list(); }

std::string PhotoLibraryGroup::name() const { return fnd::text::lastPathComponent(path_); }

unsigned PhotoLibraryGroup::type() const {
    const std::string folder = name();
    if (folder == "Camera Roll") return kTypeSavedPhotos;
    if (folder == "Photo Stream") return kTypePhotoStream;
    return kTypeAlbum;
}

void PhotoLibraryGroup::list() {
    assets_.clear();
    auto entries = fnd::FileManager::contentsOfDirectoryWithTypes(path_);
    if (!entries) return;
    for (const fnd::DirectoryEntry& entry : *entries) {
        if (entry.name.starts_with(".") || !PhotoLibrary::isPictureFileName(entry.name)) continue;
        const std::string path = path_ + "/" + entry.name;
        auto attributes = fnd::FileManager::attributesOfItem(path);
        if (!attributes || attributes->type != fnd::FileType::Regular) continue;
        assets_.push_back(std::make_shared<PhotoLibraryAsset>(path, attributes->creationDate));
    }
    std::stable_sort(assets_.begin(), assets_.end(), [](const auto& a, const auto& b) {
        if (a->date().secondsSinceReference != b->date().secondsSinceReference)
            return a->date().secondsSinceReference < b->date().secondsSinceReference;
        return a->fileName() < b->fileName();
    });
}

gfx::Image::Ptr PhotoLibraryGroup::posterImage() const {
    return assets_.empty() ? nullptr : assets_.back()->thumbnail();
}

} // namespace svc
