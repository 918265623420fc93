#include "External/libraries/FileManagement/CloudFileStatus.h"

#include <cstdio>

FND_DEFINE_CLASS(CloudFileStatus, "CloudFileStatus", fnd::Object, c) {
    c.factory();
}

std::string CloudFileStatus::description() const {
    char text[160];
    std::snprintf(text, sizeof text, "<CloudFileStatus: %p> DL %d %d %f UL %d %d %f",
                  static_cast<const void*>(this), isDownloaded() ? 1 : 0, isDownloading() ? 1 : 0,
                  downloadProgress(), isUploaded() ? 1 : 0, isUploading() ? 1 : 0, uploadProgress());
    return text;
}
