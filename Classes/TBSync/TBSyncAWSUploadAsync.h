#pragma once
// The upload that sends a file to object storage as a multipart upload of 5,242,880-byte parts,
// one at a time, after asking the engine for an optimised copy. An unoptimised upload cut off by
// the end of the process resumes: the storage's upload identifier is kept in the file's "uploadID"
// attribute, and the next start lists the parts stored and sends the rest.
//
// Threads: the start, the questions to the queue, initiate and list run on the upload queue's
// dispatch queue; part requests, their callbacks, complete and abort run on the main thread.

#include "Classes/TBSync/TBSyncUpload.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Services/S3Client.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TBSyncAWSUploadAsync : public TBSyncUpload, public svc::S3PartRequestDelegate {
    FND_OBJECT()
public:
    static constexpr std::size_t kPartSize = 5'242'880;
    static constexpr const char* kUploadIDAttribute = "uploadID";
    // The storage's host (with ":port" when needed): Info.plist "MorwenthStorageHost", which
    // TAMBLOR_INFO_MorwenthStorageHost overrides.
    static constexpr const char* kStorageHostInfoKey = "MorwenthStorageHost";
    static std::string storageHost();

    static std::shared_ptr<TBSyncAWSUploadAsync> make(std::string path, std::string bucket, std::string key,
                                                      std::string userDirectory, int uploadType);
    TBSyncAWSUploadAsync(std::string path, std::string bucket, std::string key, std::string userDirectory,
                         int uploadType);
    explicit TBSyncAWSUploadAsync(fnd::Coder& coder);
    ~TBSyncAWSUploadAsync() override;

    void startWithQueue(std::shared_ptr<fnd::DispatchQueue> queue) override;
    void cancel() override;
    void stop() override;
    void encodeWithCoder(fnd::Coder& coder) const override;

    const std::string& bucket() const { return bucket_; }
    const std::string& key() const { return key_; }
    const std::string& userDirectory() const { return userDirectory_; }
    std::string owner() const override { return userDirectory_; }
    int numberOfParts() const { return numberOfParts_; }

    // Part `number`'s bytes of `data` (the last part runs to the end); empty past the end.
    static std::span<const std::uint8_t> getPart(int number, std::span<const std::uint8_t> data);
    // ceil(size ÷ part size), and 1 for an empty file: it goes as one empty part.
    static int countParts(std::size_t size);

    // svc::S3PartRequestDelegate, on the main thread.
    void didSendData(svc::S3PartRequest&, std::int64_t, std::int64_t, std::int64_t) override;
    void didComplete(svc::S3PartRequest&, const std::string& etag) override;
    void didFailWithError(svc::S3PartRequest&, const fnd::URLError&) override;
    void didFailWithServiceException(svc::S3PartRequest&, const svc::S3Error&) override;

private:
    void begin();
    void transfer(bool optimised, const std::string& outputPath);
    bool multipartUpload(int number);
    void finishWithStatus(int status, int error);
    void forget(svc::S3PartRequest& request);
    std::shared_ptr<TBSyncAWSUploadAsync> selfAWS() {
        return std::static_pointer_cast<TBSyncAWSUploadAsync>(shared_from_this());
    }

    std::string bucket_;
    std::string key_;
    std::string userDirectory_;
    std::shared_ptr<const svc::S3Client> client_;
    std::optional<svc::S3MultipartUpload> currentUpload_;
    std::vector<svc::S3Part> completeRequest_;
    std::shared_ptr<const fnd::MappedFile> mappedData_;
    int numberOfParts_ = 0;
    std::vector<std::shared_ptr<svc::S3PartRequest>> allParts_; // main thread only
    std::atomic<bool> finished_{false}; // finishWithStatus ran (or cancel aborted) for this start
    std::atomic<bool> stopped_{false};  // stop() ran: nothing more is sent or reported
};
