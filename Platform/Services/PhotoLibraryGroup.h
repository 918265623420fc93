#pragma once
// An album of the photo library: one folder below the library's root. Its pictures are the files
// directly inside it that hold a picture format by their extension, oldest first (ties by name).
// Listed when made; list() again after the folder changes.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Services/PhotoLibraryAsset.h"

#include <memory>
#include <string>
#include <vector>

namespace svc {

class PhotoLibraryGroup : public fnd::Object {
    FND_OBJECT()
public:
    // Kinds of album, as the platform numbers them. The folder "Camera Roll" holds the saved
    // photos and "Photo Stream" the shared stream; every other folder is an album.
    static constexpr unsigned kTypeAlbum = 2;
    static constexpr unsigned kTypeSavedPhotos = 16;
    static constexpr unsigned kTypePhotoStream = 32;

    explicit PhotoLibraryGroup(std::string path);

    const std::string& path() const { return path_; }
    // The folder's name.
    std::string name() const;
    unsigned type() const;
    const std::vector<std::shared_ptr<PhotoLibraryAsset>>& assets() const { return assets_; }
    std::size_t numberOfAssets() const { return assets_.size(); }
    // The newest picture's thumbnail; null for an empty album.
    gfx::Image::Ptr posterImage() const;

    void list();

private:
    std::string path_;
    std::vector<std::shared_ptr<PhotoLibraryAsset>> assets_;
};

} // namespace svc
