#pragma once
// One file fetched over HTTP into a temporary file in the caches folder and moved to its target
// path once complete. Starting it again resumes from the bytes already on disk (a "Range" request).
// Received data is buffered in memory and written by a writer thread of the download's own, so
// the main thread never writes; short or broken transfers are retried.
//
// Threads: everything but the writer runs on the main thread (start, cancel, the connection's
// callbacks, every delegate call). The writer thread only drains the buffer into the file and, at
// the end, places or deletes the file and tells the delegate (on the main thread, waiting). A
// download is restarted only after its previous writer has ended.
//
// Failures: an HTTP error status (400 and above), an HTML page or a file that cannot be placed
// fail the download (status Failed) and delete its temporary file; a server that answers a range
// request with the whole file is taken from the first byte again. A streaming server's address
// asks with the latest session that server gave (ServerInterface::addressWithLatestSession), and
// a refusal (403) of a session replaced meanwhile asks once more with the new one. When the server gives no length,
// a clean end of the body completes the download.
//
// Size bound: a body is never written beyond what the disk holding the caches folder has free
// (less a reserve), nor, when the server states no length, beyond `bytes` (the size the file was
// announced with, when the creator knows it). A stated length beyond the free space, or a body
// beyond its bound, fails the download at once, without retrying. A redirection loop fails it at
// once too: asking again would loop again.

#include "External/Pellomar/PellomarData/DownloadDelegate.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/URLConnection.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class Download : public fnd::Object, public fnd::Coding, public fnd::URLConnectionDelegate {
    FND_OBJECT()
public:
    enum Status : std::int32_t { Waiting = 0, Downloading = 1, Completed = 2, Cancelled = 3, Failed = 4 };

    static constexpr double kTimeoutInterval = 60.0;
    // Automatic retries: at most one per interval, and a limited number in the object's life.
    static constexpr double kRetryInterval = 5.0;
    static constexpr std::int32_t kMaxRetryCount = 99; // a retry is made while the count is at most this
    // A download handed back to the queue after failed retries waits this long before it runs
    // again, doubling with every hand-back in a row, up to the longest back-off.
    static constexpr double kFirstBackOff = 5.0;
    static constexpr double kLongestBackOff = 300.0;
    // Free space left on the caches folder's disk, whatever a download is allowed.
    static constexpr std::int64_t kFreeSpaceReserve = 64LL * 1024 * 1024;
    // The writer writes once more than this is buffered, and at the end.
    static constexpr std::size_t kFlushThreshold = 524'288;
    // Reading from the network waits while this much is buffered: a disk slower than the network
    // must not make the buffer grow without bound.
    static constexpr std::size_t kMaxBuffered = 4 * 1024 * 1024;
    static constexpr double kProgressInterval = 1.0;
    static constexpr double kResetNotificationDelay = 1.0;
    // Account notifications after which progress is reported again at once.
    static constexpr const char* kTBAccountResumedNotification = "kTBAccountResumedNotification";
    static constexpr const char* kTBAccountChangedNotification = "kTBAccountChangedNotification";

    Download();
    explicit Download(fnd::Coder& coder);
    ~Download() override;
    void encodeWithCoder(fnd::Coder& coder) const override;

    // --- Properties ----------------------------------------------------------------------------------

    std::shared_ptr<DownloadDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DownloadDelegate> delegate) { delegate_ = std::move(delegate); }
    Status status() const { return status_.load(); }
    void setStatus(Status status);
    float percentDone() const { return percentDone_; }
    void setPercentDone(float percent) { percentDone_ = percent; }
    // The job the download belongs to; archived with it, so it must adopt fnd::Coding.
    const std::shared_ptr<fnd::Object>& object() const { return object_; }
    void setObject(std::shared_ptr<fnd::Object> object) { object_ = std::move(object); }
    // Free for the creator; not owned.
    std::shared_ptr<fnd::Object> userInfo() const { return userInfo_.lock(); }
    void setUserInfo(std::weak_ptr<fnd::Object> info) { userInfo_ = std::move(info); }
    const std::string& url() const { return url_; }
    void setURL(std::string url) { url_ = std::move(url); }
    const std::string& targetFilePath() const { return targetFilePath_; }
    void setTargetFilePath(std::string path) { targetFilePath_ = std::move(path); }
    // The text shown for the download (a file name or the address).
    const std::string& description() const { return description_; }
    void setDescription(std::string text) { description_ = std::move(text); }
    // The file's announced size when the creator knows it (0 otherwise): the most a body without
    // a stated length may bring.
    std::int64_t bytes() const { return bytes_; }
    void setBytes(std::int64_t bytes) { bytes_ = bytes; }
    bool autoUnzip() const { return autoUnzip_; }
    void setAutoUnzip(bool on) { autoUnzip_ = on; }
    std::int64_t receivedContentLength() const { return receivedContentLength_; }
    void setReceivedContentLength(std::int64_t length) { receivedContentLength_ = length; }
    // 0 until the first response, -1 when the server gave no length.
    std::int64_t contentLength() const { return contentLength_.load(); }
    void setContentLength(std::int64_t length) { contentLength_ = length; }
    std::int64_t writtenLength() const { return writtenLength_.load(); }
    const std::optional<fnd::Date>& startDate() const { return startDate_; }
    void setStartDate(std::optional<fnd::Date> date) { startDate_ = date; }
    float lastNotificationPercentDone() const { return lastNotificationPercentDone_; }
    void setLastNotificationPercentDone(float percent) { lastNotificationPercentDone_ = percent; }
    double lastNotificationTime() const { return lastNotificationTime_; }
    void setLastNotificationTime(double time) { lastNotificationTime_ = time; }
    std::int32_t retryCount() const { return retryCount_; }
    std::optional<std::string> tempFilePath() const;
    void setTempFilePath(std::optional<std::string> path);
    // Clock time before which the queue must not start this download again (after a hand-back).
    double notBefore() const { return notBefore_; }

    // --- Operations (main thread) ---------------------------------------------------------------------

    // Begins the transfer, or resumes it from the temporary file left by an earlier attempt.
    void start();
    // Only while waiting or downloading.
    void cancel();
    // Starts again from the bytes on disk, once the writer has ended.
    void retry();
    // Progress is reported again at once, a second after an account came back.
    void appResumed();
    void delayedResetDownloadNotification();
    // Stops as the end of the process does: the connection is dropped, the writer ends without
    // finishing (unwritten data is lost) and is waited for however long it takes, and the
    // temporary file stays for a later start.
    void stop();

    // --- Connection callbacks ---------------------------------------------------------------------------

    void didReceiveResponse(fnd::URLConnection& connection, const fnd::HTTPURLResponse& response) override;
    void didReceiveData(fnd::URLConnection& connection, const fnd::Data& data) override;
    void didReceiveDataChunk(fnd::URLConnection& connection, fnd::Data&& chunk) override;
    void didFinishLoading(fnd::URLConnection& connection) override;
    void didFailWithError(fnd::URLConnection& connection, const fnd::URLError& error) override;

private:
    bool canRetry() const;
    // The most bytes the temporary file may reach (see the size bound above).
    std::int64_t sizeBound() const;
    void handBack();
    void fail();
    void startWriter();
    void waitForWriter();
    void downloadThread();
    void flushData();
    void finished();
    void cleanup();
    void closeFile();
    void removeTempFile();
    void observeAccounts();
    void reportProgress();
    void releaseBuffers();

    std::weak_ptr<DownloadDelegate> delegate_;
    std::atomic<Status> status_{Waiting};
    float percentDone_ = 0;
    std::shared_ptr<fnd::Object> object_;
    std::weak_ptr<fnd::Object> userInfo_;
    std::string url_;
    std::string targetFilePath_;
    std::string description_;
    std::int64_t bytes_ = 0;
    bool autoUnzip_ = false;
    std::int64_t receivedContentLength_ = 0;
    std::atomic<std::int64_t> contentLength_{0};
    std::atomic<std::int64_t> writtenLength_{0};

    // The buffer between the connection (appending) and the writer (swapping it out): the chunks
    // as the connection handed them over, so the main thread never copies the body; the writer
    // writes a batch with gathering writes of bounded size.
    std::vector<fnd::Data> receivedData_;
    std::size_t receivedDataLength_ = 0;
    std::vector<fnd::Data> writeBuffer_;               // the writer's
    std::weak_ptr<fnd::URLConnection> heldConnection_; // paused for the writer to catch up
    mutable std::mutex dataLock_;
    std::condition_variable dataChanged_;

    std::optional<fnd::Date> startDate_;
    bool isResuming_ = false;
    std::int32_t retryCount_ = 0;

    // Set while a writer thread runs; restarts wait for it to clear.
    bool writerRunning_ = false;
    std::mutex downloadThreadLock_;
    std::condition_variable writerEnded_;

    float lastNotificationPercentDone_ = 0;
    double lastNotificationTime_ = 0;
    double lastRetryTime_ = 0;
    int handBacks_ = 0;
    double notBefore_ = 0;
    std::shared_ptr<fnd::URLConnection> urlConnection_;
    bool rangeRequested_ = false;
    std::int64_t sizeBound_ = 0; // worked out at each response
    // The address the running attempt asked (url_ with the latest session).
    std::string requestedURL_;

    // The temporary file: written by the writer, truncated when a server ignores the range.
    mutable std::mutex fileLock_;
    int tempFileHandle_ = -1;
    std::optional<std::string> tempFilePath_;
};
