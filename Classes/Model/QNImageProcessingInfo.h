#pragma once
// One job of the thumbnail and preview queue: an item and what to make or fetch for it.
//
// Keyed archive: "filePath" (the item's relative path), "fileStore" and "cahseStore" (the two
// stores, archived by themselves; the misspelt key is the stored format), "operation",
// "priority". Decoding rebuilds the item from its path by its extension (a photo, a video or a
// video link); any other path gives a job without an item, which does nothing when run.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <cstdint>
#include <memory>
#include <string>

class MediaFile;

class QNImageProcessingInfo : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    enum Operation : std::int32_t {
        OperationThumbnail = 0,
        OperationPreview = 1,
        OperationRemoteThumbnail = 2,
        OperationRemotePreview = 3,
    };
    enum Priority : std::int32_t {
        PriorityUserWaiting = 0,
        PrioritySoon = 1,
        PriorityBackground = 2,
    };

    QNImageProcessingInfo(std::shared_ptr<MediaFile> file, std::int32_t operation, std::int32_t priority);
    explicit QNImageProcessingInfo(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    const std::shared_ptr<MediaFile>& file() const { return file_; }
    std::int32_t operation() const { return operation_; }
    std::int32_t priority() const { return priority_; }

    // "thumbnail for <path> (<priority>)", "remote thumbnail for ...", "preview for ...".
    std::string description() const;

private:
    std::shared_ptr<MediaFile> file_;
    std::int32_t operation_ = OperationThumbnail;
    std::int32_t priority_ = PriorityBackground;
};
