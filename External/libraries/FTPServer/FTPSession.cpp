#include "External/libraries/FTPServer/FTPSession.h"

#include "External/libraries/FTPServer/FTPListing.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/tcp.h> // tcp_info with the acknowledged byte count
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <linux/sockios.h> // SIOCOUTQ
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kMaxQueuedLines = 32;
constexpr std::size_t kMaxOutbox = 64 * 1024;
constexpr std::size_t kReceiveBuffer = 256 * 1024;
// Large steps: each sendfile() call ends with a push of what is left, and a blocking call moves
// all of its step; progress shows in the connection's acknowledged bytes meanwhile.
constexpr std::size_t kSendfileChunk = 1024 * 1024 * 1024;
constexpr std::size_t kMaxRefusalText = 512;
// How long the client's control connection must stay open, with the reply read by its system,
// after the end of an upload's data (of unknown size) for the upload to count when the client
// gives no other sign. A killed client's system closes its connections one after the other, the
// data connection often first, and on a busy machine the control connection's end can follow
// milliseconds later. A live client gives a sign much sooner: its next command.
constexpr auto kClientGoneGrace = std::chrono::milliseconds(200);
// How long the end of an upload waits for the client's system to acknowledge the reply's first
// line before taking the client for gone (a live one answers within a round trip).
constexpr auto kAcknowledgeLimit = std::chrono::seconds(5);
constexpr std::uint8_t kTcpEstablished = 1; // tcp_info's state of an open connection
constexpr std::uint8_t kTcpCloseWait = 8;   // the peer closed its side in order
// How long a move of the manual clock waits for a session that is busy elsewhere (in a callback).
constexpr auto kCatchUpLimit = std::chrono::seconds(2);

std::string quoted(const std::string& path) {
    std::string text = "\"";
    for (char c : path)
        text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

// A reply text must stay on its line whatever a client or a callback put into it.
std::string oneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return line;
}

std::string lastComponent(const std::string& treePath) {
    auto at = treePath.rfind('/');
    return at == std::string::npos ? treePath : treePath.substr(at + 1);
}

std::string parentOf(const std::string& treePath) {
    auto at = treePath.rfind('/');
    if (at == std::string::npos || at == 0) return "/";
    return treePath.substr(0, at);
}

bool isDecimal(const std::string& text) {
    return !text.empty() && text.size() <= 19 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool renameNoReplace(int fromDir, const char* fromName, int toDir, const char* toName) {
    if (::renameat2(fromDir, fromName, toDir, toName, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without RENAME_NOREPLACE: check, then rename.
    struct stat st;
    if (::fstatat(toDir, toName, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(fromDir, fromName, toDir, toName) == 0;
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        size -= std::size_t(n);
    }
    return true;
}

bool sendAll(int fd, const char* bytes, std::size_t size, std::atomic<std::uint64_t>& counter) {
    while (size > 0) {
        ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        size -= std::size_t(n);
        counter += std::uint64_t(n);
    }
    return true;
}

// The sessions that follow the manual clock. When a test moves it, every session is woken and
// the move returns once each has looked at the new time, so a test and the sessions agree on
// what has happened by then, however the threads are scheduled.
class ClockFollowers {
public:
    static ClockFollowers& shared() {
        static ClockFollowers* followers = [] {
            auto* made = new ClockFollowers(); // never destroyed: sessions may outlive statics
            fnd::Clock::addChangeObserver([made] { made->clockMoved(); });
            return made;
        }();
        return *followers;
    }

    void add(const void* session, int wakeFd, double now) {
        std::lock_guard lock(mutex_);
        followers_[session] = {wakeFd, now};
    }
    void remove(const void* session) {
        std::lock_guard lock(mutex_);
        followers_.erase(session);
        caughtUp_.notify_all();
    }
    // The session has acted on every deadline up to `time` and waits for something new.
    void caughtUp(const void* session, double time) {
        std::lock_guard lock(mutex_);
        auto it = followers_.find(session);
        if (it == followers_.end() || it->second.seen >= time) return;
        it->second.seen = time;
        caughtUp_.notify_all();
    }

private:
    struct Follower {
        int wakeFd = -1;
        double seen = 0;
    };

    // Also called when the clock is switched: the sessions then take up the other time line.
    void clockMoved() {
        bool manual = fnd::Clock::isManual();
        double target = fnd::Clock::now();
        std::unique_lock lock(mutex_);
        for (const auto& [session, follower] : followers_) {
            std::uint64_t one = 1;
            [[maybe_unused]] auto written = ::write(follower.wakeFd, &one, sizeof one);
        }
        if (!manual) return;
        caughtUp_.wait_for(lock, kCatchUpLimit, [&] {
            return std::all_of(followers_.begin(), followers_.end(),
                               [&](const auto& item) { return item.second.seen >= target; });
        });
    }

    std::mutex mutex_;
    std::condition_variable caughtUp_;
    std::map<const void*, Follower> followers_;
};

// Where an upload's bytes go, so that only a transfer that ended well changes the tree:
//  - a new file, or one that replaces a file, is written under a hidden temporary name beside
//    the target and takes the target's name when the transfer ends well;
//  - a unique store writes the name it reserved, removed again when the transfer fails;
//  - a resumed upload that starts before the file's end is written the same way, onto a copy
//    of the bytes before the restart point;
//  - an append, or a resumed upload at the file's end, writes the file itself, cut back to its
//    old length when the transfer fails.
class UploadTarget {
public:
    // Opens the file to write; an invalid descriptor (errno set) when it cannot be made.
    static FTPFileDescriptor replacing(UploadTarget& target, FTPFileDescriptor directory, std::string name,
                                       std::optional<mode_t> previousMode) {
        target.directory_ = std::move(directory);
        target.name_ = std::move(name);
        std::random_device random;
        for (int attempt = 0; attempt < 16; ++attempt) {
            char temporary[32];
            std::snprintf(temporary, sizeof temporary, ".upload-%08x%08x", random(), random());
            FTPFileDescriptor file(::openat(target.directory_.get(), temporary,
                                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!file && errno == EEXIST) continue;
            if (file) {
                target.temporaryName_ = temporary;
                // The vault's files are its owner's alone, whatever the one replaced allowed.
                if (previousMode) ::fchmod(file.get(), *previousMode & 0700);
            }
            return file;
        }
        return {};
    }
    // As replacing(), the new file starting with the first `length` bytes of `previous`.
    static FTPFileDescriptor resuming(UploadTarget& target, FTPFileDescriptor directory, std::string name,
                                      mode_t previousMode, int previous, std::uint64_t length) {
        FTPFileDescriptor file = replacing(target, std::move(directory), std::move(name), previousMode);
        loff_t from = 0;
        for (std::uint64_t left = length; file && left > 0;) {
            ssize_t n = ::copy_file_range(previous, &from, file.get(), nullptr, left, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                int error = n < 0 ? errno : EIO; // the file shrank meanwhile
                ::unlinkat(target.directory_.get(), target.temporaryName_.c_str(), 0);
                target.temporaryName_.clear();
                errno = error;
                return {};
            }
            left -= std::uint64_t(n);
        }
        return file;
    }
    static FTPFileDescriptor reserved(UploadTarget& target, FTPFileDescriptor directory, std::string name) {
        target.directory_ = std::move(directory);
        target.name_ = std::move(name);
        return FTPFileDescriptor(::openat(target.directory_.get(), target.name_.c_str(),
                                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    }
    // The existing regular file, positioned at `offset` (its end when appending).
    static FTPFileDescriptor inPlace(UploadTarget& target, FTPFileDescriptor directory, std::string name,
                                     std::optional<std::uint64_t> offset) {
        target.directory_ = std::move(directory);
        target.name_ = std::move(name);
        FTPFileDescriptor file(::openat(target.directory_.get(), target.name_.c_str(),
                                        O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        struct stat st;
        if (!file || ::fstat(file.get(), &st) != 0) return {};
        if (!S_ISREG(st.st_mode)) {
            errno = EINVAL;
            return {};
        }
        target.previousLength_ = st.st_size;
        target.truncateAtEnd_ = offset.has_value();
        if (::lseek(file.get(), offset ? off_t(*offset) : st.st_size, SEEK_SET) < 0) return {};
        return file;
    }

    // The transfer ended well: the upload takes the file's place, the previous version kept
    // aside until finish() (or put back by discard()). Closes `file`.
    bool prepare(FTPFileDescriptor& file) {
        // A resumed upload replaces whatever lay past the restart point.
        if (truncateAtEnd_) {
            off_t end = ::lseek(file.get(), 0, SEEK_CUR);
            if (end < 0 || ::ftruncate(file.get(), end) != 0) return false;
        }
        if (::close(file.release()) != 0) return false;
        if (!temporaryName_.empty() && !takeName()) return false;
        prepared_ = true;
        return true;
    }
    // The client heard of it: the previous version goes for good.
    void finish() {
        if (swapped_) ::unlinkat(directory_.get(), temporaryName_.c_str(), 0);
        committed_ = true;
    }
    // The transfer failed, or ended while its client was gone: the previous file stays (or comes
    // back) as it was and the partial one goes.
    void discard(FTPFileDescriptor& file) {
        if (committed_) return;
        committed_ = true; // nothing more to undo after this
        int dir = directory_.get();
        if (!temporaryName_.empty()) {
            if (swapped_ && ::renameat2(dir, temporaryName_.c_str(), dir, name_.c_str(), RENAME_EXCHANGE) != 0) {
                FND_LOG_WARNING("FTPSession", "could not put %s back after a failed upload", name_.c_str());
                return; // both versions stay rather than losing the previous one
            }
            ::unlinkat(dir, (prepared_ && !swapped_ ? name_ : temporaryName_).c_str(), 0);
        } else if (previousLength_ < 0) {
            ::unlinkat(dir, name_.c_str(), 0);
        } else {
            FTPFileDescriptor reopened;
            if (!file) reopened = FTPFileDescriptor(::openat(dir, name_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
            int fd = file ? file.get() : reopened.get();
            if (fd < 0 || ::ftruncate(fd, previousLength_) != 0)
                FND_LOG_WARNING("FTPSession", "could not cut %s back after a failed upload", name_.c_str());
        }
    }

private:
    // The temporary file takes the target's name. An existing file is swapped out rather than
    // renamed over: a rename that replaces a file makes the file system write the new one out
    // there and then (about half a second for a GiB), a swap does not; and a swap can be undone.
    // The old version stays under the temporary name until finish().
    bool takeName() {
        int dir = directory_.get();
        const char* from = temporaryName_.c_str();
        if (::renameat2(dir, from, dir, name_.c_str(), RENAME_EXCHANGE) == 0) {
            struct stat st;
            if (::fstatat(dir, from, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
                // Something other than a file took the name meanwhile: it keeps it.
                ::renameat2(dir, from, dir, name_.c_str(), RENAME_EXCHANGE);
                errno = EEXIST;
                return false;
            }
            swapped_ = true;
            return true;
        }
        if (errno != ENOENT && errno != EINVAL && errno != ENOSYS) return false;
        // Nothing to swap with, or no swapping here.
        return ::renameat(dir, from, dir, name_.c_str()) == 0;
    }

    FTPFileDescriptor directory_;
    std::string name_;
    std::string temporaryName_;
    off_t previousLength_ = -1; // writing in place: the length to go back to
    bool truncateAtEnd_ = false;
    bool prepared_ = false; // the upload is in the file's place
    bool swapped_ = false;  // and the previous version under the temporary name
    bool committed_ = false;
};

} // namespace

// A transfer: the data connection while it opens (on the session's thread), then a worker thread
// that moves the bytes with blocking calls and signals `finished` when it is done. Stopping it
// (ABOR, a time-out, the session's end) shuts the data connection down, which ends any blocking
// call, and waits for the worker; an upload that did not end well is undone.
struct FTPSession::Transfer {
    enum class Direction { Send, Receive };
    enum class Outcome { Complete, ReadFailed, WriteFailed, ConnectionLost };

    Direction direction = Direction::Send;
    FTPDataChannel channel;
    FTPFileDescriptor data;
    FTPFileDescriptor file;
    bool fromMemory = false;
    std::string memory;
    std::size_t memoryOffset = 0;
    bool ascii = false;
    std::string successText = "Transfer complete.";
    std::optional<FTPEvent> successEvent;
    std::optional<UploadTarget> upload;
    std::optional<std::uint64_t> announcedSize;
    double lastProgress = 0;     // on the session's clock
    std::uint64_t seenBytes = 0; // the byte count then

    // Shared with the worker.
    std::atomic<std::uint64_t> bytes{0}; // over the data connection
    std::atomic<bool> stopping{false};
    FTPFileDescriptor finished{::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};
    std::thread worker;
    // Set by the worker before it signals `finished`.
    Outcome outcome = Outcome::Complete;
    int error = 0;

    ~Transfer() {
        stop();
        if (upload) upload->discard(file);
    }

    bool isMoving() const { return worker.joinable(); }

    // A number that grows while bytes move: what the worker counted, plus (sending) what the
    // client acknowledged, which grows during one long blocking sendfile() call too.
    std::uint64_t progress() const {
        std::uint64_t moved = bytes;
        tcp_info info{};
        socklen_t length = sizeof info;
        if (direction == Direction::Send && data &&
            ::getsockopt(data.get(), IPPROTO_TCP, TCP_INFO, &info, &length) == 0)
            moved += info.tcpi_bytes_acked;
        return moved;
    }

    void start() {
        int flags = ::fcntl(data.get(), F_GETFL);
        ::fcntl(data.get(), F_SETFL, flags & ~O_NONBLOCK);
        worker = std::thread([this] {
            // sendfile() has no MSG_NOSIGNAL: a closed connection must fail the call, not end
            // the process. Blocked here, the signal stays with this thread and goes with it.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            outcome = direction == Direction::Send ? send() : receive();
            std::uint64_t one = 1;
            [[maybe_unused]] auto written = ::write(finished.get(), &one, sizeof one);
        });
    }

    // Sending: what the socket takes at once goes out here, on the session's thread; a small
    // file or listing is done before a worker would even have started. False when the rest needs
    // the worker.
    bool sendWithoutWaiting() {
        if (direction != Direction::Send || (ascii && !fromMemory)) return false;
        for (;;) {
            ssize_t n = fromMemory ? ::send(data.get(), memory.data() + memoryOffset,
                                            memory.size() - memoryOffset, MSG_NOSIGNAL | MSG_DONTWAIT)
                                   : ::sendfile(data.get(), file.get(), nullptr, kSendfileChunk);
            if (n > 0) {
                bytes += std::uint64_t(n);
                if (fromMemory) memoryOffset += std::size_t(n);
                if (fromMemory && memoryOffset == memory.size()) return true;
                continue;
            }
            if (n == 0 && !fromMemory) return true;
            if (fromMemory && memory.empty()) return true;
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
            outcome = n < 0 && errno == EIO ? Outcome::ReadFailed : Outcome::ConnectionLost;
            return true;
        }
    }

    void stop() {
        if (!worker.joinable()) return;
        stopping = true;
        ::shutdown(data.get(), SHUT_RDWR);
        worker.join();
    }

    // Waits for a worker that signalled its end.
    void join() {
        if (worker.joinable()) worker.join();
    }

private:
    Outcome fail(Outcome result) {
        error = errno;
        return result;
    }

    Outcome send() {
        if (fromMemory)
            return sendAll(data.get(), memory.data() + memoryOffset, memory.size() - memoryOffset, bytes)
                       ? Outcome::Complete
                       : fail(Outcome::ConnectionLost);
        if (!ascii) {
            for (;;) {
                ssize_t n = ::sendfile(data.get(), file.get(), nullptr, kSendfileChunk);
                if (n > 0) {
                    bytes += std::uint64_t(n);
                    continue;
                }
                if (n == 0) return Outcome::Complete;
                if (errno == EINTR) continue;
                return fail(errno == EIO ? Outcome::ReadFailed : Outcome::ConnectionLost);
            }
        }
        std::vector<char> buffer(64 * 1024);
        std::string converted;
        for (;;) {
            ssize_t n = ::read(file.get(), buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return fail(Outcome::ReadFailed);
            if (n == 0) return Outcome::Complete;
            converted.clear();
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[std::size_t(i)] == '\n') converted += '\r';
                converted += buffer[std::size_t(i)];
            }
            if (!sendAll(data.get(), converted.data(), converted.size(), bytes))
                return fail(Outcome::ConnectionLost);
        }
    }

    Outcome receive() {
        std::vector<char> buffer(kReceiveBuffer);
        std::string stripped;
        bool pendingCR = false; // ASCII: a CR at the end of the last chunk
        for (;;) {
            ssize_t n = ::recv(data.get(), buffer.data(), buffer.size(), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 || (n == 0 && stopping)) return fail(Outcome::ConnectionLost);
            if (n == 0) {
                if (pendingCR && !writeAll(file.get(), "\r", 1)) return fail(Outcome::WriteFailed);
                return Outcome::Complete;
            }
            bytes += std::uint64_t(n);
            const char* chunk = buffer.data();
            std::size_t size = std::size_t(n);
            if (ascii) {
                // CRLF becomes LF; a CR at a chunk's end waits to see what follows it.
                stripped.clear();
                for (std::size_t i = 0; i < size; ++i) {
                    if (pendingCR) {
                        pendingCR = false;
                        if (chunk[i] != '\n') stripped += '\r';
                    }
                    if (chunk[i] == '\r')
                        pendingCR = true;
                    else
                        stripped += chunk[i];
                }
                chunk = stripped.data();
                size = stripped.size();
            }
            if (!writeAll(file.get(), chunk, size)) return fail(Outcome::WriteFailed);
        }
    }
};

// An upload in its file's place (the previous version kept aside) whose client has been told,
// until the client shows it heard: a command that arrived after the reply, an orderly end of the
// control connection once its system had taken the reply, or the connection staying open with
// the reply taken for kClientGoneGrace. A client killed meanwhile shows none of these (its system
// answers a reply it never read with a reset), and the upload is undone.
struct FTPSession::UnconfirmedUpload {
    UploadTarget upload;
    std::optional<FTPEvent> event;
    std::chrono::steady_clock::time_point repliedAt;
    std::chrono::steady_clock::time_point lookAt; // the next look at the connection

    ~UnconfirmedUpload() {
        FTPFileDescriptor none;
        upload.discard(none); // unless finished
    }
};

FTPSession::FTPSession(FTPEngine& engine, FTPFileDescriptor control, FTPEndpoint peer, FTPEndpoint local,
                       std::uint64_t serial)
    : engine_(engine), control_(std::move(control)), wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      peer_(std::move(peer)), local_(std::move(local)), peerHost_(peer_.hostText()),
      peerKey_(peer_.addressKey()), serial_(serial) {}

FTPSession::~FTPSession() = default;

void FTPSession::close() {
    closeRequested_ = true;
    std::uint64_t one = 1;
    if (wake_) [[maybe_unused]]
        auto written = ::write(wake_.get(), &one, sizeof one);
}

std::shared_ptr<FTPUserAccount> FTPSession::loggedInUser() const {
    std::lock_guard lock(userMutex_);
    return user_;
}

// MARK: - The loop

void FTPSession::run() {
    int one = 1;
    ::setsockopt(control_.get(), SOL_SOCKET, SO_OOBINLINE, &one, sizeof one); // ABOR's urgent byte
    connectedAt_ = lastCommandAt_ = lastOutputAt_ = checkedAt_ = fnd::Clock::now();
    ClockFollowers::shared().add(this, wake_.get(), checkedAt_);
    engine_.emit(FTPEvent{FTPEventKind::ClientConnected, {}, {}, {}, {}});
    if (engine_.loginThrottle().isBlocked(peerKey_, connectedAt_)) {
        reply(421, "Too many failed logins from your address; try again later.");
        closing_ = true;
    } else {
        reply(220, "FTP server ready.");
    }
    while (!closing_ && !closeRequested_) {
        processLines();
        if (closing_) break;
        ClockFollowers::shared().caughtUp(this, checkedAt_);
        pollfd fds[3];
        nfds_t count = 0;
        fds[count++] = {wake_.get(), POLLIN, 0};
        short controlEvents = 0;
        if (!controlClosed_ && lines_.size() < kMaxQueuedLines && outbox_.size() < kMaxOutbox)
            controlEvents |= POLLIN;
        if (!outbox_.empty()) controlEvents |= POLLOUT;
        fds[count++] = {control_.get(), controlEvents, 0};
        int dataIndex = -1;
        if (transfer_) {
            int fd = transfer_->isMoving() ? transfer_->finished.get() : transfer_->channel.socket();
            short events = transfer_->isMoving() ? short(POLLIN) : transfer_->channel.pollEvents();
            if (fd >= 0 && events) {
                dataIndex = int(count);
                fds[count++] = {fd, events, 0};
            }
        }
        // On the manual clock only a move of the clock (which wakes us) can bring a deadline.
        int timeoutMs = -1;
        if (!fnd::Clock::isManual()) {
            double wait = nextDeadline() - fnd::Clock::now();
            timeoutMs = wait <= 0 ? 0 : int(std::min(wait, 60.0) * 1000) + 1;
        }
        if (unconfirmed_) {
            // Real time whichever clock runs: it measures the client's system, not ours.
            auto left =
                std::chrono::ceil<std::chrono::milliseconds>(unconfirmed_->lookAt - std::chrono::steady_clock::now());
            int ms = int(std::max<std::int64_t>(1, left.count()));
            timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
        }
        int ready = ::poll(fds, count, timeoutMs);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0) {
            if (fds[0].revents) {
                if (closeRequested_) break;
                std::uint64_t drained;
                [[maybe_unused]] auto n = ::read(wake_.get(), &drained, sizeof drained);
            }
            if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) readControl();
            if (fds[1].revents & POLLOUT) flushOutput();
            if (dataIndex >= 0 && fds[dataIndex].revents && transfer_) {
                if (transfer_->isMoving())
                    transferFinished();
                else
                    openTransferConnection();
            }
        }
        if (unconfirmed_ && (controlClosed_ || std::chrono::steady_clock::now() >= unconfirmed_->lookAt))
            settleUpload(!controlClosed_);
        if (controlClosed_) break;
        checkedAt_ = fnd::Clock::now();
        checkDeadlines(checkedAt_);
    }
    finish();
}

void FTPSession::finish() {
    // A password that never got its answer (the client left, or was closed to make room) proves
    // nothing: it gives its place back instead of counting as a wrong one.
    if (pendingPassword_ && passwordReserved_) engine_.loginThrottle().accountAbandoned(userName_, familiarAddress_);
    if (unconfirmed_) settleUpload(false);
    transfer_.reset(); // an upload still running fails: the client is gone
    channel_.reset();
    if (control_ && !controlClosed_ && !repliesUnread_ && !outbox_.empty()) {
        // A last reply (221, 421): give it a moment to leave, then go.
        int flags = ::fcntl(control_.get(), F_GETFL);
        ::fcntl(control_.get(), F_SETFL, flags & ~O_NONBLOCK);
        timeval limit{2, 0};
        ::setsockopt(control_.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        ::send(control_.get(), outbox_.data(), outbox_.size(), MSG_NOSIGNAL);
    }
    outbox_.clear();
    if (control_) ::shutdown(control_.get(), SHUT_RDWR);
    control_.reset();
    engine_.emit(FTPEvent{FTPEventKind::ClientDisconnected, {}, {}, {}, {}});
    ClockFollowers::shared().remove(this); // a move of the clock that ended the session returns now
}

void FTPSession::readControl() {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::recv(control_.get(), buffer, sizeof buffer, 0);
        if (n > 0) {
            reader_.feed(std::string_view(buffer, std::size_t(n)), lines_);
            if (lines_.size() >= kMaxQueuedLines) return;
            continue;
        }
        if (n < 0 && errno == ECONNRESET) controlReset_ = true;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) controlClosed_ = true;
        return;
    }
}

// Whether the client closed (or lost) the control connection, even with commands still unread.
// A client that is killed closes its connections one after the other, the data connection
// often first: `grace` waits that long for the control connection's end to follow, unless a
// command shows the client is there.
bool FTPSession::controlGone(std::chrono::microseconds grace) {
    if (controlClosed_ || !control_) return true;
    // The wait is far shorter than a sleep costs on a busy machine (a trip through the
    // scheduler), so the connection is looked at again and again until it is over.
    auto until = std::chrono::steady_clock::now() + grace;
    for (;;) {
        pollfd control{control_.get(), short(POLLRDHUP | (lines_.empty() ? POLLIN : 0)), 0};
        if (::poll(&control, 1, 0) > 0) {
            if (control.revents & (POLLRDHUP | POLLHUP | POLLERR)) controlClosed_ = true;
            break; // gone, or a command shows the client is there
        }
        if (std::chrono::steady_clock::now() >= until) break;
    }
    return controlClosed_;
}

bool FTPSession::waitForTransferOrPassword() const {
    return transfer_ || pendingPassword_;
}

void FTPSession::processLines() {
    // ABOR goes ahead of everything while a transfer runs; the rest waits for it to end.
    if (transfer_) {
        for (auto it = lines_.begin(); it != lines_.end(); ++it) {
            auto command = FTPCommandReader::parse(it->text);
            if (command && command->verb == "ABOR") {
                lines_.erase(it);
                lastCommandAt_ = fnd::Clock::now();
                commandAbor();
                break;
            }
        }
    }
    while (!lines_.empty() && !closing_ && !waitForTransferOrPassword() && outbox_.size() < kMaxOutbox) {
        // The reply went out with nothing left unread from the client: this came after it.
        if (unconfirmed_) confirmUpload();
        FTPCommandReader::Line line = std::move(lines_.front());
        lines_.pop_front();
        lastCommandAt_ = fnd::Clock::now();
        if (line.overlong) {
            reply(500, "Command line too long.");
            continue;
        }
        auto command = FTPCommandReader::parse(line.text);
        if (!command) {
            reply(500, "Syntax error, command unrecognized.");
            continue;
        }
        execute(*command);
    }
}

double FTPSession::nextDeadline() const {
    auto settings = engine_.settings();
    double deadline = 1e300;
    if (pendingPassword_) deadline = std::min(deadline, passwordDueAt_);
    if (!loggedInUser() && !pendingPassword_)
        deadline = std::min(deadline, connectedAt_ + settings.loginTimeout);
    else if (!outbox_.empty())
        deadline = std::min(deadline, lastOutputAt_ + settings.idleTimeout);
    else if (!transfer_)
        deadline = std::min(deadline, lastCommandAt_ + settings.idleTimeout);
    if (transfer_) {
        deadline = std::min(deadline, transfer_->lastProgress + settings.dataTimeout);
        // A moving transfer's progress is sampled now and then to push its deadline on.
        if (transfer_->isMoving())
            deadline = std::min(deadline, checkedAt_ + std::max(0.25, settings.dataTimeout / 8));
    }
    return deadline;
}

void FTPSession::checkDeadlines(double now) {
    auto settings = engine_.settings();
    if (pendingPassword_ && now >= passwordDueAt_) answerPassword();
    if (closing_) return;
    if (!loggedInUser()) {
        // A password waiting for its answer (an account that failed before answers later) is
        // not the client's delay.
        if (!pendingPassword_ && now >= connectedAt_ + settings.loginTimeout) {
            reply(421, "Login time-out; closing the connection.");
            closing_ = true;
        }
        return;
    }
    // A client that sends commands but does not read the replies is idle too.
    if (!outbox_.empty() && now >= lastOutputAt_ + settings.idleTimeout) {
        repliesUnread_ = true;
        closing_ = true;
        return;
    }
    if (!transfer_ && !pendingPassword_ && lines_.empty() && now >= lastCommandAt_ + settings.idleTimeout) {
        reply(421, "Idle time-out; closing the connection.");
        closing_ = true;
        return;
    }
    if (transfer_) {
        std::uint64_t bytes = transfer_->progress();
        if (bytes != transfer_->seenBytes) {
            transfer_->seenBytes = bytes;
            transfer_->lastProgress = now;
        }
        if (now >= transfer_->lastProgress + settings.dataTimeout) {
            if (transfer_->data)
                endTransfer(426, "Data connection stalled; transfer aborted.", false);
            else
                endTransfer(425, "Could not open the data connection.", false);
        }
    }
}

// MARK: - Replies

void FTPSession::reply(int code, std::string_view text) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%03d ", code);
    if (outbox_.empty()) lastOutputAt_ = fnd::Clock::now();
    outbox_ += prefix;
    outbox_ += oneLine(text);
    outbox_ += "\r\n";
    flushOutput();
}

void FTPSession::replyMultiline(int code, const std::string& first, const std::vector<std::string>& middle,
                                const std::string& last) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%03d-", code);
    if (outbox_.empty()) lastOutputAt_ = fnd::Clock::now();
    outbox_ += prefix;
    outbox_ += oneLine(first);
    outbox_ += "\r\n";
    for (const auto& line : middle) {
        outbox_ += ' ';
        outbox_ += oneLine(line);
        outbox_ += "\r\n";
    }
    reply(code, last);
}

void FTPSession::flushOutput() {
    while (!outbox_.empty() && control_ && !controlClosed_) {
        ssize_t n = ::send(control_.get(), outbox_.data(), outbox_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            outbox_.erase(0, std::size_t(n));
            lastOutputAt_ = fnd::Clock::now();
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        controlClosed_ = true;
        outbox_.clear();
    }
}

// MARK: - Commands

void FTPSession::execute(const FTPCommand& command) {
    using Handler = void (*)(FTPSession&, const FTPCommand&);
    struct Entry {
        std::string_view verb;
        bool needsLogin;
        Handler handler;
    };
    static constexpr Entry kCommands[] = {
        {"USER", false, [](FTPSession& s, const FTPCommand& c) { s.commandUser(c); }},
        {"PASS", false, [](FTPSession& s, const FTPCommand& c) { s.commandPass(c); }},
        {"QUIT", false,
         [](FTPSession& s, const FTPCommand&) {
             s.reply(221, "Goodbye.");
             s.closing_ = true;
         }},
        {"NOOP", false, [](FTPSession& s, const FTPCommand&) { s.reply(200, "OK."); }},
        {"SYST", false, [](FTPSession& s, const FTPCommand&) { s.reply(215, "UNIX Type: L8"); }},
        {"FEAT", false, [](FTPSession& s, const FTPCommand&) { s.commandFeat(); }},
        {"HELP", false, [](FTPSession& s, const FTPCommand&) { s.commandHelp(); }},
        {"OPTS", false, [](FTPSession& s, const FTPCommand& c) { s.commandOpts(c); }},
        {"ABOR", false, [](FTPSession& s, const FTPCommand&) { s.commandAbor(); }},
        {"AUTH", false, [](FTPSession& s, const FTPCommand&) { s.reply(502, "Only plain FTP is offered."); }},
        {"PBSZ", false, [](FTPSession& s, const FTPCommand&) { s.reply(502, "Only plain FTP is offered."); }},
        {"PROT", false, [](FTPSession& s, const FTPCommand&) { s.reply(502, "Only plain FTP is offered."); }},
        {"PWD", true,
         [](FTPSession& s, const FTPCommand&) {
             s.reply(257, quoted(s.currentDirectory_) + " is the current directory.");
         }},
        {"CWD", true, [](FTPSession& s, const FTPCommand& c) { s.commandCwd(c.argument); }},
        {"CDUP", true, [](FTPSession& s, const FTPCommand&) { s.commandCwd(".."); }},
        {"TYPE", true, [](FTPSession& s, const FTPCommand& c) { s.commandType(c); }},
        {"MODE", true,
         [](FTPSession& s, const FTPCommand& c) {
             if (c.argument == "S" || c.argument == "s") return s.reply(200, "Mode set to S.");
             s.reply(504, "Only stream mode is offered.");
         }},
        {"STRU", true,
         [](FTPSession& s, const FTPCommand& c) {
             if (c.argument == "F" || c.argument == "f") return s.reply(200, "Structure set to F.");
             s.reply(504, "Only file structure is offered.");
         }},
        {"ALLO", true, [](FTPSession& s, const FTPCommand& c) { s.commandAllo(c); }},
        {"PASV", true, [](FTPSession& s, const FTPCommand& c) { s.commandPassive(false, c); }},
        {"EPSV", true, [](FTPSession& s, const FTPCommand& c) { s.commandPassive(true, c); }},
        {"PORT", true, [](FTPSession& s, const FTPCommand& c) { s.commandPort(false, c); }},
        {"EPRT", true, [](FTPSession& s, const FTPCommand& c) { s.commandPort(true, c); }},
        {"LIST", true, [](FTPSession& s, const FTPCommand& c) { s.commandList(c, ListStyle::Long); }},
        {"NLST", true, [](FTPSession& s, const FTPCommand& c) { s.commandList(c, ListStyle::Names); }},
        {"MLSD", true, [](FTPSession& s, const FTPCommand& c) { s.commandList(c, ListStyle::Machine); }},
        {"MLST", true, [](FTPSession& s, const FTPCommand& c) { s.commandMlst(c); }},
        {"RETR", true, [](FTPSession& s, const FTPCommand& c) { s.commandRetr(c); }},
        {"STOR", true, [](FTPSession& s, const FTPCommand& c) { s.commandStore(c, StoreMode::Store); }},
        {"APPE", true, [](FTPSession& s, const FTPCommand& c) { s.commandStore(c, StoreMode::Append); }},
        {"STOU", true, [](FTPSession& s, const FTPCommand& c) { s.commandStore(c, StoreMode::Unique); }},
        {"REST", true, [](FTPSession& s, const FTPCommand& c) { s.commandRest(c); }},
        {"SIZE", true, [](FTPSession& s, const FTPCommand& c) { s.commandSize(c); }},
        {"MDTM", true, [](FTPSession& s, const FTPCommand& c) { s.commandMdtm(c); }},
        {"DELE", true, [](FTPSession& s, const FTPCommand& c) { s.commandDele(c); }},
        {"MKD", true, [](FTPSession& s, const FTPCommand& c) { s.commandMkd(c); }},
        {"RMD", true, [](FTPSession& s, const FTPCommand& c) { s.commandRmd(c); }},
        {"RNFR", true, [](FTPSession& s, const FTPCommand& c) { s.commandRnfr(c); }},
        {"RNTO", true, [](FTPSession& s, const FTPCommand& c) { s.commandRnto(c); }},
    };

    // A rename is RNFR directly followed by RNTO.
    if (command.verb != "RNFR" && command.verb != "RNTO") renameFrom_.reset();
    auto entry = std::find_if(std::begin(kCommands), std::end(kCommands),
                              [&](const Entry& e) { return e.verb == command.verb; });
    if (entry == std::end(kCommands)) return reply(502, "Command not implemented.");
    if (entry->needsLogin && !loggedInUser()) return reply(530, "Please log in with USER and PASS.");
    entry->handler(*this, command);
}

void FTPSession::commandRest(const FTPCommand& command) {
    if (!isDecimal(command.argument)) return reply(501, "REST needs a byte offset.");
    restartOffset_ = std::stoull(command.argument);
    reply(350, "Restarting at " + std::to_string(restartOffset_) + ".");
}

// "ALLO size" (or "ALLO size R record"): the size of the upload that follows. An upload that
// brings fewer bytes than announced did not complete.
void FTPSession::commandAllo(const FTPCommand& command) {
    std::string size = command.argument.substr(0, command.argument.find(' '));
    announcedSize_.reset();
    if (isDecimal(size)) announcedSize_ = std::stoull(size);
    reply(202, "No storage allocation necessary.");
}

void FTPSession::commandFeat() {
    replyMultiline(211, "Features:",
                   {"EPRT", "EPSV", "MDTM", "MLST type*;size*;modify*;perm*;unique*;", "PASV", "REST STREAM",
                    "SIZE", "TVFS", "UTF8"},
                   "End");
}

void FTPSession::commandHelp() {
    replyMultiline(214, "The following commands are recognized:",
                   {"USER PASS QUIT SYST FEAT OPTS PWD CWD CDUP TYPE MODE STRU PASV EPSV PORT EPRT",
                    "LIST NLST MLSD MLST RETR STOR APPE STOU REST SIZE MDTM DELE MKD RMD RNFR RNTO",
                    "NOOP ABOR HELP ALLO"},
                   "Help OK.");
}

void FTPSession::commandOpts(const FTPCommand& command) {
    std::string option = command.argument;
    std::transform(option.begin(), option.end(), option.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    if (option == "UTF8 ON" || option == "UTF-8 ON" || option == "UTF8")
        return reply(200, "Always in UTF8 mode.");
    if (option.rfind("MLST", 0) == 0) return reply(200, "MLST OPTS type;size;modify;perm;unique;");
    reply(501, "Option not understood.");
}

void FTPSession::commandType(const FTPCommand& command) {
    std::string type = command.argument;
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::toupper(c); });
    if (type == "I" || type == "L 8" || type == "L8") {
        asciiType_ = false;
        return reply(200, "Switching to binary mode.");
    }
    if (type == "A" || type == "A N") {
        asciiType_ = true;
        return reply(200, "Switching to ASCII mode.");
    }
    reply(504, "Type not offered.");
}

// MARK: - Login

void FTPSession::commandUser(const FTPCommand& command) {
    if (loggedInUser()) return reply(530, "Already logged in.");
    if (command.argument.empty()) return reply(501, "USER needs a name.");
    userName_ = command.argument;
    userGiven_ = true;
    auto user = engine_.findUser(userName_);
    if (user && !user->hasPassword()) {
        // A login without a password: admitted at once, unless its address is being refused.
        if (engine_.loginThrottle().isBlocked(peerKey_, fnd::Clock::now())) {
            reply(421, "Too many failed logins from your address; try again later.");
            closing_ = true;
            return;
        }
        return logIn(user);
    }
    reply(331, "Please specify the password.");
}

void FTPSession::commandPass(const FTPCommand& command) {
    if (loggedInUser()) return reply(230, "Already logged in.");
    if (!userGiven_) return reply(503, "Log in with USER first.");
    pendingPassword_ = command.argument;
    passwordReserved_ = false;
    accountLocked_ = false;
    double now = fnd::Clock::now();
    passwordDueAt_ = now + engine_.settings().passwordDelay;
    reservePassword(now);
}

// Every name goes through the same count and the same delays, an account's or not, so the
// answers' timing does not tell which names exist.
void FTPSession::reservePassword(double now) {
    auto attempt = engine_.loginThrottle().reserveAccountAttempt(userName_, peerKey_, passwordDueAt_,
                                                                 engine_.findUser(userName_) != nullptr);
    familiarAddress_ = attempt.familiar;
    passwordDueAt_ = attempt.due;
    passwordReserved_ = attempt.result == FTPLoginThrottle::Reservation::Granted;
    accountLocked_ = attempt.result == FTPLoginThrottle::Reservation::Locked;
    if (passwordDueAt_ <= now) answerPassword();
}

void FTPSession::answerPassword() {
    double now = fnd::Clock::now();
    auto& throttle = engine_.loginThrottle();
    // As many as the limit allows were being checked when this one was asked: it asks again now.
    if (!passwordReserved_ && !accountLocked_) {
        passwordDueAt_ = now;
        return reservePassword(now);
    }
    std::string attempt = std::move(*pendingPassword_);
    pendingPassword_.reset();
    bool reserved = std::exchange(passwordReserved_, false);
    if (throttle.isBlocked(peerKey_, now)) {
        if (reserved) throttle.accountAbandoned(userName_, familiarAddress_);
        reply(421, "Too many failed logins from your address; try again later.");
        closing_ = true;
        return;
    }
    auto user = engine_.findUser(userName_);
    bool locked = accountLocked_;
    if (reserved && user && user->passwordMatches(attempt)) {
        if (throttle.accountSucceeded(userName_, familiarAddress_, peerKey_)) return logIn(user);
        locked = true; // right, but the account was locked meanwhile
    } else {
        // Asking a locked account counts against the address as a wrong password does.
        throttle.recordFailure(peerKey_, userName_, now);
        if (reserved) locked = throttle.accountFailed(userName_, familiarAddress_, now);
    }
    // A refusal while the account is locked says so, whatever locked it.
    engine_.emit(FTPEvent{locked ? FTPEventKind::AccountLocked : FTPEventKind::LoginFailed, {}, {}, userName_,
                          peerHost_});
    userGiven_ = false;
    if (++failedPasswords_ >= engine_.settings().maxPasswordAttempts) {
        reply(530, "Login incorrect; closing the connection.");
        closing_ = true;
        return;
    }
    reply(530, "Login incorrect.");
}

void FTPSession::logIn(const std::shared_ptr<FTPUserAccount>& user) {
    auto resolver = std::make_unique<FTPPathResolver>(user->rootPath(), user->onlyDirectoriesAtRoot());
    if (!resolver->isValid()) return reply(530, "The home directory is not available.");
    int limit = user->maxConnections();
    if (limit > 0 && engine_.loggedInCount(*user) >= limit) {
        reply(421, "Too many connections for this user.");
        closing_ = true;
        return;
    }
    engine_.loginThrottle().recordSuccess(peerKey_, user->name());
    resolver_ = std::move(resolver);
    currentDirectory_ = "/";
    {
        std::lock_guard lock(userMutex_);
        user_ = user;
    }
    reply(230, "Login successful.");
}

// MARK: - Paths

std::optional<std::string> FTPSession::resolve(const std::string& argument) {
    auto path = FTPPathResolver::treePath(currentDirectory_, argument);
    if (!path) reply(550, "No such file or directory.");
    return path;
}

bool FTPSession::requireRight(bool FTPRights::*right) {
    auto user = loggedInUser();
    if (user && user->rights().*right) return true;
    reply(550, "Permission denied.");
    return false;
}

bool FTPSession::askPermission(const char* verb, const std::optional<std::string>& argument,
                               const std::string& treePath) {
    FTPPermissionRequest request;
    request.verb = verb;
    request.userName = userName_;
    request.currentDirectory = currentDirectory_;
    request.argument = argument;
    request.fileName = lastComponent(treePath);
    request.treePath = treePath;
    request.fullPath = resolver_->fullPath(treePath);
    std::string message;
    if (engine_.checkPermission(request, message)) return true;
    if (message.size() > kMaxRefusalText) message.resize(kMaxRefusalText);
    reply(553, message.empty() ? std::string("Permission denied.") : message);
    return false;
}

void FTPSession::report(FTPEventKind kind, const std::string& treePath, const std::string& fromTreePath) {
    FTPEvent event{kind, resolver_->fullPath(treePath), {}, {}, {}};
    if (!fromTreePath.empty()) event.fromPath = resolver_->fullPath(fromTreePath);
    engine_.emit(event);
}

void FTPSession::commandCwd(const std::string& argument) {
    if (argument.empty()) return reply(501, "CWD needs a directory.");
    auto path = resolve(argument);
    if (!path) return;
    if (!resolver_->openDirectory(*path)) return reply(550, "Failed to change directory.");
    currentDirectory_ = *path;
    reply(250, "Directory successfully changed.");
}

void FTPSession::commandSize(const FTPCommand& command) {
    if (!requireRight(&FTPRights::readFiles)) return;
    auto path = resolve(command.argument);
    if (!path) return;
    struct stat st;
    if (!resolver_->status(*path, st) || !S_ISREG(st.st_mode)) return reply(550, "Could not get file size.");
    reply(213, std::to_string(st.st_size));
}

void FTPSession::commandMdtm(const FTPCommand& command) {
    if (!requireRight(&FTPRights::readFiles)) return;
    auto path = resolve(command.argument);
    if (!path) return;
    struct stat st;
    if (!resolver_->status(*path, st) || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return reply(550, "Could not get file modification time.");
    reply(213, FTPListing::timeval(double(st.st_mtim.tv_sec)));
}

void FTPSession::commandMlst(const FTPCommand& command) {
    if (!requireRight(&FTPRights::listDirectories)) return;
    auto path = resolve(command.argument);
    if (!path) return;
    FTPListing::Entry entry;
    entry.name = *path;
    if (!resolver_->status(*path, entry.status) ||
        !(S_ISREG(entry.status.st_mode) || S_ISDIR(entry.status.st_mode)))
        return reply(550, "No such file or directory.");
    auto rights = loggedInUser()->rights();
    std::string facts = FTPListing::facts(entry, rights.writeFiles);
    replyMultiline(250, "Listing " + *path, {facts + " " + *path}, "End.");
}

// MARK: - Data connections

void FTPSession::commandPassive(bool extended, const FTPCommand& command) {
    if (extended && command.argument.size() == 3 &&
        (command.argument == "ALL" || command.argument == "all")) {
        extendedPassiveOnly_ = true;
        return reply(200, "EPSV ALL accepted.");
    }
    if (extended && command.hasArgument && !command.argument.empty()) {
        // "EPSV 1" / "EPSV 2": the network protocol; ours is the control connection's.
        bool v4 = local_.ipv4().has_value();
        if (!((command.argument == "1" && v4) || (command.argument == "2" && !v4)))
            return reply(522, v4 ? "Network protocol not supported, use (1)"
                                 : "Network protocol not supported, use (2)");
    }
    if (!extended && extendedPassiveOnly_) return reply(501, "Only EPSV after EPSV ALL.");
    channel_.reset();
    auto settings = engine_.settings();
    auto channel = FTPDataChannel::listenPassive(local_, settings.firstDataPort, settings.dataPortCount);
    if (!channel) return reply(425, "No data port is free.");
    std::uint16_t port = channel->endpoint().port();
    if (extended) {
        channel_ = std::move(channel);
        return reply(229, "Entering Extended Passive Mode (|||" + std::to_string(port) + "|)");
    }
    auto text = channel->endpoint().passiveReplyText();
    if (!text) return reply(522, "PASV is for IPv4; use EPSV.");
    channel_ = std::move(channel);
    reply(227, "Entering Passive Mode (" + *text + ").");
}

void FTPSession::commandPort(bool extended, const FTPCommand& command) {
    if (extendedPassiveOnly_) return reply(501, "Only EPSV after EPSV ALL.");
    auto target = extended ? FTPEndpoint::parseExtendedPortArgument(command.argument)
                           : FTPEndpoint::parsePortArgument(command.argument);
    if (!target) return reply(501, "Bad address.");
    // Data goes only to the client itself, and never to a privileged port: the server must not
    // be made to talk to a third party.
    if (!target->sameHost(peer_) || target->port() < 1024) return reply(500, "Illegal PORT command.");
    channel_.reset();
    channel_ = FTPDataChannel::active(*target, local_);
    reply(200, extended ? "EPRT command successful." : "PORT command successful.");
}

void FTPSession::beginTransfer(std::unique_ptr<Transfer> transfer, std::string_view openingText) {
    transfer->channel = std::move(*channel_);
    channel_.reset();
    transfer->lastProgress = fnd::Clock::now();
    transfer_ = std::move(transfer);
    reply(150, openingText);
    auto state = transfer_->channel.start();
    if (state == FTPDataChannel::State::Failed)
        return endTransfer(425, "Could not open the data connection.", false);
    if (state == FTPDataChannel::State::Open) {
        transfer_->data = transfer_->channel.takeConnection();
        startMoving();
    }
}

void FTPSession::openTransferConnection() {
    auto state = transfer_->channel.advance(peer_);
    if (state == FTPDataChannel::State::Failed)
        return endTransfer(425, "Could not open the data connection.", false);
    if (state != FTPDataChannel::State::Open) return;
    transfer_->data = transfer_->channel.takeConnection();
    transfer_->lastProgress = fnd::Clock::now();
    startMoving();
}

void FTPSession::startMoving() {
    if (transfer_->sendWithoutWaiting()) return transferFinished();
    transfer_->start();
}

void FTPSession::transferFinished() {
    Transfer& t = *transfer_;
    t.join();
    using Outcome = Transfer::Outcome;
    bool full = t.error == ENOSPC || t.error == EDQUOT;
    if (t.direction == Transfer::Direction::Send) {
        if (t.outcome == Outcome::Complete) return endTransfer(226, t.successText, true);
        if (t.outcome == Outcome::ReadFailed) return endTransfer(451, "Could not read the file.", false);
        return endTransfer(426, "Connection closed; transfer aborted.", false);
    }
    if (t.outcome == Outcome::WriteFailed)
        return full ? endTransfer(452, "Insufficient storage space.", false)
                    : endTransfer(451, "Could not write the file.", false);
    // The end of the data connection is the end of the file only while the client is still
    // there: a client that went away (killed mid-upload) has sent part of a file. When every
    // byte it announced came, the file is whole and there is no need to wait for that sign.
    bool whole = t.announcedSize && t.bytes == *t.announcedSize;
    if (t.outcome != Outcome::Complete || controlGone())
        return endTransfer(426, "Connection closed; transfer aborted.", false);
    if (t.announcedSize && t.bytes < *t.announcedSize)
        return endTransfer(451,
                           "Transfer incomplete: " + std::to_string(t.bytes.load()) + " of " +
                               std::to_string(*t.announcedSize) + " bytes arrived.",
                           false);
    if (!t.upload->prepare(t.file))
        return errno == ENOSPC || errno == EDQUOT ? endTransfer(452, "Insufficient storage space.", false)
                                                  : endTransfer(451, "Could not write the file.", false);
    // The whole file is in its place under its own name: what it holds may still be refused, and
    // is then undone as a failed upload is.
    if (std::string refusal; t.successEvent && !engine_.checkUpload(t.successEvent->path, refusal))
        return endTransfer(550, refusal.empty() ? "The file was not accepted." : refusal, false);
    // The upload is in place and the previous version kept aside. It stays only if the client is
    // still there to be told: the first line of the reply must reach a connection that is still
    // open (a closed socket answers with a reset), and the connection must stay open for a
    // while after the data's end (a killed client's follows within milliseconds).
    if (whole) {
        t.upload->finish();
        return endTransfer(226, t.successText, true);
    }
    // Commands the client sent before it could have read the reply prove nothing: with some
    // waiting (a client that sends ahead, or one killed with its commands unread), the reply's
    // first line must be taken by a connection that then stays open for a while.
    int unread = 0;
    if (!lines_.empty() || (::ioctl(control_.get(), FIONREAD, &unread) == 0 && unread > 0)) {
        if (!clientStaysAfter("226-" + std::to_string(t.bytes.load()) + " bytes received."))
            return endTransfer(426, "Connection closed; transfer aborted.", false);
        t.upload->finish();
        return endTransfer(226, t.successText, true);
    }
    auto unconfirmed = std::make_unique<UnconfirmedUpload>();
    unconfirmed->upload = std::move(*t.upload);
    unconfirmed->event = std::exchange(t.successEvent, std::nullopt);
    t.upload.reset();
    endTransfer(226, t.successText, true); // reported once the client shows it heard
    unconfirmed->repliedAt = std::chrono::steady_clock::now();
    unconfirmed->lookAt = unconfirmed->repliedAt + kClientGoneGrace;
    unconfirmed_ = std::move(unconfirmed);
}

void FTPSession::confirmUpload() {
    auto unconfirmed = std::move(unconfirmed_);
    unconfirmed->upload.finish();
    if (unconfirmed->event) engine_.emit(*unconfirmed->event);
}

void FTPSession::settleUpload(bool stillOpen) {
    // Everything sent was taken by the client's system, and the connection is open, or was
    // closed in order after that (a system closes with a reset while replies lie unread).
    int unacknowledged = -1;
    tcp_info info{};
    socklen_t length = sizeof info;
    bool known = control_ && ::getsockopt(control_.get(), IPPROTO_TCP, TCP_INFO, &info, &length) == 0;
    bool taken = known && outbox_.empty() && ::ioctl(control_.get(), SIOCOUTQ, &unacknowledged) == 0 &&
                 unacknowledged == 0;
    bool orderly =
        known && !controlReset_ && (info.tcpi_state == kTcpEstablished || info.tcpi_state == kTcpCloseWait);
    if (taken && orderly) return confirmUpload();
    auto now = std::chrono::steady_clock::now();
    if (stillOpen && orderly && now < unconfirmed_->repliedAt + kAcknowledgeLimit) {
        // Not taken yet by a busy system: look again after another while.
        unconfirmed_->lookAt = now + kClientGoneGrace;
        return;
    }
    unconfirmed_.reset(); // undone: the previous version is back
}

bool FTPSession::clientStaysAfter(const std::string& line) {
    outbox_ += oneLine(line);
    outbox_ += "\r\n";
    flushOutput();
    const auto start = std::chrono::steady_clock::now();
    bool acknowledged = false;
    for (;;) {
        if (controlClosed_ || !control_ || closeRequested_) return false;
        pollfd control{control_.get(), short(POLLRDHUP | (outbox_.empty() ? 0 : POLLOUT)), 0};
        ::poll(&control, 1, 0);
        if (control.revents & (POLLRDHUP | POLLHUP | POLLERR)) {
            controlClosed_ = true;
            return false;
        }
        if (control.revents & POLLOUT) flushOutput();
        tcp_info info{};
        socklen_t length = sizeof info;
        int unacknowledged = -1;
        if (::getsockopt(control_.get(), IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
            info.tcpi_state != kTcpEstablished)
            return false;
        if (!acknowledged && outbox_.empty() && ::ioctl(control_.get(), SIOCOUTQ, &unacknowledged) == 0)
            acknowledged = unacknowledged == 0;
        const auto now = std::chrono::steady_clock::now();
        if (acknowledged && now >= start + kClientGoneGrace) return true;
        if (now >= start + kAcknowledgeLimit) return false;
        pollfd wait{control_.get(), POLLRDHUP, 0};
        ::poll(&wait, 1, 1);
    }
}

void FTPSession::endTransfer(int code, std::string_view text, bool succeeded) {
    std::string message(text); // may point into the transfer
    auto transfer = std::move(transfer_);
    transfer->stop();
    if (transfer->data) ::shutdown(transfer->data.get(), SHUT_WR);
    std::optional<FTPEvent> event = succeeded ? transfer->successEvent : std::nullopt;
    transfer.reset(); // closes the data connection (and undoes a failed upload) before the reply says so
    // Reported before the reply, so whoever hears of the upload hears of it before the client does.
    if (event) engine_.emit(*event);
    reply(code, message);
    lastCommandAt_ = fnd::Clock::now();
}

void FTPSession::commandAbor() {
    channel_.reset();
    if (!transfer_) return reply(226, "No transfer to abort.");
    transfer_.reset();
    reply(426, "Transfer aborted.");
    reply(226, "Abort successful.");
}

void FTPSession::commandList(const FTPCommand& command, ListStyle style) {
    if (!requireRight(&FTPRights::listDirectories)) return;
    std::string argument = command.argument;
    if (style != ListStyle::Machine) {
        // `ls` options ("-a", "-la") come first; hidden names stay hidden whatever they ask.
        while (argument.size() > 1 && argument.front() == '-') {
            auto space = argument.find(' ');
            argument = space == std::string::npos ? std::string() : argument.substr(space + 1);
            while (!argument.empty() && argument.front() == ' ')
                argument.erase(0, 1);
        }
    }
    auto path = resolve(argument);
    if (!path) return;
    if (!channel_) return reply(425, "Use PORT or PASV first.");
    std::vector<FTPListing::Entry> entries;
    FTPFileDescriptor directory = resolver_->openDirectory(*path);
    if (directory) {
        entries = FTPListing::read(directory.get());
        std::erase_if(entries, [&](const FTPListing::Entry& entry) { return !resolver_->isVisibleIn(*path, entry.status); });
    } else {
        FTPListing::Entry entry;
        entry.name = lastComponent(*path);
        if (style == ListStyle::Machine || !resolver_->status(*path, entry.status) ||
            !FTPListing::isListable(entry))
            return reply(550,
                         style == ListStyle::Machine ? "Not a directory." : "No such file or directory.");
        entries.push_back(std::move(entry));
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->fromMemory = true;
    double now = fnd::Clock::date().unixSeconds();
    bool writable = loggedInUser()->rights().writeFiles;
    for (const auto& entry : entries) {
        if (entry.name.find_first_of("\r\n") != std::string::npos) continue; // would break the lines
        if (style == ListStyle::Long)
            transfer->memory += FTPListing::longLine(entry, now);
        else if (style == ListStyle::Machine)
            transfer->memory += FTPListing::facts(entry, writable) + " " + entry.name;
        else
            transfer->memory += entry.name;
        transfer->memory += "\r\n";
    }
    transfer->successText = "Directory send OK.";
    restartOffset_ = 0;
    report(FTPEventKind::List, *path);
    beginTransfer(std::move(transfer), "Here comes the directory listing.");
}

void FTPSession::commandRetr(const FTPCommand& command) {
    if (!requireRight(&FTPRights::readFiles)) return;
    auto path = resolve(command.argument);
    if (!path) return;
    std::uint64_t offset = std::exchange(restartOffset_, 0);
    // Without O_NONBLOCK, opening a named pipe would wait for a writer.
    FTPFileDescriptor file = resolver_->openFile(*path, O_RDONLY | O_NONBLOCK);
    struct stat st;
    if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return reply(550, "Failed to open file.");
    if (!channel_) return reply(425, "Use PORT or PASV first.");
    if (offset > std::uint64_t(st.st_size))
        return reply(554, "Restart offset is beyond the end of the file.");
    if (offset > 0 && ::lseek(file.get(), off_t(offset), SEEK_SET) < 0)
        return reply(554, "Could not restart.");
    auto transfer = std::make_unique<Transfer>();
    transfer->file = std::move(file);
    transfer->ascii = asciiType_;
    std::string name = lastComponent(*path);
    report(FTPEventKind::Download, *path);
    beginTransfer(std::move(transfer), std::string("Opening ") + (asciiType_ ? "ASCII" : "BINARY") +
                                           " mode data connection for " + name + " (" +
                                           std::to_string(st.st_size) + " bytes).");
}

void FTPSession::commandStore(const FTPCommand& command, StoreMode mode) {
    if (!requireRight(&FTPRights::writeFiles)) return;
    std::optional<std::string> path;
    if (mode == StoreMode::Unique) {
        // A name of our choosing in the current directory, from the client's hint if it gave one.
        std::string hint = command.argument.empty() ? "file" : lastComponent(command.argument);
        if (hint.empty() || FTPPathResolver::isHiddenName(hint) || hint == "..") hint = "file";
        std::string stem = hint, extension;
        if (auto dot = hint.rfind('.'); dot != std::string::npos && dot > 0) {
            stem = hint.substr(0, dot);
            extension = hint.substr(dot);
        }
        for (int i = 0; i < 1000 && !path; ++i) {
            std::string name = i == 0 ? hint : stem + "-" + std::to_string(i) + extension;
            auto candidate = FTPPathResolver::treePath(currentDirectory_, name);
            struct stat st;
            if (candidate && !resolver_->status(*candidate, st) && errno == ENOENT) path = candidate;
        }
        if (!path) return reply(553, "Could not choose a unique name.");
    } else {
        if (command.argument.empty()) return reply(501, "A file name is needed.");
        path = resolve(command.argument);
        if (!path) return;
    }
    if (*path == "/") return reply(553, "Not a file name.");
    std::uint64_t offset = std::exchange(restartOffset_, 0);
    if (mode == StoreMode::Append) offset = 0;
    auto announcedSize = std::exchange(announcedSize_, std::nullopt);
    struct stat st;
    bool exists = resolver_->status(*path, st);
    if (exists && !S_ISREG(st.st_mode)) return reply(553, "Not a plain file.");
    // Checked before anything is made, so a refused restart leaves no empty file behind.
    if (offset > 0 && (!exists || offset > std::uint64_t(st.st_size)))
        return reply(554, "Restart offset is beyond the end of the file.");
    if (!channel_) return reply(425, "Use PORT or PASV first.");
    static constexpr const char* kVerbs[] = {"STOR", "APPE", "STOU"};
    if (!askPermission(
            kVerbs[int(mode)],
            mode == StoreMode::Unique ? std::nullopt : std::optional<std::string>(command.argument), *path))
        return;
    auto parent = resolver_->openParent(*path);
    if (!parent) return reply(553, "Could not create the file.");
    UploadTarget target;
    FTPFileDescriptor file;
    if (mode == StoreMode::Unique) {
        file = UploadTarget::reserved(target, std::move(parent->directory), parent->name);
    } else if (exists && offset > 0 && offset < std::uint64_t(st.st_size)) {
        // What lies past the restart point is replaced only once the upload is whole.
        FTPFileDescriptor previous(::openat(parent->directory.get(), parent->name.c_str(),
                                            O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (!previous) return reply(553, "Could not create the file.");
        file = UploadTarget::resuming(target, std::move(parent->directory), parent->name, st.st_mode, previous.get(),
                                      offset);
    } else if (exists && (mode == StoreMode::Append || offset > 0)) {
        file = UploadTarget::inPlace(target, std::move(parent->directory), parent->name,
                                     mode == StoreMode::Append ? std::nullopt
                                                               : std::optional<std::uint64_t>(offset));
    } else {
        file = UploadTarget::replacing(target, std::move(parent->directory), parent->name,
                                       exists ? std::optional<mode_t>(st.st_mode) : std::nullopt);
    }
    if (!file) return reply(553, "Could not create the file.");
    auto transfer = std::make_unique<Transfer>();
    transfer->direction = Transfer::Direction::Receive;
    transfer->file = std::move(file);
    transfer->upload = std::move(target);
    transfer->announcedSize = announcedSize;
    transfer->ascii = asciiType_;
    transfer->successEvent = FTPEvent{FTPEventKind::UploadFinished, resolver_->fullPath(*path), {}, {}, {}};
    std::string name = lastComponent(*path);
    report(FTPEventKind::UploadStarted, *path);
    beginTransfer(std::move(transfer), mode == StoreMode::Unique ? "FILE: " + name : "Ok to send data.");
}

// MARK: - Changes to the tree

void FTPSession::commandDele(const FTPCommand& command) {
    if (!requireRight(&FTPRights::deleteFiles)) return;
    auto path = resolve(command.argument);
    if (!path) return;
    auto parent = resolver_->openParent(*path);
    struct stat st;
    if (!parent || ::fstatat(parent->directory.get(), parent->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || ::unlinkat(parent->directory.get(), parent->name.c_str(), 0) != 0)
        return reply(550, "Delete operation failed.");
    reply(250, "Delete operation successful.");
    report(FTPEventKind::FileDeleted, *path);
}

void FTPSession::commandMkd(const FTPCommand& command) {
    if (!requireRight(&FTPRights::createDirectories)) return;
    if (command.argument.empty()) return reply(501, "A directory name is needed.");
    auto path = resolve(command.argument);
    if (!path) return;
    auto parent = resolver_->openParent(*path);
    if (!parent || ::mkdirat(parent->directory.get(), parent->name.c_str(), 0700) != 0)
        return reply(550, "Create directory operation failed.");
    reply(257, quoted(*path) + " created.");
    report(FTPEventKind::DirectoryCreated, *path);
}

void FTPSession::commandRmd(const FTPCommand& command) {
    if (!requireRight(&FTPRights::deleteDirectories)) return;
    auto path = resolve(command.argument);
    if (!path) return;
    auto parent = resolver_->openParent(*path);
    if (!parent || ::unlinkat(parent->directory.get(), parent->name.c_str(), AT_REMOVEDIR) != 0)
        return reply(550, "Remove directory operation failed.");
    if (currentDirectory_ == *path || currentDirectory_.rfind(*path + "/", 0) == 0)
        currentDirectory_ = parentOf(*path);
    reply(250, "Remove directory operation successful.");
    report(FTPEventKind::DirectoryDeleted, *path);
}

void FTPSession::commandRnfr(const FTPCommand& command) {
    renameFrom_.reset();
    if (!requireRight(&FTPRights::deleteFiles)) return;
    auto path = resolve(command.argument);
    if (!path) return;
    struct stat st;
    if (*path == "/" || !resolver_->status(*path, st) || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return reply(550, "No such file or directory.");
    renameFrom_ = *path;
    reply(350, "Ready for RNTO.");
}

void FTPSession::commandRnto(const FTPCommand& command) {
    auto from = std::exchange(renameFrom_, std::nullopt);
    if (!from) return reply(503, "RNFR first.");
    if (!requireRight(&FTPRights::writeFiles)) return;
    if (command.argument.empty()) return reply(501, "A new name is needed.");
    auto path = resolve(command.argument);
    if (!path) return;
    if (*path == "/") return reply(553, "Not a file name.");
    auto source = resolver_->openParent(*from);
    auto target = resolver_->openParent(*path);
    struct stat st;
    if (!source || !target ||
        ::fstatat(source->directory.get(), source->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return reply(550, "Rename failed.");
    // Moving a file is storing it under its new name: the same check as an upload applies.
    if (S_ISREG(st.st_mode) && !askPermission("RNTO", command.argument, *path)) return;
    if (!renameNoReplace(source->directory.get(), source->name.c_str(), target->directory.get(),
                         target->name.c_str()))
        return reply(errno == EEXIST ? 553 : 550,
                     errno == EEXIST ? "The new name exists already." : "Rename failed.");
    if (S_ISDIR(st.st_mode) && (currentDirectory_ == *from || currentDirectory_.rfind(*from + "/", 0) == 0))
        currentDirectory_ = *path + currentDirectory_.substr(from->size());
    reply(250, "Rename successful.");
    report(FTPEventKind::FileRenamed, *path, *from);
}
