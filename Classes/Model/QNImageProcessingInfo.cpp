#include "Classes/Model/QNImageProcessingInfo.h"

#include "Classes/Model/MediaFile.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "Platform/Foundation/Format.h"

FND_DEFINE_CLASS(QNImageProcessingInfo, "QNImageProcessingInfo", fnd::Object, c) {
    c.decoder();
}

namespace {

std::shared_ptr<FileStoreProtocol> decodeStore(fnd::Coder& coder, std::string_view key) {
    return std::dynamic_pointer_cast<FileStoreProtocol>(coder.decodeObject<fnd::Object>(key));
}

} // namespace

QNImageProcessingInfo::QNImageProcessingInfo(std::shared_ptr<MediaFile> file, std::int32_t operation,
                                             std::int32_t priority)
    : file_(std::move(file)), operation_(operation), priority_(priority) {}

QNImageProcessingInfo::QNImageProcessingInfo(fnd::Coder& coder)
    : operation_(coder.decodeInt("operation")), priority_(coder.decodeInt("priority")) {
    const std::string path = coder.decodeText("filePath");
    auto store = decodeStore(coder, "fileStore");
    auto cache = decodeStore(coder, "cahseStore");
    if (path.empty() || !store) return;
    switch (QNFileSystem::typeOfFile(path)) {
    case QNFileSystem::FileTypePhoto:
        file_ = std::make_shared<Picture>(path, store, cache);
        break;
    case QNFileSystem::FileTypeVideo:
        file_ = std::make_shared<Video>(path, store, cache);
        break;
    case QNFileSystem::FileTypeVideoLink:
        file_ = std::make_shared<VideoURL>(path, store, cache);
        break;
    default:
        break;
    }
}

void QNImageProcessingInfo::encodeWithCoder(fnd::Coder& coder) const {
    if (file_) {
        coder.encodeText(file_->relativePath(), "filePath");
        if (auto store = std::dynamic_pointer_cast<fnd::Object>(file_->fileStore()))
            coder.encodeObject(store, "fileStore");
        if (auto cache = std::dynamic_pointer_cast<fnd::Object>(file_->cacheStore()))
            coder.encodeObject(cache, "cahseStore");
    }
    coder.encodeInt(operation_, "operation");
    coder.encodeInt(priority_, "priority");
}

std::string QNImageProcessingInfo::description() const {
    const std::string path = file_ ? file_->relativePath() : std::string("(null)");
    switch (operation_) {
    case OperationThumbnail:
        return fnd::format("thumbnail for %@ (%d)", path, priority_);
    case OperationRemoteThumbnail:
        return fnd::format("remote thumbnail for %@ (%d)", path, priority_);
    default:
        return fnd::format("preview for %@ (%d)", path, priority_);
    }
}
