#include "Platform/Foundation/URLConnection.h"

#include "Platform/Foundation/RunLoop.h"

#include "support/HTTPTestServer.h"
#include "support/MainLoopWaits.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

using fnd::Data;
using fnd::HTTPURLResponse;
using fnd::URL;
using fnd::URLConnection;
using fnd::URLError;
using fnd::URLRequest;
using testsupport::HTTPTestServer;

namespace {

// Records every delegate call, the thread it came on and what it carried.
struct URLConnectionRecorder : fnd::URLConnectionDelegate {
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    std::optional<HTTPURLResponse> response;
    Data body;
    std::size_t chunks = 0;
    std::optional<URLError> error;
    bool ended = false;
    std::vector<std::array<std::int64_t, 3>> progress;
    std::function<void(URLConnection&)> onData;

    void note(const char* event) {
        events.emplace_back(event);
        threads.push_back(std::this_thread::get_id());
    }
    void didReceiveResponse(URLConnection&, const HTTPURLResponse& r) override {
        note("response");
        response = r;
    }
    void didReceiveData(URLConnection& c, const Data& d) override {
        if (events.empty() || events.back() != "data") note("data");
        body.insert(body.end(), d.begin(), d.end());
        ++chunks;
        if (onData) onData(c);
    }
    void didSendBodyData(URLConnection&, std::int64_t bytes, std::int64_t total,
                         std::int64_t expected) override {
        if (events.empty() || events.back() != "sent") note("sent");
        progress.push_back({bytes, total, expected});
    }
    void didFinishLoading(URLConnection&) override {
        note("finish");
        ended = true;
    }
    void didFailWithError(URLConnection&, const URLError& e) override {
        note("fail");
        error = e;
        ended = true;
    }
};

std::string text(const Data& d) {
    return std::string(d.begin(), d.end());
}

Data pattern(std::size_t size, unsigned seed = 7) {
    Data d(size);
    std::uint32_t x = seed;
    for (auto& byte : d) {
        x = x * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(x >> 16);
    }
    return d;
}

class URLConnectionTest : public ::testing::Test {
protected:
    void SetUp() override { fnd::RunLoop::resetForTesting(); }
    void TearDown() override { fnd::RunLoop::resetForTesting(); }

    // Starts the load on the main thread and runs the main loop until the delegate hears the end.
    std::shared_ptr<URLConnectionRecorder> load(URLRequest request, std::shared_ptr<URLConnectionRecorder> recorder = nullptr) {
        if (!recorder) recorder = std::make_shared<URLConnectionRecorder>();
        auto connection = URLConnection::make(std::move(request), recorder);
        EXPECT_TRUE(recorder->events.empty()) << "a call came from inside start()";
        testsupport::turnMainLoopUntil([&] { return recorder->ended; });
        return recorder;
    }
    std::shared_ptr<URLConnectionRecorder> get(const std::string& address) {
        return load(URLRequest(URL::parse(address)));
    }

    HTTPTestServer http;
};

TEST_F(URLConnectionTest, DelegateHearsResponseDataAndFinishInOrderOnTheMainThread) {
    http.server().Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 201;
        res.set_header("X-Custom", "value 1");
        res.set_header("X-Echo-Range", req.get_header_value("Range"));
        res.set_header("X-Echo-Injected", req.has_header("X-Injected") ? "yes" : "no");
        res.set_content("hello, world", "text/plain; charset=utf-8");
    });
    http.start();

    URLRequest request(URL::parse(http.url("/hello")));
    request.setValue("bytes=0-", "Range");
    request.setValue("a\r\nX-Injected: 1", "X-Evil"); // a field that would split the request
    auto r = load(request);
    const auto main = std::this_thread::get_id();
    EXPECT_TRUE(fnd::RunLoop::isMainThread());
    EXPECT_EQ(r->events, (std::vector<std::string>{"response", "data", "finish"}));
    for (auto id : r->threads)
        EXPECT_EQ(id, main);
    ASSERT_TRUE(r->response);
    EXPECT_EQ(r->response->statusCode(), 201);
    EXPECT_EQ(r->response->valueForHTTPHeaderField("x-custom"), "value 1");
    EXPECT_EQ(r->response->valueForHTTPHeaderField("X-ECHO-RANGE"), "bytes=0-");
    EXPECT_EQ(r->response->valueForHTTPHeaderField("X-Echo-Injected"), "no");
    EXPECT_EQ(r->response->expectedContentLength(), 12);
    EXPECT_EQ(r->response->MIMEType(), "text/plain");
    EXPECT_EQ(r->response->textEncodingName(), "utf-8");
    EXPECT_EQ(r->response->suggestedFilename(), "hello");
    EXPECT_EQ(r->response->url().absoluteString(), http.url("/hello"));
    EXPECT_EQ(text(r->body), "hello, world");
}

TEST_F(URLConnectionTest, ErrorStatusesRedirectsAndEmptyBodiesAreAnswers) {
    http.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("<html>not here</html>", "text/html");
    });
    http.server().Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    http.server().Get("/old", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/files/new.bin", 302);
        res.set_content("moved", "text/plain"); // a redirection's own body is not the answer's
    });
    http.server().Get("/files/new.bin", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Disposition", "attachment; filename=\"../../report.pdf\"");
        res.set_content("new", "application/octet-stream");
    });
    http.server().Get("/loop",
                      [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    http.start();

    struct {
        const char* path;
        int status;
        const char* body;
        std::vector<std::string> events;
        const char* finalPath;
    } cases[] = {
        {"/missing", 404, "<html>not here</html>", {"response", "data", "finish"}, "/missing"},
        {"/empty", 204, "", {"response", "finish"}, "/empty"},
        {"/old", 200, "new", {"response", "data", "finish"}, "/files/new.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = get(http.url(c.path));
        EXPECT_EQ(r->events, c.events);
        ASSERT_TRUE(r->response);
        EXPECT_EQ(r->response->statusCode(), c.status);
        EXPECT_EQ(text(r->body), c.body);
        EXPECT_EQ(r->response->url().absoluteString(), http.url(c.finalPath));
    }
    auto redirected = get(http.url("/old"));
    EXPECT_EQ(redirected->response->suggestedFilename(), "report.pdf");

    auto looping = get(http.url("/loop"));
    EXPECT_EQ(looping->events, std::vector<std::string>{"fail"});
    EXPECT_EQ(looping->error->code, URLError::HTTPTooManyRedirects);
}

// A redirection may raise http to https but never lower https to http, at any step of a chain, and
// never leaves the network for a file; the plain server then hears nothing.
TEST_F(URLConnectionTest, RedirectsNeverLowerHttpsNorReachFiles) {
    HTTPTestServer secure(HTTPTestServer::Scheme::HTTPS);
    std::atomic<int> plainHits{0};
    http.server().Get("/plain", [&](const httplib::Request&, httplib::Response& res) {
        ++plainHits;
        res.set_content("plain", "text/plain");
    });
    http.server().Get("/up", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(secure.url("/ok"), 302);
    });
    http.server().Get("/up-then-down", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(secure.url("/down"), 302);
    });
    http.server().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/hostname", 302);
    });
    secure.server().Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
    secure.server().Get("/relative", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok", 301); });
    secure.server().Get("/down", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(http.url("/plain"), 302);
    });
    secure.server().Get("/down-shouted", [&](const httplib::Request&, httplib::Response& res) {
        std::string address = http.url("/plain");
        address.replace(0, 4, "HTTP");
        res.set_redirect(address, 307);
    });
    secure.server().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/hostname", 302);
    });
    http.start();
    secure.start();
    URLConnection::trustOnlyCertificatesForTesting(secure.certificate());
    struct Untrust {
        ~Untrust() { URLConnection::trustOnlyCertificatesForTesting(""); }
    } untrust;

    struct {
        std::string address;
        std::optional<int> error; // none: answered with `body`
        const char* body;
    } cases[] = {
        {http.url("/up"), std::nullopt, "secure"},
        {secure.url("/relative"), std::nullopt, "secure"},
        {secure.url("/down"), URLError::SecureConnectionFailed, ""},
        {secure.url("/down-shouted"), URLError::SecureConnectionFailed, ""},
        {http.url("/up-then-down"), URLError::SecureConnectionFailed, ""},
        {http.url("/to-file"), URLError::UnsupportedURL, ""},
        {secure.url("/to-file"), URLError::UnsupportedURL, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        auto r = get(c.address);
        if (c.error) {
            EXPECT_EQ(r->events, std::vector<std::string>{"fail"});
            ASSERT_TRUE(r->error);
            EXPECT_EQ(r->error->code, *c.error);
            EXPECT_FALSE(r->error->localizedDescription().empty());
        } else {
            EXPECT_EQ(r->events, (std::vector<std::string>{"response", "data", "finish"}));
            EXPECT_EQ(text(r->body), c.body);
        }
    }
    EXPECT_EQ(plainHits, 0);
}

TEST_F(URLConnectionTest, ChunkedBodyArrivesWholeAndInOrder) {
    const int kChunks = 64;
    const std::size_t kChunkSize = 10'000;
    http.server().Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/octet-stream", [&](std::size_t offset, httplib::DataSink& sink) {
                std::size_t index = offset / kChunkSize;
                if (index == kChunks) {
                    sink.done();
                    return true;
                }
                std::string chunk(kChunkSize, static_cast<char>('A' + index % 26));
                chunk.replace(0, 8, std::to_string(10'000'000 + index).substr(0, 8));
                return sink.write(chunk.data(), chunk.size());
            });
    });
    http.start();

    auto r = get(http.url("/chunked"));
    EXPECT_EQ(r->events, (std::vector<std::string>{"response", "data", "finish"}));
    EXPECT_EQ(r->response->expectedContentLength(), -1);
    ASSERT_EQ(r->body.size(), kChunks * kChunkSize);
    for (int i = 0; i < kChunks; ++i) {
        std::string chunk =
            text(Data(r->body.begin() + i * kChunkSize, r->body.begin() + (i + 1) * kChunkSize));
        EXPECT_EQ(chunk.substr(0, 8), std::to_string(10'000'000 + i).substr(0, 8));
        EXPECT_EQ(chunk.back(), static_cast<char>('A' + i % 26));
    }
}

TEST_F(URLConnectionTest, RangeRequestGetsPartialContent) {
    const Data content = pattern(100'000);
    http.server().Get("/video.mp4", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(content.begin(), content.end()), "video/mp4");
    });
    http.start();

    URLRequest request(URL::parse(http.url("/video.mp4")),
                       URLRequest::CachePolicy::ReloadIgnoringLocalAndRemoteCacheData, 60);
    request.setValue("bytes=40000-99999", "Range");
    auto r = load(request);
    ASSERT_TRUE(r->response);
    EXPECT_EQ(r->response->statusCode(), 206);
    EXPECT_EQ(r->response->expectedContentLength(), 60'000);
    EXPECT_EQ(r->response->valueForHTTPHeaderField("content-range"), "bytes 40000-99999/100000");
    EXPECT_EQ(r->response->suggestedFilename(), "video.mp4");
    EXPECT_EQ(r->response->MIMEType(), "video/mp4");
    EXPECT_EQ(r->body, Data(content.begin() + 40'000, content.end()));
}

TEST_F(URLConnectionTest, FailuresCarryThePlatformCodes) {
    testsupport::Gate& release = http.gate();
    http.server().Get("/stall", [&](const httplib::Request&, httplib::Response& res) {
        release.wait();
        res.set_content("late", "text/plain");
    });
    http.start();
    testsupport::TempDir dir;

    URLRequest stalled(URL::parse(http.url("/stall")));
    stalled.setTimeoutInterval(0.5); // the idle time-out under test, in real time
    const std::string refused = "http://127.0.0.1:" + std::to_string(HTTPTestServer::unusedPort()) + "/x";

    struct {
        const char* what;
        URLRequest request;
        int code;
    } cases[] = {
        {"idle time-out", stalled, URLError::TimedOut},
        {"refused connection", URLRequest(URL::parse(refused)), URLError::CannotConnectToHost},
        {"unsupported scheme", URLRequest(URL::parse("ftp://127.0.0.1/file")), URLError::UnsupportedURL},
        {"scheme without loader", URLRequest(URL::parse("mailto:someone@example.org")),
         URLError::UnsupportedURL},
        {"no address", URLRequest(URL::parse("http://127.0.0.1/a b")), URLError::BadURL},
        {"relative address", URLRequest(URL::parse("just/a/path")), URLError::BadURL},
        {"no host", URLRequest(URL::parse("http:///path")), URLError::BadURL},
        {"missing file", URLRequest(URL::fileURLWithPath(dir.file("absent.bin"))),
         URLError::FileDoesNotExist},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = load(c.request);
        EXPECT_EQ(r->events, std::vector<std::string>{"fail"});
        ASSERT_TRUE(r->error);
        EXPECT_EQ(r->error->code, c.code);
        EXPECT_EQ(r->error->domain, fnd::URLErrorDomain);
        EXPECT_FALSE(r->error->localizedDescription().empty());
    }
    EXPECT_FALSE(release.isOpen()); // the time-out came while the server still held the answer
}

TEST_F(URLConnectionTest, CancelStopsEveryFurtherCall) {
    testsupport::Gate& firstSent = http.gate();
    testsupport::Gate& cancelled = http.gate();
    testsupport::Gate& clientGone = http.gate();
    http.server().Get("/stream", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [&](std::size_t offset, httplib::DataSink& sink) {
            std::string chunk(4096, 'x');
            if (offset == 0) {
                bool ok = sink.write(chunk.data(), chunk.size());
                firstSent.open();
                cancelled.wait();
                return ok;
            }
            // Keeps writing until the client's socket is gone.
            if (!sink.is_writable() || !sink.write(chunk.data(), chunk.size())) {
                clientGone.open();
                return false;
            }
            return true;
        });
    });
    http.start();

    auto recorder = std::make_shared<URLConnectionRecorder>();
    recorder->onData = [](URLConnection& c) { c.cancel(); };
    URLConnection::make(URLRequest(URL::parse(http.url("/stream"))), recorder);
    testsupport::turnMainLoopUntil([&] { return recorder->chunks > 0; });
    cancelled.open();
    clientGone.wait();
    // Whatever the loader had queued before it let go is dropped, not delivered.
    fnd::RunLoop::main().runPending();
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"response", "data"}));
    EXPECT_EQ(recorder->chunks, 1u);
    EXPECT_FALSE(recorder->ended);
}

TEST_F(URLConnectionTest, BodiesAreSentWithProgress) {
    struct Received {
        std::string method, contentType, transferEncoding;
        std::string body;
    };
    std::vector<Received> received;
    std::mutex mutex;
    auto record = [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        received.push_back({req.method, req.get_header_value("Content-Type"),
                            req.get_header_value("Transfer-Encoding"), req.body});
        res.set_content(std::to_string(req.body.size()), "text/plain");
    };
    http.server().Post("/form", record);
    http.server().Put("/part", record);
    http.server().Post("/stream", record);
    http.start();

    // A small form post.
    URLRequest form(URL::parse(http.url("/form")));
    form.setHTTPMethod("POST");
    form.setValue("application/x-www-form-urlencoded", "Content-Type");
    form.setHTTPBody({'a', '=', '1', '&', 'b', '=', '2'});
    auto r = load(form);
    EXPECT_EQ(r->events, (std::vector<std::string>{"sent", "response", "data", "finish"}));
    EXPECT_EQ(r->progress.back(), (std::array<std::int64_t, 3>{7, 7, 7}));

    // A part of a large file, as storage uploads send them.
    testsupport::TempDir dir;
    const Data file = pattern(6'000'000, 11);
    std::ofstream(dir.file("movie.bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), file.size());
    const std::int64_t offset = 1'000'000, length = 4'500'000;
    URLRequest part(URL::parse(http.url("/part")));
    part.setHTTPMethod("PUT");
    part.setHTTPBodyFile(dir.file("movie.bin"), offset, length);
    r = load(part);
    EXPECT_EQ(text(r->body), std::to_string(length));
    ASSERT_GE(r->progress.size(), 2u);
    std::int64_t sum = 0, last = 0;
    for (const auto& [bytes, total, expected] : r->progress) {
        sum += bytes;
        EXPECT_EQ(total, sum);
        EXPECT_GT(total, last);
        EXPECT_EQ(expected, length);
        last = total;
    }
    EXPECT_EQ(sum, length);
    EXPECT_EQ(r->events.front(), "sent");
    EXPECT_EQ(r->events.back(), "finish");

    // A body of unknown length from a reader goes out in chunks.
    const Data streamed = pattern(300'000, 5);
    std::size_t position = 0;
    URLRequest stream(URL::parse(http.url("/stream")));
    stream.setHTTPMethod("POST");
    stream.setValue("application/octet-stream", "Content-Type");
    stream.setHTTPBodyStream([&](std::uint8_t* buffer, std::size_t capacity) {
        std::size_t n = std::min(capacity, streamed.size() - position);
        std::copy_n(streamed.begin() + position, n, buffer);
        position += n;
        return std::optional<std::size_t>(n);
    });
    r = load(stream);
    EXPECT_EQ(r->events.back(), "finish");
    EXPECT_EQ(r->progress.back()[2], -1);

    // A reader that fails ends the load as a failure.
    URLRequest broken(URL::parse(http.url("/stream")));
    broken.setHTTPMethod("POST");
    broken.setHTTPBodyStream([](std::uint8_t*, std::size_t) { return std::optional<std::size_t>(); }, 10);
    r = load(broken);
    ASSERT_TRUE(r->error);
    EXPECT_EQ(r->error->code, URLError::CannotReadBody);

    std::lock_guard lock(mutex);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(received[0].body, "a=1&b=2");
    EXPECT_EQ(received[1].method, "PUT");
    EXPECT_EQ(received[1].contentType, ""); // no form type slipped onto an upload
    EXPECT_EQ(Data(received[1].body.begin(), received[1].body.end()),
              Data(file.begin() + offset, file.begin() + offset + length));
    EXPECT_EQ(received[2].transferEncoding, "chunked");
    EXPECT_EQ(Data(received[2].body.begin(), received[2].body.end()), streamed);
}

TEST_F(URLConnectionTest, FileAddressesLoadTheirBytes) {
    testsupport::TempDir dir;
    const Data content = pattern(70'000);
    std::ofstream(dir.file("page one.html"), std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), content.size());
    auto r = load(URLRequest(URL::fileURLWithPath(dir.file("page one.html"))));
    EXPECT_EQ(r->events, (std::vector<std::string>{"response", "data", "finish"}));
    EXPECT_EQ(r->response->statusCode(), 0);
    EXPECT_EQ(r->response->expectedContentLength(), 70'000);
    EXPECT_EQ(r->response->MIMEType(), "text/html");
    EXPECT_EQ(r->response->suggestedFilename(), "page one.html");
    EXPECT_EQ(r->body, content);
}

TEST_F(URLConnectionTest, SlowDelegateHoldsBackTheTransferInsteadOfBufferingIt) {
    const std::size_t kTotal = 64 << 20;
    std::atomic<std::size_t> written{0};
    testsupport::Gate& started = http.gate();
    http.server().Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/octet-stream", [&](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= kTotal) {
                    sink.done();
                    return true;
                }
                std::string chunk(64 << 10, static_cast<char>(offset / (64 << 10)));
                bool ok = sink.write(chunk.data(), chunk.size());
                written += chunk.size();
                if (written >= (1u << 20)) started.open();
                return ok;
            });
    });
    http.start();

    std::size_t received = 0;
    bool inOrder = true;
    struct Counter : URLConnectionRecorder {
        std::size_t* received;
        bool* inOrder;
        void didReceiveData(URLConnection&, const Data& d) override {
            auto expected = [](std::size_t position) {
                return static_cast<std::uint8_t>(position / (64 << 10));
            };
            if (d.front() != expected(*received) || d.back() != expected(*received + d.size() - 1))
                *inOrder = false;
            *received += d.size();
        }
    };
    auto counter = std::make_shared<Counter>();
    counter->received = &received;
    counter->inOrder = &inOrder;
    const auto pausesBefore = URLConnection::pausesForTesting();
    URLConnection::make(URLRequest(URL::parse(http.url("/big"))), counter);
    started.wait();
    // The main loop stands still, so the loader must stop reading once a few megabytes wait for
    // it, long before the server could have sent everything.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (URLConnection::pausesForTesting() == pausesBefore && std::chrono::steady_clock::now() < bound)
        std::this_thread::yield();
    EXPECT_GT(URLConnection::pausesForTesting(), pausesBefore);
    EXPECT_LT(written.load(), kTotal / 2);
    // Only a guard against a hang: 64 MB through the sanitized loader takes a while on a busy machine.
    testsupport::turnMainLoopUntil([&] { return counter->ended; });
    EXPECT_EQ(counter->events.back(), "finish");
    EXPECT_EQ(received, kTotal);
    EXPECT_TRUE(inOrder);
}

TEST_F(URLConnectionTest, SynchronousRequestsNeedNoRunLoop) {
    testsupport::Gate& release = http.gate();
    http.server().Get("/text", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("synchronous", "text/plain");
    });
    http.server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 400;
        res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    http.server().Get("/stall", [&](const httplib::Request&, httplib::Response& res) {
        release.wait();
        res.set_content("late", "text/plain");
    });
    http.start();

    // On the main thread, which runs no loop meanwhile.
    std::optional<HTTPURLResponse> response;
    std::optional<URLError> error;
    auto body =
        URLConnection::sendSynchronousRequest(URLRequest(URL::parse(http.url("/text"))), &response, &error);
    ASSERT_TRUE(body);
    EXPECT_EQ(text(*body), "synchronous");
    EXPECT_EQ(response->statusCode(), 200);
    EXPECT_FALSE(error);

    URLRequest post(URL::parse(http.url("/echo")),
                    URLRequest::CachePolicy::ReloadIgnoringLocalAndRemoteCacheData, 10);
    post.setHTTPMethod("POST");
    post.setValue("text/xml", "Content-Type");
    post.setHTTPBody({'<', 'a', '/', '>'});
    body = URLConnection::sendSynchronousRequest(post, &response, &error);
    ASSERT_TRUE(body); // an error status is still an answer
    EXPECT_EQ(text(*body), "text/xml|<a/>");
    EXPECT_EQ(response->statusCode(), 400);

    URLRequest stalled(URL::parse(http.url("/stall")));
    stalled.setTimeoutInterval(0.5);
    EXPECT_FALSE(URLConnection::sendSynchronousRequest(stalled, &response, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, URLError::TimedOut);
    EXPECT_FALSE(response);
    EXPECT_FALSE(release.isOpen());

    EXPECT_FALSE(URLConnection::sendSynchronousRequest(URLRequest(URL::parse("gopher://127.0.0.1/")), nullptr,
                                                       &error));
    EXPECT_EQ(error->code, URLError::UnsupportedURL);

    // From several other threads at once.
    std::vector<std::string> answers(4);
    std::vector<std::thread> threads;
    for (auto& answer : answers)
        threads.emplace_back([&] {
            auto b = URLConnection::sendSynchronousRequest(URLRequest(URL::parse(http.url("/text"))));
            answer = b ? text(*b) : "failed";
        });
    for (auto& t : threads)
        t.join();
    for (const auto& answer : answers)
        EXPECT_EQ(answer, "synchronous");
}

} // namespace

TEST_F(URLConnectionTest, BodiesOverTheRequestsMaximumFail) {
    http.server().Get("/sized", [](const httplib::Request& req, httplib::Response& res) {
        const auto size = std::stoul(req.get_param_value("n"));
        if (req.has_param("chunked"))
            res.set_chunked_content_provider("application/octet-stream",
                                             [size](std::size_t, httplib::DataSink& sink) {
                                                 const std::string part(size / 4, 'c');
                                                 for (int i = 0; i < 4; ++i)
                                                     sink.write(part.data(), part.size());
                                                 sink.done();
                                                 return true;
                                             });
        else
            res.set_content(std::string(size, 'b'), "application/octet-stream");
    });
    http.start();

    struct Case {
        std::string query;
        std::int64_t maximum;
        bool answered;
    };
    for (const Case& c : {Case{"n=1000", 1000, true}, Case{"n=1000", 999, false}, Case{"n=1000", -1, true},
                          Case{"n=40000&chunked=1", 39999, false}, Case{"n=40000&chunked=1", 40000, true},
                          Case{"n=0", 0, true}}) {
        URLRequest request(URL::parse(http.url("/sized?" + c.query)));
        request.setMaximumResponseLength(c.maximum);
        std::optional<URLError> error;
        auto body = URLConnection::sendSynchronousRequest(request, nullptr, &error);
        EXPECT_EQ(body.has_value(), c.answered) << c.query << " at most " << c.maximum;
        if (!c.answered) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code, URLError::DataLengthExceedsMaximum);
        }
    }
}
