#include "Classes/TBSync/TBSyncAWSUploadAsync.h"

#include "Classes/TBSync/TBSyncUploader.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/MD5.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Value.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>

FND_DEFINE_CLASS(TBSyncAWSUploadAsync, "TBSyncAWSUploadAsync", TBSyncUpload, c) {
    c.decoder();
}

namespace {

constexpr const char* kUploadLogComponent = "TBSyncAWSUploadAsync";

// Attribute values are binary property lists, as every attribute of the shared area.
std::optional<std::string> readUploadID(const std::string& path) {
    const auto data = fnd::ExtendedAttributes::get(path, TBSyncAWSUploadAsync::kUploadIDAttribute);
    if (!data) return std::nullopt;
    const auto value = fnd::Value::fromPlistData(*data);
    if (!value || value->stringValue().empty()) return std::nullopt;
    return value->stringValue();
}

void writeUploadID(const std::string& path, const std::string& uploadID) {
    const fnd::Data data = fnd::Value(uploadID).toPlistData(fnd::Value::Format::Binary);
    fnd::ExtendedAttributes::set(path, TBSyncAWSUploadAsync::kUploadIDAttribute, data);
}

std::string quotedMD5(std::span<const std::uint8_t> bytes) { return '"' + fnd::md5Hex(bytes) + '"'; }

// What a failed storage call ends an upload with: an expired session asks for new credentials.
// The service's answer is logged: a refused start or completion (a clock too far from the
// service's, a bucket that is not there) otherwise leaves only "transfer failed" behind.
int failureOf(const svc::S3Error& error) {
    FND_LOG_WARNING(kUploadLogComponent, "storage refused the upload: %d %s %s", error.statusCode,
                    error.code.c_str(), error.message.c_str());
    return error.isExpiredToken() ? TBSyncUpload::ErrorCredentials : TBSyncUpload::ErrorTransferFailed;
}

} // namespace

std::string TBSyncAWSUploadAsync::storageHost() {
    return fnd::Bundle::mainBundle()->objectForInfoDictionaryKey(kStorageHostInfoKey).stringValue();
}

std::shared_ptr<TBSyncAWSUploadAsync> TBSyncAWSUploadAsync::make(std::string path, std::string bucket,
                                                                 std::string key, std::string userDirectory,
                                                                 int uploadType) {
    return std::make_shared<TBSyncAWSUploadAsync>(std::move(path), std::move(bucket), std::move(key),
                                                  std::move(userDirectory), uploadType);
}

TBSyncAWSUploadAsync::TBSyncAWSUploadAsync(std::string path, std::string bucket, std::string key,
                                           std::string userDirectory, int uploadType)
    : TBSyncUpload(std::move(path), uploadType),
      bucket_(std::move(bucket)),
      key_(std::move(key)),
      userDirectory_(std::move(userDirectory)) {}

TBSyncAWSUploadAsync::TBSyncAWSUploadAsync(fnd::Coder& coder)
    : TBSyncUpload(coder),
      bucket_(coder.decodeText("bucket")),
      key_(coder.decodeText("key")),
      userDirectory_(coder.decodeText("userDirectory")) {}

TBSyncAWSUploadAsync::~TBSyncAWSUploadAsync() {
    // Requests hold this upload weakly, so none can call it now; stop what still runs.
    for (auto& request : allParts_) {
        request->setDelegate({});
        request->cancel();
    }
}

void TBSyncAWSUploadAsync::encodeWithCoder(fnd::Coder& coder) const {
    TBSyncUpload::encodeWithCoder(coder);
    coder.encodeText(bucket_, "bucket");
    coder.encodeText(key_, "key");
    coder.encodeText(userDirectory_, "userDirectory");
}

std::span<const std::uint8_t> TBSyncAWSUploadAsync::getPart(int number, std::span<const std::uint8_t> data) {
    const std::size_t start = static_cast<std::size_t>(number - 1) * kPartSize;
    if (number < 1 || start > data.size()) return {};
    return data.subspan(start, std::min(kPartSize, data.size() - start));
}

int TBSyncAWSUploadAsync::countParts(std::size_t size) {
    return size == 0 ? 1 : static_cast<int>((size + kPartSize - 1) / kPartSize);
}

void TBSyncAWSUploadAsync::startWithQueue(std::shared_ptr<fnd::DispatchQueue> queue) {
    if (status_ == StatusCancelled) {
        finishWithStatus(StatusCancelled, ErrorNone);
        return;
    }
    finished_ = false;
    remoteURL_ = bucket_ + "." + storageHost() + "/" + key_;
    queue_ = std::move(queue);
    auto self = selfAWS();
    queue_->async([self] { self->begin(); });
}

void TBSyncAWSUploadAsync::begin() {
    if (stopped_) return;
    auto uploader = delegate();
    const std::string secretKey = uploader ? uploader->uploadSecretKey(*this) : std::string();
    const std::string accessKey = uploader ? uploader->uploadAccessKey(*this) : std::string();
    const std::string sessionToken = uploader ? uploader->uploadSessionToken(*this) : std::string();
    if (secretKey.empty() || accessKey.empty() || sessionToken.empty()) {
        finishWithStatus(StatusFinished, ErrorCredentials);
        return;
    }
    svc::S3Configuration configuration;
    configuration.endpoint = storageHost();
    client_ = std::make_shared<const svc::S3Client>(configuration,
                                                    svc::S3Credentials{accessKey, secretKey, sessionToken});
    status_ = StatusRunning;
    auto self = selfAWS();
    fnd::performOnMainThread([self, uploader] {
        if (uploader) uploader->uploadStarted(self);
    });
    postStatusUpdated();

    if (uploader && uploader->uploadIsQuotaExceededForFile(self, std::nullopt)) {
        finishWithStatus(StatusFinished, ErrorQuotaExceeded);
        return;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(path_, error)) {
        finishWithStatus(StatusFinished, ErrorFileMissing);
        return;
    }
    std::filesystem::create_directories(fnd::Sandbox::applicationCachesDirectory(), error);
    char name[64];
    std::snprintf(name, sizeof name, "tempFileUpload%f.tmp", fnd::Clock::date().unixSeconds());
    const std::string outputPath = fnd::Sandbox::applicationCachesDirectory() + "/" + name;
    auto queue = queue_;
    // One transfer whatever the engine does: a refusal may both call back (with NO) and answer NO,
    // and two transfers of one upload would share its parts and its storage upload.
    auto started = std::make_shared<std::atomic<bool>>(false);
    const bool asked = uploader && uploader->uploadWriteOptimisedFile(
                                       self, outputPath, [self, queue, outputPath, started](bool optimised) {
                                           if (started->exchange(true)) return;
                                           queue->async([self, optimised, outputPath] { self->transfer(optimised, outputPath); });
                                       });
    if (!asked && !started->exchange(true)) transfer(false, outputPath);
}

void TBSyncAWSUploadAsync::transfer(bool optimised, const std::string& outputPath) {
    // The upload ended while the engine made the copy (the engine let it go), or was stopped: its
    // client is gone or nothing more is sent; the copy is not needed.
    if (finished_ || stopped_) {
        std::error_code error;
        if (optimised) std::filesystem::remove(outputPath, error);
        return;
    }
    // A cancel while the engine made the copy: nothing was started at the storage yet.
    if (status_ == StatusCancelled) {
        if (optimised) optimisedPath_ = outputPath;
        finishWithStatus(StatusCancelled, ErrorNone);
        return;
    }
    if (optimised) {
        optimisationStatus_ = OptimisationSentOptimised;
        optimisedPath_ = outputPath;
    } else {
        optimisationStatus_ = OptimisationSentOriginal;
    }
    const std::string source = optimisedPath_ ? *optimisedPath_ : path_;
    updateFilesize();
    auto uploader = delegate();
    auto self = selfAWS();
    if (uploader && uploader->uploadIsQuotaExceededForFile(self, outputPath)) {
        finishWithStatus(StatusFinished, ErrorQuotaExceeded);
        return;
    }

    // An unreadable source would fail every attempt: it ends like a missing file, before anything
    // is started at the storage. An empty one goes as one empty part.
    fnd::FileError mapError;
    auto mapped = fnd::MappedFile::map(source, &mapError);
    if (!mapped) {
        FND_LOG_ERROR(kUploadLogComponent, "cannot read the upload's source: %s", mapError.message.c_str());
        finishWithStatus(StatusFinished, ErrorFileMissing);
        return;
    }
    mappedData_ = std::make_shared<const fnd::MappedFile>(std::move(*mapped));
    const std::span<const std::uint8_t> data = mappedData_->bytes();
    numberOfParts_ = countParts(data.size());

    svc::S3Error error;
    auto started = client_->initiateMultipartUpload(bucket_, key_, &error);
    if (!started) {
        finishWithStatus(StatusFinished, failureOf(error));
        return;
    }
    completeRequest_.clear();
    int first = 1;
    // Only an unoptimised source resumes: an optimised copy is made anew each time, so parts of an
    // earlier copy would not match. The stored parts must also still be this file's bytes.
    const auto stored = optimised ? std::nullopt : readUploadID(path_);
    bool resumed = false;
    if (stored && *stored != started->uploadId) {
        svc::S3MultipartUpload earlier{bucket_, key_, *stored};
        auto listed = client_->listParts(earlier, &error);
        // Storage that cannot list the parts (or no longer knows the earlier upload) cannot be
        // resumed from: the earlier upload is dropped and the file goes anew.
        const bool intact = listed && std::all_of(listed->begin(), listed->end(), [&](const svc::S3Part& part) {
            return part.number >= 1 && part.number <= numberOfParts_ &&
                   part.etag == quotedMD5(getPart(part.number, data));
        });
        if (!listed) {
            FND_LOG_WARNING(kUploadLogComponent, "the stored parts cannot be listed (%s); starting the upload anew",
                            error.code.c_str());
            client_->abortMultipartUpload(earlier);
        } else if (intact) {
            client_->abortMultipartUpload(*started); // the one just made is not used
            currentUpload_ = earlier;
            completeRequest_ = std::move(*listed);
            if (!completeRequest_.empty()) first = completeRequest_.back().number + 1;
            resumed = true;
        } else {
            FND_LOG_WARNING(kUploadLogComponent, "stored parts differ from the file; starting the upload anew");
            client_->abortMultipartUpload(earlier);
        }
    }
    if (!resumed) {
        currentUpload_ = *started;
        if (!optimised) writeUploadID(path_, started->uploadId);
    }
    if (first > numberOfParts_) first = numberOfParts_;
    if (!multipartUpload(first)) {
        client_->abortMultipartUpload(*currentUpload_);
        finishWithStatus(StatusFinished, ErrorTransferFailed);
    }
}

bool TBSyncAWSUploadAsync::multipartUpload(int number) {
    if (stopped_) return true; // not a failure: the part goes when the upload resumes
    if (!mappedData_ || status_ == StatusCancelled || number < 1 || number > numberOfParts_) return false;
    const auto bytes = getPart(number, mappedData_->bytes());
    auto self = selfAWS();
    auto client = client_;
    auto handle = *currentUpload_;
    auto owner = mappedData_;
    fnd::performOnMainThread([self, client, handle, number, bytes, owner] {
        if (!client || self->status_ == StatusCancelled || self->stopped_) return;
        auto request = client->uploadPart(handle, number, bytes, owner, self);
        self->allParts_.push_back(request);
        request->start();
    });
    return true;
}

void TBSyncAWSUploadAsync::didSendData(svc::S3PartRequest& request, std::int64_t, std::int64_t written,
                                       std::int64_t expected) {
    if (expected <= 0 || numberOfParts_ == 0) return;
    percentComplete_ = static_cast<float>((static_cast<double>(written) / static_cast<double>(expected) +
                                           (request.partNumber() - 1)) /
                                          numberOfParts_);
    postStatusUpdated();
}

void TBSyncAWSUploadAsync::didComplete(svc::S3PartRequest& request, const std::string& etag) {
    auto self = selfAWS();
    const int number = request.partNumber();
    // A part sent again replaces its earlier entry; the list stays ascending, as completion needs.
    auto at = std::lower_bound(completeRequest_.begin(), completeRequest_.end(), number,
                               [](const svc::S3Part& part, int n) { return part.number < n; });
    if (at != completeRequest_.end() && at->number == number)
        at->etag = etag;
    else
        completeRequest_.insert(at, svc::S3Part{number, etag, 0});
    forget(request);

    if (number >= numberOfParts_) {
        svc::S3Error error;
        if (status_ == StatusCancelled) {
            const bool aborted = client_->abortMultipartUpload(*currentUpload_, &error);
            finishWithStatus(StatusCancelled, aborted ? ErrorNone : failureOf(error));
        } else {
            const bool completed = client_->completeMultipartUpload(*currentUpload_, completeRequest_, &error);
            finishWithStatus(StatusFinished, completed ? ErrorNone : failureOf(error));
        }
        return;
    }
    if (!multipartUpload(number + 1) && status_ != StatusCancelled) finishWithStatus(StatusFinished, ErrorTransferFailed);
}

void TBSyncAWSUploadAsync::didFailWithError(svc::S3PartRequest& request, const fnd::URLError& error) {
    FND_LOG_WARNING(kUploadLogComponent, "didFailWithError: part %d: %s", request.partNumber(),
                    error.localizedDescription().c_str());
    auto self = selfAWS();
    forget(request);
    finishWithStatus(StatusFinished, ErrorTransferFailed);
}

void TBSyncAWSUploadAsync::didFailWithServiceException(svc::S3PartRequest& request, const svc::S3Error& error) {
    FND_LOG_WARNING(kUploadLogComponent, "didFailWithServiceException: part %d: %s", request.partNumber(),
                    error.code.c_str());
    auto self = selfAWS();
    forget(request);
    finishWithStatus(StatusFinished, ErrorTransferFailed);
}

void TBSyncAWSUploadAsync::forget(svc::S3PartRequest& request) {
    request.setDelegate({});
    std::erase_if(allParts_, [&](const auto& held) { return held.get() == &request; });
}

void TBSyncAWSUploadAsync::cancel() {
    TBSyncUpload::cancel();
    if (!queue_) return;
    auto self = selfAWS();
    // Requests live on the main thread: detach and stop them there, so no callback follows; then
    // abort at the storage from the upload's queue.
    auto stop = [self] {
        for (auto& request : self->allParts_) {
            request->setDelegate({});
            request->cancel();
        }
        self->allParts_.clear();
        self->queue_->async([self] {
            if (self->finished_ || !self->client_ || !self->currentUpload_) return;
            self->client_->abortMultipartUpload(*self->currentUpload_);
            self->finished_ = true;
            std::error_code error;
            if (self->optimisedPath_) std::filesystem::remove(*self->optimisedPath_, error);
            fnd::ExtendedAttributes::remove(self->path_, kUploadIDAttribute);
            self->client_.reset();
            self->mappedData_.reset();
            self->currentUpload_.reset();
            self->completeRequest_.clear();
        });
    };
    if (fnd::RunLoop::isMainThread())
        stop();
    else
        fnd::performOnMainThread(stop);
}

void TBSyncAWSUploadAsync::stop() {
    stopped_ = true;
    // The part requests live on the main thread: detached there, no callback follows. The
    // storage's upload and the file's "uploadID" stay for the next start.
    for (auto& request : allParts_) {
        request->setDelegate({});
        request->cancel();
    }
    allParts_.clear();
}

void TBSyncAWSUploadAsync::finishWithStatus(int status, int error) {
    if (finished_.exchange(true)) return;
    status_ = status;
    error_ = error;
    if (optimisedPath_) {
        std::error_code removeError;
        std::filesystem::remove(*optimisedPath_, removeError);
    }
    if (status_ != StatusCancelled) status_ = StatusFinished;
    client_.reset();
    mappedData_.reset();
    currentUpload_.reset();
    completeRequest_.clear();
    // Kept only when the process ends mid-upload, so that the next start resumes.
    if (error != ErrorFileMissing) fnd::ExtendedAttributes::remove(path_, kUploadIDAttribute);
    auto self = selfAWS();
    fnd::performOnMainThread([self] {
        if (auto uploader = self->delegate()) uploader->uploadEnded(self);
        fnd::NotificationCenter::defaultCenter().post(kTBSyncUploadStatusUpdatedNotification, self.get());
    });
}
