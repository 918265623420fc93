#include "External/Pellomar/PellomarData/TBRemoteImageProcessingInfo.h"

#include "External/Pellomar/PellomarData/File.h"
#include "Platform/Foundation/Format.h"

std::string TBRemoteImageProcessingInfo::description() const {
    return fnd::format("thumbnail for %@ (%f x %f)", file_ ? file_->name().value_or("(null)") : "(null)",
                       iconSize_.width, iconSize_.height);
}
