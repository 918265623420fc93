#include "External/Pellomar/PellomarData/Download.h"

#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/libraries/Core/StringCategories.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Thread.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

FND_DEFINE_CLASS(Download, "Download", fnd::Object, c) {
    c.factory();
    c.decoder();
}

namespace {

// Counts the temporary files this process has made, so two made in the same instant differ.
std::atomic<int> tempFileCounter{0};

std::optional<std::string> optionalText(fnd::Coder& coder, std::string_view key) {
    if (!coder.containsValueForKey(key)) return std::nullopt;
    return coder.decodeText(key);
}

// The most one write call hands the kernel. The page cache backs a write with folios as large as
// the write allows, and large ones can cost far more to fill than small ones: on a virtual machine
// here a gigabyte took 5 s in 2 MiB writes against 0.3 s in small ones, and 512 KiB writes were
// several times slower than 128 KiB ones whenever the memory they got had last held small folios.
// A writer that falls behind must not make ever larger writes either.
constexpr std::size_t kMaxWriteBytes = 128 * 1024;

// Writes the chunks in order; the number of bytes written (less than all of them on an error).
std::int64_t writeChunks(int fd, const std::vector<fnd::Data>& chunks) {
    std::vector<iovec> pieces;
    for (const auto& chunk : chunks)
        for (std::size_t at = 0; at < chunk.size(); at += kMaxWriteBytes)
            pieces.push_back(
                {const_cast<std::uint8_t*>(chunk.data()) + at, std::min(kMaxWriteBytes, chunk.size() - at)});
    std::int64_t written = 0;
    std::size_t next = 0;
    while (next < pieces.size()) {
        // As many pieces as fit in one call; each piece fits on its own.
        std::size_t count = 0, bytes = 0;
        while (next + count < pieces.size() && count < IOV_MAX &&
               bytes + pieces[next + count].iov_len <= kMaxWriteBytes)
            bytes += pieces[next + count++].iov_len;
        ssize_t n = ::writev(fd, pieces.data() + next, int(count));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // a full disk shows as a short file, which fails the download
        written += n;
        // Step past what went out, partly written pieces included.
        auto left = static_cast<std::size_t>(n);
        while (next < pieces.size() && left >= pieces[next].iov_len)
            left -= pieces[next++].iov_len;
        if (left > 0) {
            pieces[next].iov_base = static_cast<std::uint8_t*>(pieces[next].iov_base) + left;
            pieces[next].iov_len -= left;
        }
    }
    return written;
}

} // namespace

// --- Making and archiving ----------------------------------------------------------------------------

Download::Download() = default;

Download::Download(fnd::Coder& coder) {
    url_ = coder.decodeText("url");
    description_ = coder.decodeText("description");
    status_ = static_cast<Status>(coder.decodeInt("status"));
    object_ = coder.decodeObject("object");
    // The creator's free reference is not owned here, so a decoded one has no owner to keep it.
    userInfo_ = coder.decodeObject("userInfo");
    targetFilePath_ = coder.decodeText("targetFilePath");
    bytes_ = static_cast<std::int64_t>(coder.decodeDouble("bytes"));
    autoUnzip_ = coder.decodeBool("autoUnzip");
    startDate_ = coder.decodeDate("startDate");
    tempFilePath_ = optionalText(coder, "tempFilePath");
    contentLength_ = coder.decodeInt64("contentLength");
    receivedContentLength_ = coder.decodeInt64("receivedContentLength");
    writtenLength_ = coder.decodeInt64("writtenLength");
}

Download::~Download() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    if (tempFileHandle_ >= 0) ::close(tempFileHandle_);
}

void Download::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeFloat(percentDone_, "percentDone");
    if (!url_.empty()) coder.encodeText(url_, "url");
    if (!description_.empty()) coder.encodeText(description_, "description");
    coder.encodeInt(status_.load(), "status");
    if (object_) coder.encodeObject(object_, "object");
    // Only an archivable object can be kept; anything else the creator hung here stays behind.
    if (auto info = userInfo_.lock(); info && dynamic_cast<const fnd::Coding*>(info.get()))
        coder.encodeObject(info, "userInfo");
    if (!targetFilePath_.empty()) coder.encodeText(targetFilePath_, "targetFilePath");
    coder.encodeDouble(static_cast<double>(bytes_), "bytes");
    coder.encodeBool(autoUnzip_, "autoUnzip");
    if (startDate_) coder.encodeDate(*startDate_, "startDate");
    if (auto path = tempFilePath()) coder.encodeText(*path, "tempFilePath");
    coder.encodeInt64(contentLength_.load(), "contentLength");
    coder.encodeInt64(receivedContentLength_, "receivedContentLength");
    coder.encodeInt64(writtenLength_.load(), "writtenLength");
}

// --- Properties --------------------------------------------------------------------------------------

void Download::setStatus(Status status) {
    {
        // Under the buffer's lock, so a writer about to wait cannot miss the change.
        std::lock_guard guard(dataLock_);
        status_ = status;
    }
    dataChanged_.notify_all();
}

std::optional<std::string> Download::tempFilePath() const {
    std::lock_guard guard(fileLock_);
    return tempFilePath_;
}

void Download::setTempFilePath(std::optional<std::string> path) {
    std::lock_guard guard(fileLock_);
    tempFilePath_ = std::move(path);
}

// --- Starting and stopping ---------------------------------------------------------------------------

void Download::start() {
    // The previous attempt's writer owns the file and the buffer until it ends.
    waitForWriter();

    setStatus(Downloading);
    percentDone_ = 0;
    startDate_ = fnd::Date::now();
    receivedContentLength_ = 0;
    {
        std::lock_guard guard(dataLock_);
        receivedData_.clear();
        receivedDataLength_ = 0;
    }
    lastNotificationTime_ = 0;
    lastNotificationPercentDone_ = 0;

    closeFile();
    auto path = tempFilePath();
    struct stat st {};
    if (path && ::stat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        receivedContentLength_ = st.st_size;
        writtenLength_ = st.st_size;
        bool startOver = contentLength_ <= 0;
        if (startOver) {
            // Without a known total the bytes on disk cannot be continued.
            percentDone_ = 0;
            contentLength_ = 0;
            receivedContentLength_ = 0;
            writtenLength_ = 0;
        } else {
            percentDone_ = float(receivedContentLength_) / float(contentLength_.load());
        }
        isResuming_ = true;
        std::lock_guard guard(fileLock_);
        tempFileHandle_ = ::open(path->c_str(), O_WRONLY | O_CLOEXEC | (startOver ? O_TRUNC : 0));
        if (tempFileHandle_ >= 0) ::lseek(tempFileHandle_, 0, SEEK_END);
    } else {
        int counter = ++tempFileCounter;
        char name[96];
        std::snprintf(name, sizeof name, "tempFileDownload%f.%i.tmp", fnd::Date::now().unixSeconds(),
                      counter);
        std::string fresh = ApplicationCategories::cacheDirectory() + "/" + name;
        isResuming_ = false;
        writtenLength_ = 0;
        std::lock_guard guard(fileLock_);
        tempFilePath_ = fresh;
        tempFileHandle_ = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }

    auto self = sharedSelf<Download>();
    if (auto d = delegate()) fnd::performOnMainThreadAndWait([&] { d->downloadStarted(self); });

    // A file that cannot be written, or no address to fetch, would leave the queue waiting for
    // this download for ever.
    bool writable;
    {
        std::lock_guard guard(fileLock_);
        writable = tempFileHandle_ >= 0;
    }
    if (!writable || url_.empty()) setStatus(Failed);
    startWriter();
    observeAccounts();
    if (status() != Downloading) return;

    sizeBound_ = std::numeric_limits<std::int64_t>::max(); // until the response tells more
    requestedURL_ = ServerInterface::addressWithLatestSession(url_);
    fnd::URLRequest request(fnd::URL::parse(requestedURL_),
                            fnd::URLRequest::CachePolicy::ReloadIgnoringLocalAndRemoteCacheData,
                            kTimeoutInterval);
    rangeRequested_ = isResuming_ && contentLength_ > 0;
    if (rangeRequested_) {
        char range[64];
        std::snprintf(range, sizeof range, "bytes=%llu-%llu", (unsigned long long)receivedContentLength_,
                      (unsigned long long)(contentLength_.load() - 1));
        request.setValue(range, "Range");
    }
    urlConnection_ =
        fnd::URLConnection::make(std::move(request), std::weak_ptr<fnd::URLConnectionDelegate>(self));
}

void Download::cancel() {
    Status current = status();
    if (current != Waiting && current != Downloading) return;
    if (current == Downloading) {
        if (urlConnection_) urlConnection_->cancel();
        urlConnection_.reset();
        setStatus(Cancelled); // the writer deletes the temporary file and reports
        return;
    }
    // A waiting download has no writer to clean up after it: its partial file goes now, or it
    // would stay in the caches folder for good.
    waitForWriter();
    setStatus(Cancelled);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    removeTempFile();
}

void Download::retry() {
    lastRetryTime_ = fnd::Clock::now();
    ++retryCount_;
    isResuming_ = true;
    setStatus(Waiting);
    waitForWriter();
    start();
}

void Download::stop() {
    if (urlConnection_) urlConnection_->cancel();
    urlConnection_.reset();
    if (status() == Downloading) setStatus(Waiting);
    // A writer that is already finishing waits for the main thread, so keep the main loop going
    // for as long as it takes: the connection is cancelled, so the writer ends.
    if (fnd::RunLoop::isMainThread()) {
        fnd::RunLoop::main().runUntil(
            [&] {
                std::lock_guard guard(downloadThreadLock_);
                return !writerRunning_;
            },
            std::numeric_limits<double>::infinity());
    }
    waitForWriter();
    closeFile();
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void Download::appResumed() {
    std::weak_ptr<Download> weak = sharedSelf<Download>();
    fnd::RunLoop::main().performAfterDelay(kResetNotificationDelay, this, "delayedResetDownloadNotification",
                                           fnd::Value(), [weak] {
                                               if (auto self = weak.lock())
                                                   self->delayedResetDownloadNotification();
                                           });
}

void Download::delayedResetDownloadNotification() {
    lastNotificationPercentDone_ = 0;
    lastNotificationTime_ = 0;
}

void Download::observeAccounts() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    std::weak_ptr<Download> weak = sharedSelf<Download>();
    auto resumed = [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->appResumed();
    };
    center.addObserver(this, kTBAccountResumedNotification, nullptr, resumed);
    center.addObserver(this, kTBAccountChangedNotification, nullptr, resumed);
}

// --- Connection callbacks ----------------------------------------------------------------------------

void Download::didReceiveResponse(fnd::URLConnection&, const fnd::HTTPURLResponse& response) {
    if (status() != Downloading) return;
    int code = response.statusCode();
    if (code == 403 && ServerInterface::addressWithLatestSession(url_) != requestedURL_) {
        // The server replaced the session while the request was on its way: the same file is
        // asked for again with the new one. (Bounded: only a new announce changes the session.)
        if (urlConnection_) urlConnection_->cancel();
        urlConnection_.reset();
        setStatus(Waiting);
        start();
        return;
    }
    // An error status or a page is not the file asked for, whatever its body holds; nor is an
    // answer without an HTTP status (a local file's) or a redirection that was not followed.
    if (code < 200 || code >= 300 || response.suggestedFilename().empty() || response.MIMEType() == "text/html") {
        fail();
        return;
    }
    if (rangeRequested_ && code == 200) {
        // The server ignored the range and sends the whole file: take it from the first byte.
        std::lock_guard guard(fileLock_);
        if (tempFileHandle_ >= 0) {
            if (::ftruncate(tempFileHandle_, 0) != 0) {
            } // a failed truncation shows as a size mismatch
            ::lseek(tempFileHandle_, 0, SEEK_SET);
        }
        receivedContentLength_ = 0;
        writtenLength_ = 0;
        contentLength_ = 0;
        percentDone_ = 0;
    }
    if (contentLength_ == 0) {
        contentLength_ = response.expectedContentLength();
        if (auto d = delegate()) d->downloadSaveState(sharedSelf<Download>());
    }
    sizeBound_ = sizeBound();
    if (contentLength_ > sizeBound_) {
        FND_LOG_WARNING("Download", "%lld bytes do not fit on the disk", (long long)contentLength_.load());
        fail();
    }
}

std::int64_t Download::sizeBound() const {
    std::int64_t bound = std::numeric_limits<std::int64_t>::max();
    if (contentLength_ <= 0 && bytes_ > 0) bound = bytes_;
    struct statvfs disk {};
    if (::statvfs(ApplicationCategories::cacheDirectory().c_str(), &disk) == 0) {
        const auto free = std::int64_t(disk.f_bavail) * std::int64_t(disk.f_frsize);
        // What is on disk already counts as the file's own.
        bound = std::min(bound, std::max<std::int64_t>(writtenLength_ + free - kFreeSpaceReserve, 0));
    }
    return bound;
}

void Download::didReceiveData(fnd::URLConnection& connection, const fnd::Data& data) {
    didReceiveDataChunk(connection, fnd::Data(data));
}

void Download::didReceiveDataChunk(fnd::URLConnection&, fnd::Data&& data) {
    if (status() != Downloading) return;
    handBacks_ = 0;
    receivedContentLength_ += static_cast<std::int64_t>(data.size());
    if (receivedContentLength_ > sizeBound_) {
        // A body without end (or beyond the disk) is not the file: nothing more is written.
        FND_LOG_WARNING("Download", "The body went past %lld bytes", (long long)sizeBound_);
        fail();
        return;
    }
    if (std::int64_t total = contentLength_; total > 0)
        percentDone_ = std::min(1.0f, float(receivedContentLength_) / float(total));
    else if (total == 0 && receivedContentLength_ > 0)
        percentDone_ = 1.0f;

    bool flush;
    {
        std::lock_guard guard(dataLock_);
        receivedDataLength_ += data.size();
        receivedData_.push_back(std::move(data));
        flush = receivedDataLength_ > kFlushThreshold;
        if (receivedDataLength_ >= kMaxBuffered && urlConnection_ && heldConnection_.expired()) {
            urlConnection_->setReceivingPaused(true);
            heldConnection_ = urlConnection_;
        }
    }
    if (flush) dataChanged_.notify_all();
    reportProgress();
}

void Download::reportProgress() {
    double now = fnd::Clock::now();
    // One report a second and the one at 100 %; while the last report said 0 % (the first of an
    // attempt, after the account came back, and every one of a body of unknown length) at once.
    bool atOnce = lastNotificationPercentDone_ == 0;
    if (!atOnce && now - lastNotificationTime_ < kProgressInterval && percentDone_ < 1.0f) return;
    lastNotificationTime_ = now;
    lastNotificationPercentDone_ = percentDone_;
    if (auto d = delegate()) {
        auto self = sharedSelf<Download>();
        fnd::performOnMainThreadAndWait([&] { d->downloadUpdated(self); });
    }
}

void Download::didFinishLoading(fnd::URLConnection&) {
    if (status() != Downloading) return;
    urlConnection_.reset();
    if (contentLength_ == -1) {
        // No length was announced: a clean end of the body is the whole file.
        contentLength_ = receivedContentLength_;
        percentDone_ = 1.0f;
    }
    if (contentLength_ == receivedContentLength_)
        setStatus(Completed);
    else if (canRetry())
        retry();
    else
        setStatus(Failed);
}

void Download::didFailWithError(fnd::URLConnection&, const fnd::URLError& error) {
    if (status() != Downloading) return;
    urlConnection_.reset();
    if (error.code == fnd::URLError::BadURL || error.code == fnd::URLError::UnsupportedURL ||
        error.code == fnd::URLError::HTTPTooManyRedirects)
        setStatus(Failed);
    else if (canRetry())
        retry();
    else if (StringCategories::isValidURL(url_))
        handBack();
    else
        setStatus(Failed);
}

bool Download::canRetry() const {
    return fnd::Clock::now() - lastRetryTime_ > kRetryInterval && retryCount_ <= kMaxRetryCount;
}

void Download::fail() {
    if (urlConnection_) urlConnection_->cancel();
    urlConnection_.reset();
    setStatus(Failed);
}

// Back to waiting, for the queue to start again once the back-off has passed. Without the pause
// a server that is down would be asked again at once, over and over.
void Download::handBack() {
    ++handBacks_;
    double backOff = kFirstBackOff;
    for (int i = 1; i < handBacks_ && backOff < kLongestBackOff; ++i)
        backOff *= 2;
    notBefore_ = fnd::Clock::now() + std::min(backOff, kLongestBackOff);

    percentDone_ = 0;
    setStatus(Waiting);
    auto self = sharedSelf<Download>();
    if (auto d = delegate()) {
        fnd::performOnMainThreadAndWait([&] { d->downloadUpdated(self); });
        d->downloadSaveState(self);
        fnd::performOnMainThreadAndWait([&] { d->downloadFinished(self); });
    }
}

// --- The writer thread -------------------------------------------------------------------------------

void Download::startWriter() {
    {
        std::lock_guard guard(downloadThreadLock_);
        writerRunning_ = true;
    }
    auto self = sharedSelf<Download>();
    fnd::Thread::detach([self] { self->downloadThread(); });
}

void Download::waitForWriter() {
    std::unique_lock lock(downloadThreadLock_);
    writerEnded_.wait(lock, [&] { return !writerRunning_; });
}

// Waits for a batch worth writing (or for the status to leave Downloading) instead of polling.
void Download::downloadThread() {
    Status last;
    for (;;) {
        std::unique_lock lock(dataLock_);
        dataChanged_.wait(lock,
                          [&] { return receivedDataLength_ > kFlushThreshold || status_ != Downloading; });
        last = status_;
        bool batch = receivedDataLength_ > kFlushThreshold;
        lock.unlock();
        if (last == Completed) {
            flushData();
            break;
        }
        if (last != Downloading) break; // what is still buffered is fetched again by a later attempt
        if (batch) flushData();
    }
    if (contentLength_ != writtenLength_ && last != Waiting && last != Cancelled) {
        setStatus(Failed);
        last = Failed;
    }
    if (last != Waiting) {
        finished();
        cleanup();
    }
    {
        std::lock_guard guard(downloadThreadLock_);
        writerRunning_ = false;
    }
    writerEnded_.notify_all();
}

void Download::flushData() {
    writeBuffer_.clear();
    std::shared_ptr<fnd::URLConnection> held;
    {
        std::lock_guard guard(dataLock_);
        writeBuffer_.swap(receivedData_);
        receivedDataLength_ = 0;
        held = heldConnection_.lock();
        heldConnection_.reset();
    }
    // The buffer is empty again: reading goes on while this batch is written.
    if (held) held->setReceivingPaused(false);
    if (writeBuffer_.empty()) return;
    std::lock_guard guard(fileLock_);
    if (tempFileHandle_ >= 0) writtenLength_ += writeChunks(tempFileHandle_, writeBuffer_);
    for (auto& chunk : writeBuffer_)
        fnd::URLConnection::recycleChunk(std::move(chunk));
    writeBuffer_.clear();
}

void Download::releaseBuffers() {
    std::vector<fnd::Data>().swap(writeBuffer_);
    std::lock_guard guard(dataLock_);
    std::vector<fnd::Data>().swap(receivedData_);
    receivedDataLength_ = 0;
}

void Download::finished() {
    releaseBuffers();
    if (status() == Completed) {
        closeFile();
        auto path = tempFilePath();
        bool placed = false;
        if (path) {
            if (fnd::FileManager::fileExists(targetFilePath_)) fnd::FileManager::removeItem(targetFilePath_);
            placed = fnd::FileManager::moveItem(*path, targetFilePath_);
        }
        // A file that could not be placed is not a completed download.
        if (placed)
            setTempFilePath(std::nullopt);
        else
            setStatus(Failed);
    }
    if (status() != Completed && status() != Waiting) removeTempFile();
    if (auto d = delegate()) {
        auto self = sharedSelf<Download>();
        fnd::performOnMainThreadAndWait([&] { d->downloadFinished(self); });
    }
}

void Download::cleanup() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    closeFile();
    setTempFilePath(std::nullopt);
    releaseBuffers();
}

void Download::closeFile() {
    std::lock_guard guard(fileLock_);
    if (tempFileHandle_ >= 0) ::close(tempFileHandle_);
    tempFileHandle_ = -1;
}

void Download::removeTempFile() {
    closeFile();
    std::lock_guard guard(fileLock_);
    if (tempFilePath_) ::unlink(tempFilePath_->c_str());
    tempFilePath_.reset();
}
