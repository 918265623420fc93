#include "Classes/Import/ImageImportSourceLibraryMediaViewController.h"

#include "Classes/Import/RootFoldersImportViewController.h"
#include "Classes/Model/MediaFile.h"

FND_DEFINE_CLASS(ImageImportSourceLibraryMediaViewController, "ImageImportSourceLibraryMediaViewController",
                 ImageImportSourceViewController, c) {}

std::shared_ptr<ImageImportSourceLibraryMediaViewController>
ImageImportSourceLibraryMediaViewController::make(std::uint32_t types) {
    auto source = std::make_shared<ImageImportSourceLibraryMediaViewController>();
    auto roots = std::make_shared<RootFoldersImportViewController>();
    roots->setFileSystemTypes(types);
    roots->setImportSourceController(source);
    source->setRootViewController(roots);
    return source;
}

std::shared_ptr<RootFoldersImportViewController> ImageImportSourceLibraryMediaViewController::rootFolders() const {
    return std::static_pointer_cast<RootFoldersImportViewController>(rootViewController());
}

void ImageImportSourceLibraryMediaViewController::pickThumbnailOf(const std::shared_ptr<MediaFile>& file) {
    // The thumbnail, never the full picture: it may still be on its way (none then).
    pickImage(file ? file->getThumbnailImage() : nullptr);
}
