#include "Platform/Services/PhotoLibraryGroup.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"

#include <algorithm>

FND_DEFINE_CLASS(svc::PhotoLibraryGroup, "ALAssetsGroup", fnd::Object, c) {}

namespace svc {

PhotoLibraryGroup::PhotoLibraryGroup(std::string path, std::string libraryRoot)
    : path_(std::move(path)), libraryRoot_(std::move(libraryRoot)) {
    if (libraryRoot_.empty()) libraryRoot_ = fnd::text::stringByDeletingLastPathComponent(path_);
    list();
}

std::string PhotoLibraryGroup::name() const { return fnd::text::lastPathComponent(path_); }

unsigned PhotoLibraryGroup::type() const {
    const std::string folder = name();
    if (folder == kSavedPhotosFolder) return kTypeSavedPhotos;
    if (folder == kPhotoStreamFolder) return kTypePhotoStream;
    return kTypeAlbum;
}

void PhotoLibraryGroup::setAssetsFilter(AssetsFilter filter) {
    filter_ = filter;
    applyFilter();
}

void PhotoLibraryGroup::list() {
    assets_.clear();
    auto entries = fnd::FileManager::contentsOfDirectoryWithTypes(path_);
    if (entries) {
        for (const fnd::DirectoryEntry& entry : *entries) {
            if (entry.name.starts_with(".")) continue;
            if (auto asset = PhotoLibraryAsset::atPath(path_ + "/" + entry.name, libraryRoot_))
                assets_.push_back(std::move(asset));
        }
    }
    std::stable_sort(assets_.begin(), assets_.end(), [](const auto& a, const auto& b) {
        if (a->date().secondsSinceReference != b->date().secondsSinceReference)
            return a->date().secondsSinceReference < b->date().secondsSinceReference;
        return a->fileName() < b->fileName();
    });
    applyFilter();
}

void PhotoLibraryGroup::applyFilter() {
    filtered_.clear();
    for (const auto& asset : assets_) {
        if (filter_ == AssetsFilter::Photos && asset->type() != AssetType::Photo) continue;
        if (filter_ == AssetsFilter::Videos && asset->type() != AssetType::Video) continue;
        filtered_.push_back(asset);
    }
}

gfx::Image::Ptr PhotoLibraryGroup::posterImage() const {
    return filtered_.empty() ? nullptr : filtered_.back()->thumbnail();
}

} // namespace svc
