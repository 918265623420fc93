#include "Platform/Media/CaptureConnection.h"

#include <algorithm>

namespace av {

bool CaptureConnection::hasInputPortOfMediaType(const std::string& mediaType) const {
    auto types = input_->portMediaTypes();
    return std::find(types.begin(), types.end(), mediaType) != types.end();
}

} // namespace av
