#pragma once
// Loading an address over HTTP, HTTPS or from a file.
//
// Asynchronous: start() on a thread whose run loop runs (the main thread in practice); the
// delegate is called on that run loop, in order: at most one response, then the body in chunks,
// then exactly one of finish or failure. Upload progress is reported while a body is sent.
// cancel() on that thread stops every further call. A running connection keeps itself alive until
// its last call, so callers need not hold it.
//
// Redirections are followed (to http and https only); nothing is cached; HTTPS certificates are
// verified. The request's time-out is an idle time: a load that sends and receives nothing for
// that long fails as timed out; its total time-out, when set, bounds the whole load. Only a bounded amount of received data waits for the run loop:
// when the loop falls behind, reading from the network pauses until it catches up.
//
// Every load is served by one loader thread; the delegate never runs on it.

#include "Platform/Foundation/HTTPURLResponse.h"
#include "Platform/Foundation/URLError.h"
#include "Platform/Foundation/URLRequest.h"
#include "Platform/Foundation/Value.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace fnd {

class RunLoop;
class URLConnection;

class URLConnectionDelegate {
public:
    virtual ~URLConnectionDelegate() = default;

    virtual void didReceiveResponse(URLConnection&, const HTTPURLResponse&) {}
    virtual void didReceiveData(URLConnection&, const Data&) {}
    // The same call for a delegate that keeps the bytes: the chunk is its own, so it need not copy
    // them. Unless overridden, it hands the chunk to didReceiveData.
    virtual void didReceiveDataChunk(URLConnection& connection, Data&& chunk) {
        didReceiveData(connection, chunk);
    }
    // `totalBytesExpectedToWrite` is -1 when the body's length is unknown.
    virtual void didSendBodyData(URLConnection&, std::int64_t /*bytesWritten*/,
                                 std::int64_t /*totalBytesWritten*/,
                                 std::int64_t /*totalBytesExpectedToWrite*/) {}
    virtual void didFinishLoading(URLConnection&) {}
    virtual void didFailWithError(URLConnection&, const URLError&) {}
};

class URLConnection : public std::enable_shared_from_this<URLConnection> {
public:
    static std::shared_ptr<URLConnection>
    make(URLRequest request, std::weak_ptr<URLConnectionDelegate> delegate, bool startImmediately = true);

    // Starts the load once; later calls do nothing. Calls go to the calling thread's run loop.
    void start();
    // No delegate call is made after this returns (when called on the delegate's thread).
    void cancel();
    // While paused, no more of the body is read from the network (what was read already is still
    // delivered) and the idle time-out does not run; reading goes on once unpaused. For a delegate
    // that hands the body to slower work (a disk) and must bound what waits for it. Any thread.
    void setReceivingPaused(bool paused);
    bool isReceivingPaused() const { return receivingPaused_; }

    const URLRequest& originalRequest() const { return request_; }

    // Loads on the calling thread and waits for the whole body, bounded by the request's time-out.
    // Any thread may call it, the main thread included: it does not need any run loop. Answers the
    // body (empty for an empty body, whatever the status), or none on failure with `error` set.
    static std::optional<Data> sendSynchronousRequest(const URLRequest& request,
                                                      std::optional<HTTPURLResponse>* response = nullptr,
                                                      std::optional<URLError>* error = nullptr);

    // Hands back a chunk that didReceiveDataChunk gave away, once its bytes are used, so later
    // reads reuse its memory instead of allocating (and faulting in) fresh memory for every read
    // of a long body. Optional; any thread; a bounded amount is kept.
    static void recycleChunk(Data&& chunk);

    // How many times a load has paused because its run loop fell behind (for tests).
    static std::uint64_t pausesForTesting();
    // Loads started afterwards trust only the certificates of this PEM file (a test's own
    // authority); an empty path goes back to the system's trusted authorities.
    static void trustOnlyCertificatesForTesting(std::string pemPath);

    // internal
    struct Transfer;
    struct Sink;
    struct Private {};
    URLConnection(Private, URLRequest request, std::weak_ptr<URLConnectionDelegate> delegate);
    ~URLConnection();

private:
    struct DelegateSink;
    template <class F> void deliver(F&& call);

    URLRequest request_;
    std::weak_ptr<URLConnectionDelegate> delegate_;
    std::shared_ptr<Transfer> transfer_;
    bool started_ = false;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> receivingPaused_{false};
};

} // namespace fnd
