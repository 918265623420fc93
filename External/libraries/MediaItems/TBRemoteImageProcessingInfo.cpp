#include "External/libraries/MediaItems/TBRemoteImageProcessingInfo.h"

#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Format.h"

std::string TBRemoteImageProcessingInfo::description() const {
    return fnd::format("thumbnail for %@ (%f x %f)", file_ ? file_->name().value_or("(null)") : "(null)",
                       iconSize_.width, iconSize_.height);
}
