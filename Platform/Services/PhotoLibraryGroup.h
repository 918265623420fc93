#pragma once
// An album of the photo library: one folder below the library's root. Its assets are the files
// directly inside it that hold a picture or video format by their extension, oldest first (ties
// by name). A filter narrows the album to its photos or its videos, as the platform's filters do.
// Listed when made; list() again after the folder changes.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Services/PhotoLibraryAsset.h"

#include <memory>
#include <string>
#include <vector>

namespace svc {

enum class AssetsFilter { All, Photos, Videos };

class PhotoLibraryGroup : public fnd::Object {
    FND_OBJECT()
public:
    // Kinds of album, as the platform numbers them. The folder "Camera Roll" holds the saved
    // photos and "Photo Stream" the shared stream; every other folder is an album.
    static constexpr unsigned kTypeAlbum = 2;
    static constexpr unsigned kTypeSavedPhotos = 16;
    static constexpr unsigned kTypePhotoStream = 32;
    static constexpr const char* kSavedPhotosFolder = "Camera Roll";
    static constexpr const char* kPhotoStreamFolder = "Photo Stream";

    explicit PhotoLibraryGroup(std::string path, std::string libraryRoot = {});

    const std::string& path() const { return path_; }
    // The folder's name.
    std::string name() const;
    unsigned type() const;
    AssetsFilter assetsFilter() const { return filter_; }
    void setAssetsFilter(AssetsFilter filter);
    // The assets that pass the filter.
    const std::vector<std::shared_ptr<PhotoLibraryAsset>>& assets() const { return filtered_; }
    std::size_t numberOfAssets() const { return filtered_.size(); }
    // The newest asset's thumbnail under the filter; null for an empty album.
    gfx::Image::Ptr posterImage() const;

    void list();

private:
    void applyFilter();

    std::string path_;
    std::string libraryRoot_;
    AssetsFilter filter_ = AssetsFilter::All;
    std::vector<std::shared_ptr<PhotoLibraryAsset>> assets_;
    std::vector<std::shared_ptr<PhotoLibraryAsset>> filtered_;
};

} // namespace svc
