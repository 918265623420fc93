#include "Platform/Foundation/URLConnection.h"

#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/RunLoop.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fnd {
namespace {

using Steady = std::chrono::steady_clock;

// Received bytes allowed to wait for the run loop before reading pauses, and the level at which
// it resumes. Bounds a connection's memory however slow its delegate is.
constexpr std::int64_t kMaxQueuedBytes = 4 << 20;
constexpr std::int64_t kResumeBelowBytes = 1 << 20;
// libcurl hands the body over in pieces of at most 16 KiB. Posting each piece to the run loop
// would cost a hop, a wake-up and a delegate call per piece (65,536 of each for a gigabyte), so
// the loader gathers them into chunks of up to this size; what a pass over the network read goes
// out at the end of the pass whatever its size, so a small body is not held back.
constexpr std::size_t kChunkBytes = 512 << 10;
constexpr long kMaxRedirections = 16;

std::atomic<std::uint64_t> gPauses{0};

// Chunk memory handed back by delegates, reused for the next reads.
class ChunkPool {
public:
    static ChunkPool& shared() {
        static ChunkPool pool;
        return pool;
    }
    // An empty chunk with room for `capacity` bytes.
    Data take(std::size_t capacity) {
        Data chunk;
        {
            std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                chunk = std::move(free_.back());
                free_.pop_back();
                pooled_ -= chunk.capacity();
            }
        }
        chunk.reserve(capacity);
        return chunk;
    }
    void give(Data&& chunk) {
        if (chunk.capacity() == 0) return;
        chunk.clear();
        std::lock_guard lock(mutex_);
        if (pooled_ + chunk.capacity() > kMaxPooledBytes) return; // freed on the way out
        pooled_ += chunk.capacity();
        free_.push_back(std::move(chunk));
    }

private:
    static constexpr std::size_t kMaxPooledBytes = 8 << 20;
    std::mutex mutex_;
    std::vector<Data> free_;
    std::size_t pooled_ = 0;
};

std::string urlConnectionLower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return out;
}

std::string_view urlConnectionTrim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

URLError makeError(int code, const URLRequest& request, std::string detail = {}) {
    URLError error;
    error.code = code;
    error.failingURL = request.url();
    error.detail = std::move(detail);
    return error;
}

} // namespace

// Where a load's events go. Called on the loader thread.
struct URLConnection::Sink {
    virtual ~Sink() = default;
    virtual void response(HTTPURLResponse response) = 0;
    virtual void data(Data chunk) = 0;
    virtual void sent(std::int64_t bytes, std::int64_t total, std::int64_t expected) = 0;
    virtual void finished() = 0;
    virtual void failed(URLError error) = 0;
    // Whether received data must wait before more is read.
    virtual bool full() const { return false; }
    // Whether the owner asked for reading to wait.
    virtual bool held() const { return false; }
};

// One load: the curl handle and what is known of the answer so far. The loader thread owns it
// while the load runs; only the atomics are touched from other threads.
struct URLConnection::Transfer : std::enable_shared_from_this<URLConnection::Transfer> {
    URLRequest request;
    std::shared_ptr<Sink> sink;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};

    int bodyFd = -1;
    std::int64_t bodyLength = -1;
    std::int64_t bodyPosition = 0;
    std::int64_t bodySent = 0;
    bool bodyFailed = false;

    bool sawStatusLine = false;
    int status = 0;
    HTTPHeaderFields headers;
    bool skippingRedirect = false;
    bool responseSent = false;
    std::int64_t bodyReceived = 0;
    bool bodyTooLong = false; // over the request's maximum: the load fails
    bool lowersSecurity = false; // a secure answer redirected to a plain address: the load fails

    Steady::duration timeout{};
    Steady::time_point lastActivity;
    Steady::time_point deadline = Steady::time_point::max(); // the whole load's, when it has one
    bool paused = false; // by us, waiting for the run loop
    std::atomic<bool> waitingForLoop{false};
    std::atomic<std::int64_t> queuedBytes{0};
    Data pendingBody; // read, not yet handed to the sink

    // Hands over what was gathered of the body.
    void flushBody() {
        if (!pendingBody.empty()) sink->data(std::exchange(pendingBody, {}));
    }
    void appendBody(const char* bytes, std::size_t n) {
        if (!pendingBody.empty() && pendingBody.size() + n > kChunkBytes) flushBody();
        if (pendingBody.empty()) pendingBody = ChunkPool::shared().take(std::max(n, kChunkBytes));
        // Byte pointers of the buffer's own type, so that this is one library copy rather than
        // an element-wise conversion loop.
        auto* from = reinterpret_cast<const std::uint8_t*>(bytes);
        pendingBody.insert(pendingBody.end(), from, from + n);
        if (pendingBody.size() >= kChunkBytes) flushBody();
    }

    ~Transfer() { release(); }
    void release() {
        ChunkPool::shared().give(std::exchange(pendingBody, {}));
        if (easy) curl_easy_cleanup(easy);
        easy = nullptr;
        if (headerList) curl_slist_free_all(headerList);
        headerList = nullptr;
        if (bodyFd >= 0) ::close(bodyFd);
        bodyFd = -1;
    }
};

namespace {

using Transfer = URLConnection::Transfer;

std::mutex gAuthoritiesMutex;
std::string gAuthorities; // a test's PEM file; empty: the system's authorities

std::string testAuthorities() {
    std::lock_guard lock(gAuthoritiesMutex);
    return gAuthorities;
}

// A PEM file of authorities a person adds for local peers (the fake sync service and its storage):
// TAMBLOR_CA_FILE. libcurl takes it as its CA file and keeps its CA folder, so the system's
// authorities still count. Read once: it names a file of the session.
const std::string& addedAuthorities() {
    static const std::string file = environment::get("TAMBLOR_CA_FILE").value_or("");
    return file;
}

void sendResponse(Transfer& t) {
    t.responseSent = true;
    char* effective = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
    std::optional<URL> url = effective ? URL::parse(effective) : std::nullopt;
    if (!url) url = t.request.url();

    std::int64_t length = -1;
    if (t.sawStatusLine) {
        // A length announced for an encoded body is not the length the delegate receives.
        auto encoding = t.headers.value("Content-Encoding");
        auto announced = t.headers.value("Content-Length");
        if (announced && (!encoding || urlConnectionLower(*encoding) == "identity")) {
            std::string_view digits = urlConnectionTrim(*announced);
            if (!digits.empty() && digits.size() < 19 &&
                std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                length = std::stoll(std::string(digits));
        }
        t.sink->response(HTTPURLResponse(*url, t.status, t.headers, length));
    } else {
        curl_off_t size = -1;
        curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
        t.sink->response(HTTPURLResponse(*url, 0, {}, size >= 0 ? size : -1));
    }
}

// Whether the redirection just read leads from an https answer to a plain http address, at any
// step of a chain: a relative or scheme-relative address keeps the answer's scheme.
bool redirectLowersSecurity(const Transfer& t) {
    char* effective = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
    if (!effective || !urlConnectionLower(effective).starts_with("https:")) return false;
    const auto location = t.headers.value("Location");
    return location && urlConnectionLower(std::string(urlConnectionTrim(*location))).starts_with("http:");
}

std::size_t onHeader(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    std::size_t n = size * count;
    t.lastActivity = Steady::now();
    std::string_view line = urlConnectionTrim(std::string_view(buffer, n));
    if (line.starts_with("HTTP/")) {
        // Each answer (interim, redirection, final) starts its own block of fields.
        t.sawStatusLine = true;
        t.headers = {};
        t.skippingRedirect = false;
        auto space = line.find(' ');
        t.status =
            space == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
        return n;
    }
    if (!t.sawStatusLine || t.responseSent) return n; // a file's own fields, or trailers
    if (line.empty()) {
        if (t.status < 200) return n; // an interim answer; the real one follows
        if (t.status >= 300 && t.status < 400 && t.status != 304 && t.headers.contains("Location")) {
            if (redirectLowersSecurity(t)) {
                t.lowersSecurity = true;
                return 0; // curl ends the transfer before following
            }
            t.skippingRedirect = true; // followed: its body is not the delegate's
            return n;
        }
        sendResponse(t);
        return n;
    }
    auto colon = line.find(':');
    if (colon != std::string_view::npos)
        t.headers.add(urlConnectionTrim(line.substr(0, colon)), urlConnectionTrim(line.substr(colon + 1)));
    return n;
}

std::size_t onData(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    std::size_t n = size * count;
    if (t.skippingRedirect) return n;
    if (t.sink->full()) {
        t.flushBody();
        t.paused = true;
        t.waitingForLoop = true;
        ++gPauses;
        return CURL_WRITEFUNC_PAUSE; // curl hands the same bytes again after resuming
    }
    t.lastActivity = Steady::now();
    const std::int64_t limit = t.request.maximumResponseLength();
    if (limit >= 0 && t.bodyReceived + std::int64_t(n) > limit) {
        t.bodyTooLong = true;
        return 0; // curl ends the transfer with a write error
    }
    t.bodyReceived += std::int64_t(n);
    if (!t.responseSent) sendResponse(t);
    if (n > 0) t.appendBody(buffer, n);
    return n;
}

std::size_t onRead(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    std::size_t capacity = size * count;
    t.lastActivity = Steady::now();
    std::size_t n = 0;
    const URLRequest& r = t.request;
    if (!r.httpBody().empty()) {
        auto remaining = static_cast<std::size_t>(t.bodyLength - t.bodyPosition);
        n = std::min(capacity, remaining);
        std::memcpy(buffer, r.httpBody().data() + t.bodyPosition, n);
    } else if (t.bodyFd >= 0) {
        auto remaining = static_cast<std::size_t>(t.bodyLength - t.bodyPosition);
        n = std::min(capacity, remaining);
        ssize_t got = n == 0 ? 0 : ::pread(t.bodyFd, buffer, n, r.bodyFileOffset() + t.bodyPosition);
        if (got < 0 || (got == 0 && n > 0)) { // unreadable, or the file shrank under us
            t.bodyFailed = true;
            return CURL_READFUNC_ABORT;
        }
        n = static_cast<std::size_t>(got);
    } else if (r.bodyStream()) {
        auto got = r.bodyStream()(reinterpret_cast<std::uint8_t*>(buffer), capacity);
        if (!got || *got > capacity) {
            t.bodyFailed = true;
            return CURL_READFUNC_ABORT;
        }
        n = *got;
    }
    t.bodyPosition += static_cast<std::int64_t>(n);
    // A rewound body (a redirection that keeps the body) is reported once only.
    if (t.bodyPosition > t.bodySent) {
        std::int64_t bytes = t.bodyPosition - t.bodySent;
        t.bodySent = t.bodyPosition;
        t.sink->sent(bytes, t.bodySent, t.bodyLength);
    }
    return n;
}

int onSeek(void* user, curl_off_t offset, int origin) {
    auto& t = *static_cast<Transfer*>(user);
    if (origin != SEEK_SET || t.request.bodyStream() || offset < 0 ||
        (t.bodyLength >= 0 && offset > t.bodyLength))
        return CURL_SEEKFUNC_CANTSEEK;
    t.bodyPosition = offset;
    return CURL_SEEKFUNC_OK;
}

URLError errorFor(CURLcode code, const Transfer& t) {
    if (t.bodyTooLong) return makeError(URLError::DataLengthExceedsMaximum, t.request, "body over the maximum");
    if (t.lowersSecurity)
        return makeError(URLError::SecureConnectionFailed, t.request,
                         "a redirection from https to http is not followed");
    int mapped = URLError::Unknown;
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        mapped = URLError::UnsupportedURL;
        break;
    case CURLE_URL_MALFORMAT:
        mapped = URLError::BadURL;
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        mapped = URLError::CannotFindHost;
        break;
    case CURLE_COULDNT_CONNECT:
        mapped = URLError::CannotConnectToHost;
        break;
    case CURLE_OPERATION_TIMEDOUT:
        mapped = URLError::TimedOut;
        break;
    case CURLE_TOO_MANY_REDIRECTS:
        mapped = URLError::HTTPTooManyRedirects;
        break;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        mapped = URLError::NetworkConnectionLost;
        break;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
        mapped = URLError::BadServerResponse;
        break;
    case CURLE_FILE_COULDNT_READ_FILE:
        mapped = URLError::FileDoesNotExist;
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        mapped = URLError::ServerCertificateUntrusted;
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        mapped = URLError::SecureConnectionFailed;
        break;
    case CURLE_READ_ERROR:
    case CURLE_SEND_FAIL_REWIND:
        mapped = URLError::CannotReadBody;
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        mapped = t.bodyFailed ? URLError::CannotReadBody : URLError::Unknown;
        break;
    default:
        break;
    }
    if (t.bodyFailed) mapped = URLError::CannotReadBody;
    return makeError(mapped, t.request, t.errorText[0] ? t.errorText : curl_easy_strerror(code));
}

// Checks the request and makes its curl handle; an error when it cannot be loaded at all.
std::optional<URLError> prepare(Transfer& t) {
    const URLRequest& r = t.request;
    if (!r.url()) return makeError(URLError::BadURL, r);
    const URL& url = *r.url();
    std::string scheme = urlConnectionLower(url.scheme());
    if (scheme.empty()) return makeError(URLError::BadURL, r, "no scheme");
    if (scheme != "http" && scheme != "https" && scheme != "file")
        return makeError(URLError::UnsupportedURL, r);
    if (scheme != "file" && url.host().empty()) return makeError(URLError::BadURL, r, "no host");

    if (!r.httpBody().empty()) {
        t.bodyLength = static_cast<std::int64_t>(r.httpBody().size());
    } else if (!r.bodyFilePath().empty()) {
        t.bodyFd = ::open(r.bodyFilePath().c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (t.bodyFd < 0 || ::fstat(t.bodyFd, &st) != 0 || r.bodyFileOffset() < 0 ||
            r.bodyFileOffset() > st.st_size)
            return makeError(URLError::CannotReadBody, r, "body file " + r.bodyFilePath());
        std::int64_t available = st.st_size - r.bodyFileOffset();
        t.bodyLength = r.bodyFileLength() < 0 ? available : std::min(available, r.bodyFileLength());
    } else if (r.bodyStream()) {
        t.bodyLength = r.bodyStreamLength();
    }

    double seconds = r.timeoutInterval() > 0 ? r.timeoutInterval() : URLRequest::defaultTimeoutInterval;
    t.timeout = std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(seconds));
    if (r.totalTimeoutInterval() > 0)
        t.deadline = Steady::now() +
                     std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(r.totalTimeoutInterval()));

    CURL* e = t.easy = curl_easy_init();
    if (!e) return makeError(URLError::Unknown, r, "no curl handle");
    curl_easy_setopt(e, CURLOPT_URL, url.absoluteString().c_str());
    // A network address loads over http or https only, and a file address reads that file and
    // nothing else. A redirection never leaves the network, and never lowers https to http (the
    // header callback refuses that at any step of a chain).
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, scheme == "file" ? "file" : "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, scheme == "https" ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirections);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 131072L);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);

    const std::string& method = r.httpMethod();
    if (method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (r.hasBody()) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.bodyLength));
        curl_easy_setopt(e, CURLOPT_READFUNCTION, onRead);
        curl_easy_setopt(e, CURLOPT_READDATA, &t);
        curl_easy_setopt(e, CURLOPT_SEEKFUNCTION, onSeek);
        curl_easy_setopt(e, CURLOPT_SEEKDATA, &t);
        if (t.bodyLength < 0) t.headerList = curl_slist_append(t.headerList, "Transfer-Encoding: chunked");
        if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "POST") {
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
    } else if (method != "GET") {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    // The platform never waits for a "100 Continue" before sending a body, and gives a body the
    // form type only when it is posted; an upload's type is the caller's (signatures cover it).
    t.headerList = curl_slist_append(t.headerList, "Expect:");
    if (r.hasBody() && method != "POST" && !r.allHTTPHeaderFields().contains("Content-Type"))
        t.headerList = curl_slist_append(t.headerList, "Content-Type:");
    for (const auto& [name, value] : r.allHTTPHeaderFields().fields()) {
        if (name.find_first_of(":\r\n") != std::string::npos ||
            value.find_first_of("\r\n") != std::string::npos)
            continue; // a field that would split the request is never sent
        std::string field = value.empty() ? name + ";" : name + ": " + value;
        t.headerList = curl_slist_append(t.headerList, field.c_str());
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    if (auto authorities = testAuthorities(); !authorities.empty())
        curl_easy_setopt(e, CURLOPT_CAINFO, authorities.c_str());
    else if (const std::string& added = addedAuthorities(); !added.empty())
        curl_easy_setopt(e, CURLOPT_CAINFO, added.c_str());
    return std::nullopt;
}

// The loader thread: one curl multi handle serving every running load.
class Loader {
public:
    static Loader& shared() {
        static Loader loader;
        return loader;
    }

    void add(std::shared_ptr<Transfer> t) { command(Command::Add, std::move(t)); }
    void cancel(std::shared_ptr<Transfer> t) { command(Command::Cancel, std::move(t)); }
    void wake() { curl_multi_wakeup(multi_); }

private:
    struct Command {
        enum Kind { Add, Cancel } kind;
        std::shared_ptr<Transfer> transfer;
    };

    Loader() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { run(); });
    }

    ~Loader() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake();
        thread_.join();
        for (auto& [easy, t] : active_) {
            curl_multi_remove_handle(multi_, easy);
            t->sink.reset();
            t->release();
        }
        curl_multi_cleanup(multi_);
    }

    void command(Command::Kind kind, std::shared_ptr<Transfer> t) {
        {
            std::lock_guard lock(mutex_);
            commands_.push_back({kind, std::move(t)});
        }
        wake();
    }

    void end(Transfer& t) {
        curl_multi_remove_handle(multi_, t.easy);
        active_.erase(t.easy);
        t.sink.reset();
        t.release();
    }

    void run() {
        for (;;) {
            std::vector<Command> commands;
            {
                std::lock_guard lock(mutex_);
                if (stop_) return;
                commands.swap(commands_);
            }
            for (auto& c : commands) {
                if (c.kind == Command::Add) {
                    c.transfer->lastActivity = Steady::now();
                    active_[c.transfer->easy] = c.transfer;
                    curl_multi_add_handle(multi_, c.transfer->easy);
                } else if (c.transfer->easy && active_.count(c.transfer->easy)) {
                    end(*c.transfer);
                }
            }

            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                auto it = active_.find(message->easy_handle);
                if (it == active_.end()) continue;
                std::shared_ptr<Transfer> t = it->second;
                t->flushBody();
                if (message->data.result == CURLE_OK) {
                    if (!t->responseSent) sendResponse(*t);
                    t->sink->finished();
                } else {
                    t->sink->failed(errorFor(message->data.result, *t));
                }
                end(*t);
            }

            int waitMs = 1000;
            auto now = Steady::now();
            std::vector<std::shared_ptr<Transfer>> expired;
            for (auto& [easy, t] : active_) {
                if (now >= t->deadline) {
                    expired.push_back(t);
                    continue;
                }
                if (t->deadline != Steady::time_point::max()) {
                    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t->deadline - now).count() + 1;
                    waitMs = static_cast<int>(std::min<std::int64_t>(waitMs, ms));
                }
                if (t->paused) {
                    if (t->queuedBytes.load() >= kResumeBelowBytes || t->sink->held()) continue;
                    t->paused = false;
                    t->waitingForLoop = false;
                    t->lastActivity = now;
                    curl_easy_pause(easy, CURLPAUSE_CONT);
                    waitMs = 0;
                    continue;
                }
                auto deadline = t->lastActivity + t->timeout;
                if (now >= deadline) {
                    expired.push_back(t);
                } else {
                    auto ms =
                        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
                    waitMs = static_cast<int>(std::min<std::int64_t>(waitMs, ms));
                }
            }
            for (auto& t : expired) {
                t->flushBody();
                t->sink->failed(makeError(URLError::TimedOut, t->request,
                                          now >= t->deadline ? "total time-out" : "idle time-out"));
                end(*t);
            }
            if (!expired.empty()) waitMs = 0;
            // What this pass read (resuming a paused load reads too) goes out before waiting.
            for (auto& [easy, t] : active_)
                t->flushBody();
            curl_multi_poll(multi_, nullptr, 0, waitMs, nullptr);
        }
    }

    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Command> commands_;
    bool stop_ = false;
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> active_;
};

// Events of a synchronous load, gathered for the waiting caller.
struct WaitingSink : URLConnection::Sink {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    Data body;
    std::optional<HTTPURLResponse> answer;
    std::optional<URLError> failure;

    void response(HTTPURLResponse r) override {
        std::lock_guard lock(mutex);
        answer.emplace(std::move(r));
    }
    void data(Data chunk) override {
        {
            std::lock_guard lock(mutex);
            body.insert(body.end(), chunk.begin(), chunk.end());
        }
        ChunkPool::shared().give(std::move(chunk));
    }
    void sent(std::int64_t, std::int64_t, std::int64_t) override {}
    void finished() override {
        std::lock_guard lock(mutex);
        done = true;
        changed.notify_all();
    }
    void failed(URLError e) override {
        std::lock_guard lock(mutex);
        failure = std::move(e);
        done = true;
        changed.notify_all();
    }
};

} // namespace

// Events of an asynchronous load, posted to the run loop of the thread that started it.
struct URLConnection::DelegateSink : Sink {
    RunLoop& loop;
    std::shared_ptr<URLConnection> connection;
    Transfer& transfer;

    DelegateSink(RunLoop& l, std::shared_ptr<URLConnection> c, Transfer& t)
        : loop(l), connection(std::move(c)), transfer(t) {}

    void response(HTTPURLResponse r) override {
        loop.perform([c = connection, r = std::move(r)] {
            c->deliver([&](URLConnectionDelegate& d) { d.didReceiveResponse(*c, r); });
        });
    }
    void data(Data chunk) override {
        auto size = static_cast<std::int64_t>(chunk.size());
        transfer.queuedBytes += size;
        loop.perform(
            [c = connection, t = transfer.shared_from_this(), chunk = std::move(chunk), size]() mutable {
                c->deliver([&](URLConnectionDelegate& d) { d.didReceiveDataChunk(*c, std::move(chunk)); });
                // A delegate that only looked at the bytes leaves the chunk here: its memory
                // serves the next reads.
                ChunkPool::shared().give(std::move(chunk));
                if ((t->queuedBytes -= size) < kResumeBelowBytes && t->waitingForLoop)
                    Loader::shared().wake();
            });
    }
    void sent(std::int64_t bytes, std::int64_t total, std::int64_t expected) override {
        loop.perform([c = connection, bytes, total, expected] {
            c->deliver([&](URLConnectionDelegate& d) { d.didSendBodyData(*c, bytes, total, expected); });
        });
    }
    void finished() override {
        loop.perform([c = connection] {
            c->deliver([&](URLConnectionDelegate& d) {
                c->ended_ = true;
                d.didFinishLoading(*c);
            });
            c->ended_ = true;
            c->transfer_.reset();
        });
    }
    void failed(URLError e) override {
        loop.perform([c = connection, e = std::move(e)] {
            c->deliver([&](URLConnectionDelegate& d) {
                c->ended_ = true;
                d.didFailWithError(*c, e);
            });
            c->ended_ = true;
            c->transfer_.reset();
        });
    }
    bool full() const override { return transfer.queuedBytes.load() >= kMaxQueuedBytes || held(); }
    bool held() const override { return connection->receivingPaused_.load(); }
};

template <class F> void URLConnection::deliver(F&& call) {
    if (cancelled_ || ended_) return;
    if (auto delegate = delegate_.lock()) call(*delegate);
}

URLConnection::URLConnection(Private, URLRequest request, std::weak_ptr<URLConnectionDelegate> delegate)
    : request_(std::move(request)), delegate_(std::move(delegate)) {}

URLConnection::~URLConnection() = default;

std::shared_ptr<URLConnection> URLConnection::make(URLRequest request,
                                                   std::weak_ptr<URLConnectionDelegate> delegate,
                                                   bool startImmediately) {
    auto connection = std::make_shared<URLConnection>(Private{}, std::move(request), std::move(delegate));
    if (startImmediately) connection->start();
    return connection;
}

void URLConnection::start() {
    if (started_ || cancelled_) return;
    started_ = true;
    transfer_ = std::make_shared<Transfer>();
    transfer_->request = request_;
    transfer_->sink = std::make_shared<DelegateSink>(RunLoop::current(), shared_from_this(), *transfer_);
    if (auto error = prepare(*transfer_)) {
        // Reported from the run loop like any other failure, never from inside start().
        auto sink = std::move(transfer_->sink);
        transfer_->release();
        sink->failed(std::move(*error));
        return;
    }
    Loader::shared().add(transfer_);
}

void URLConnection::cancel() {
    if (cancelled_.exchange(true)) return;
    if (transfer_) Loader::shared().cancel(std::move(transfer_));
}

void URLConnection::setReceivingPaused(bool paused) {
    if (receivingPaused_.exchange(paused) && !paused) Loader::shared().wake();
}

void URLConnection::recycleChunk(Data&& chunk) {
    ChunkPool::shared().give(std::move(chunk));
}

std::uint64_t URLConnection::pausesForTesting() {
    return gPauses.load();
}

void URLConnection::trustOnlyCertificatesForTesting(std::string pemPath) {
    std::lock_guard lock(gAuthoritiesMutex);
    gAuthorities = std::move(pemPath);
}

std::optional<Data> URLConnection::sendSynchronousRequest(const URLRequest& request,
                                                          std::optional<HTTPURLResponse>* response,
                                                          std::optional<URLError>* error) {
    auto sink = std::make_shared<WaitingSink>();
    auto t = std::make_shared<Transfer>();
    t->request = request;
    t->sink = sink;
    if (response) response->reset();
    if (error) error->reset();
    if (auto failure = prepare(*t)) {
        if (error) *error = std::move(*failure);
        return std::nullopt;
    }
    Loader::shared().add(std::move(t));

    std::unique_lock lock(sink->mutex);
    sink->changed.wait(lock, [&] { return sink->done; });
    if (response) *response = sink->answer;
    if (sink->failure) {
        if (error) *error = sink->failure;
        return std::nullopt;
    }
    return std::move(sink->body);
}

} // namespace fnd
