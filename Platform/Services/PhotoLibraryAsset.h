#pragma once
// One picture of the photo library: a picture file inside an album folder. Its date is the
// file's creation date (fnd::FileManager's reading of it); its thumbnail is a square cut from the
// middle of the picture, 75 points at scale 2; its full-screen picture fits the screen's longer side
// at scale 2. Pictures are decoded on each call, never kept.
//
// Any thread: an asset holds only its path and the facts read when its album was listed.

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Image.h"

#include <memory>
#include <optional>
#include <string>

namespace svc {

class PhotoLibraryAsset : public fnd::Object {
    FND_OBJECT()
public:
    static constexpr double kThumbnailSide = 75;

    PhotoLibraryAsset(std::string path, fnd::Date date);

    const std::string& path() const { return path_; }
    std::string fileName() const;
    fnd::Date date() const { return date_; }
    // Pixel size from the file's header; none for a file that is not a readable picture.
    std::optional<fnd::Size> pixelSize() const;

    // Null when the file cannot be decoded.
    gfx::Image::Ptr thumbnail() const;
    gfx::Image::Ptr fullScreenImage() const;
    gfx::Image::Ptr fullResolutionImage() const;
    std::optional<fnd::Data> data() const;

private:
    std::string path_;
    fnd::Date date_;
};

} // namespace svc
