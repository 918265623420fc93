#pragma once
// The chooser's vault sources ("Local" and "iCloud"): the store's root folders, and folders opened
// from them, as grids with every editing, searching, sorting and toolbar function off. A tapped
// picture's thumbnail is the candidate.

#include "Classes/Import/ImageImportSourceViewController.h"

#include <cstdint>

class RootFoldersImportViewController;

class ImageImportSourceLibraryMediaViewController : public ImageImportSourceViewController {
    FND_OBJECT()
public:
    // `types`: the stores to list (2 the local library, 4 iCloud).
    static std::shared_ptr<ImageImportSourceLibraryMediaViewController> make(std::uint32_t types);
    ImageImportSourceLibraryMediaViewController() = default;

    std::shared_ptr<RootFoldersImportViewController> rootFolders() const;
    // Hands a vault item's thumbnail to the chooser.
    void pickThumbnailOf(const std::shared_ptr<class MediaFile>& file);
};
