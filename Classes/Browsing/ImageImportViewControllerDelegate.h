#pragma once
// What the image chooser tells its owner, and what its sources tell the chooser.

#include "Platform/Graphics/Image.h"

#include <memory>

class ImageImportViewController;
class MediaFile;

class ImageImportViewControllerDelegate {
public:
    virtual ~ImageImportViewControllerDelegate() = default;
    // Done, with the header's picture (none when the thumbnail was removed).
    virtual void imageImport(ImageImportViewController& chooser, const gfx::Image::Ptr& image) = 0;
    virtual void imageImportDidCancel(ImageImportViewController& chooser) = 0;
};

class ImageImportViewControllerSourceDelegate {
public:
    virtual ~ImageImportViewControllerSourceDelegate() = default;
    // A source's pick, on the main thread; none when the picture could not be had.
    virtual void imageImageSourceDidPickImage(const gfx::Image::Ptr& image) = 0;
};

// A source's screen that needs the item whose thumbnail is chosen.
class MediaThumbnailImportViewControllerSource {
public:
    virtual ~MediaThumbnailImportViewControllerSource() = default;
    virtual void setMediaFile(const std::shared_ptr<MediaFile>& file) = 0;
};
