#pragma once
// The photo library of the device, standing in for the phone's: a folder (by default the
// sandbox's PhotoLibrary folder) whose subfolders are the albums, each holding picture files.
// A missing folder is an empty library; a folder this process may not read is a library the
// user has refused access to.
//
// Any thread; each call reads the folder afresh.

#include "Platform/Services/PhotoLibraryGroup.h"

#include <memory>
#include <string>
#include <vector>

namespace svc {

enum class PhotoLibraryAuthorization { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

class PhotoLibrary {
public:
    PhotoLibrary();
    explicit PhotoLibrary(std::string rootPath);

    const std::string& rootPath() const { return rootPath_; }
    PhotoLibraryAuthorization authorizationStatus() const;
    // The albums by name (numeric, case-insensitive order), hidden folders left out; empty when
    // access is denied.
    std::vector<std::shared_ptr<PhotoLibraryGroup>> groups() const;
    // Whether a file name has a picture format's extension.
    static bool isPictureFileName(const std::string& name);

private:
    std::string rootPath_;
};

} // namespace svc
