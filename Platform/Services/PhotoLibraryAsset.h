#pragma once
// One asset of the photo library: a picture or video file inside an album folder. Its date is the
// moment the picture was taken as its EXIF block tells, else the file's modification time. Its
// thumbnail is a square cut from the middle of the picture (a video's first frame), 75 points at
// scale 2, decoded no larger than needed and kept in a cache shared by every asset of the process
// (bounded by the memory its pixels take), so listing an album again is cheap.
//
// Any thread: an asset holds only its path and the facts read when its album was listed.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Services/PhotoLibraryRepresentation.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace svc {

enum class AssetType { Unknown = 0, Photo = 1, Video = 2 };

class PhotoLibraryAsset : public fnd::Object {
    FND_OBJECT()
public:
    static constexpr double kThumbnailSide = 75;

    // A picture at `path` with its date; `relativePath` defaults to the file's name.
    PhotoLibraryAsset(std::string path, fnd::Date date, AssetType type = AssetType::Photo,
                      std::string relativePath = {});
    // The asset of a file by its extension and contents' date; null for a file that is neither a
    // picture nor a video by its extension.
    static std::shared_ptr<PhotoLibraryAsset> atPath(const std::string& path, const std::string& libraryRoot);

    const std::string& path() const { return path_; }
    std::string fileName() const;
    fnd::Date date() const { return date_; }
    AssetType type() const { return type_; }
    bool isVideo() const { return type_ == AssetType::Video; }
    // A video's length in seconds; none for pictures and unreadable videos.
    std::optional<double> duration() const;
    // Pixel size from the file's header; none for a file that is not a readable picture.
    std::optional<fnd::Size> pixelSize() const;

    // Null when the file cannot be decoded.
    gfx::Image::Ptr thumbnail() const;
    // Makes the thumbnails of these assets side by side (on the global queue and the calling
    // thread) and returns when every one is in the cache: a screen of them is ready when the
    // slowest is, not after all of them one by one.
    static void prepareThumbnails(const std::vector<std::shared_ptr<const PhotoLibraryAsset>>& assets);
    gfx::Image::Ptr fullScreenImage() const;
    gfx::Image::Ptr fullResolutionImage() const;
    std::optional<fnd::Data> data() const;
    std::shared_ptr<PhotoLibraryRepresentation> defaultRepresentation() const;

    // The moment a JPEG's EXIF block says it was taken (DateTimeOriginal, else DateTime), read as
    // local time; none without one.
    static std::optional<fnd::Date> exifDate(const std::string& path);
    static void clearThumbnailCacheForTesting();

private:
    std::string path_;
    fnd::Date date_;
    AssetType type_ = AssetType::Photo;
    std::string relativePath_;
};

} // namespace svc
