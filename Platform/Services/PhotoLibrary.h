#pragma once
// The photo library of the device, standing in for the phone's: a folder (by default the
// sandbox's PhotoLibrary folder) whose subfolders are the albums, each holding picture and video
// files. "Camera Roll" is the saved-photos album (type 16) and "Photo Stream" the stream (32). A
// missing folder is an empty library; a folder this process may not read is a library the user
// has refused access to, which the enumeration answers with kErrorAccessDenied.
//
// Writes to the saved-photos album take a free name there and report the system's error (a full
// device answers ENOSPC); their completion comes later on the main queue, as the platform's does.
//
// Any thread; each call reads the folder afresh.

#include "Platform/Graphics/Image.h"
#include "Platform/Services/PhotoLibraryGroup.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace svc {

enum class PhotoLibraryAuthorization { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

class PhotoLibrary {
public:
    // The platform's code for a library the user has refused access to.
    static constexpr int kErrorAccessDenied = -3311;
    // The written asset's address (empty on failure) and 0 or the errno of the failure.
    using WriteCompletion = std::function<void(const std::string& assetURL, int errorCode)>;

    PhotoLibrary();
    explicit PhotoLibrary(std::string rootPath);

    const std::string& rootPath() const { return rootPath_; }
    PhotoLibraryAuthorization authorizationStatus() const;
    // The albums by name (numeric, case-insensitive order), hidden folders left out; empty when
    // access is denied.
    std::vector<std::shared_ptr<PhotoLibraryGroup>> groups() const;
    // The same, with 0 or kErrorAccessDenied in `errorCode`.
    std::vector<std::shared_ptr<PhotoLibraryGroup>> groups(int* errorCode) const;
    // Whether a file name has a picture format's (a video format's) extension.
    static bool isPictureFileName(const std::string& name);
    static bool isVideoFileName(const std::string& name);

    // Saves a picture as a JPEG in the saved-photos album, upright by `orientation`.
    void writeImageToSavedPhotosAlbum(const gfx::Image::Ptr& image, gfx::Image::Orientation orientation,
                                      WriteCompletion completion) const;
    // Saves a copy of a video file in the saved-photos album; a file the album cannot take (not a
    // video by its extension) fails with EINVAL.
    void writeVideoAtPathToSavedPhotosAlbum(const std::string& path, WriteCompletion completion) const;

private:
    std::string savedPhotosPath() const;
    // Writes `produce`'s bytes under a free "IMG_nnnn.<extension>"; the relative address or the errno.
    std::pair<std::string, int> writeToSavedPhotos(const std::string& extension,
                                                   const std::function<bool(class SavedPhotoWriter&)>& produce) const;

    std::string rootPath_;
};

} // namespace svc
