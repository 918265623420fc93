#pragma once
// One request of the remote thumbnail queue: the item, the wanted size in pixels and, once
// processed, the thumbnail (none when none came).

#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <memory>
#include <string>

class File;

// Posted by the streaming client's remote thumbnail queue; object: the processed request. Items
// take their thumbnail from it (File::fetchedRemoteImage).
inline constexpr const char* kTBRemoteImageProcessorDidProcessFileNotification =
    "TBRemoteImageProcessorDidProcessFileNotification";

class TBRemoteImageProcessingInfo {
public:
    TBRemoteImageProcessingInfo(std::shared_ptr<File> file, fnd::Size iconSize)
        : file_(std::move(file)), iconSize_(iconSize) {}

    const std::shared_ptr<File>& file() const { return file_; }
    fnd::Size iconSize() const { return iconSize_; }
    const gfx::Image::Ptr& rawThumbnail() const { return rawThumbnail_; }
    void setRawThumbnail(gfx::Image::Ptr image) { rawThumbnail_ = std::move(image); }
    // "thumbnail for <name> (<width> x <height>)"
    std::string description() const;

private:
    std::shared_ptr<File> file_;
    fnd::Size iconSize_;
    gfx::Image::Ptr rawThumbnail_;
};
