#include "Classes/TBSync/TBSyncUpload.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/URL.h"

#include <filesystem>

FND_DEFINE_CLASS(TBSyncUpload, "TBSyncUpload", fnd::Object, c) {}

TBSyncUpload::TBSyncUpload(std::string path, int uploadType) : path_(std::move(path)), uploadType_(uploadType) {
    FND_ASSERT(!path_.empty() && path_.front() == '/', "Can only upload local files");
    localUrl_ = fnd::URL::fileURLWithPath(path_).absoluteString();
}

TBSyncUpload::TBSyncUpload(fnd::Coder& coder)
    : path_(coder.decodeText("path")),
      localUrl_(coder.decodeText("localURL")),
      uploadType_(coder.decodeInt("uploadType")),
      status_(coder.decodeInt("status")),
      error_(coder.decodeInt("error")),
      remoteURL_(coder.decodeText("remoteURL")),
      relativePath_(coder.decodeText("relativePath")),
      userInfo_(coder.decodeText("userInfo")) {
    if (coder.containsValueForKey("optimisedPath")) optimisedPath_ = coder.decodeText("optimisedPath");
    if (localUrl_.empty() && !path_.empty()) localUrl_ = fnd::URL::fileURLWithPath(path_).absoluteString();
}

void TBSyncUpload::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeText(path_, "path");
    coder.encodeText(userInfo_, "userInfo");
    coder.encodeText(localUrl_, "localURL");
    coder.encodeText(remoteURL_, "remoteURL");
    coder.encodeText(relativePath_, "relativePath");
    if (optimisedPath_) coder.encodeText(*optimisedPath_, "optimisedPath");
    coder.encodeInt(uploadType_, "uploadType");
    coder.encodeInt(status_, "status");
    coder.encodeInt(error_, "error");
}

void TBSyncUpload::startWithQueue(std::shared_ptr<fnd::DispatchQueue>) {
    FND_ASSERT(false, "override");
}

void TBSyncUpload::cancel() { status_ = StatusCancelled; }

std::uint64_t TBSyncUpload::filesize() {
    if (filesize_ == 0) updateFilesize();
    return filesize_;
}

void TBSyncUpload::updateFilesize() {
    const std::string& source = optimisedPath_ ? *optimisedPath_ : path_;
    std::error_code error;
    const auto size = std::filesystem::file_size(source, error);
    filesize_ = error ? 0 : static_cast<std::uint64_t>(size);
}

void TBSyncUpload::postStatusUpdated() {
    auto upload = self();
    fnd::performOnMainThread([upload] {
        fnd::NotificationCenter::defaultCenter().post(kTBSyncUploadStatusUpdatedNotification, upload.get());
    });
}

void TBSyncUpload::retarget(std::string path, std::string relativePath) {
    path_ = std::move(path);
    localUrl_ = fnd::URL::fileURLWithPath(path_).absoluteString();
    relativePath_ = std::move(relativePath);
    filesize_ = 0;
}
