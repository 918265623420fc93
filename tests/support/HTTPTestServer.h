#pragma once
// An HTTP server for one test on 127.0.0.1, at a port the system chooses, serving on its own
// thread. Register handlers on server() before start(); stop() (also run by the destructor) opens
// every gate made by gate() first, so a handler held at one never keeps the server from ending.

#include "support/TempDir.h"

#include <httplib.h>

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace testsupport {

// A point where one thread waits until another opens it, however long that takes: whoever made
// it opens it at the end (the servers open theirs when they stop), and ctest's time-out ends a
// test that never does.
class Gate {
public:
    void open();
    bool isOpen() const;
    // True, once opened.
    bool wait() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable opened_;
    bool open_ = false;
};

// A self-signed certificate and its key, PEM files made with openssl for `commonName` and the
// subject alternative names `altNames` ("DNS:a,IP:127.0.0.1") in a temporary folder that goes with
// this object. Making a key takes a while: a test program keeps one of each kind. Throws when
// openssl fails.
struct TestCertificate {
    TestCertificate(const std::string& commonName, const std::string& altNames);
    TempDir dir;
    std::string cert = dir.file("cert.pem");
    std::string key = dir.file("key.pem");
};

class HTTPTestServer {
public:
    enum class Scheme { HTTP, HTTPS };

    // One request per connection: a kept-alive connection would hold stop() for the keep-alive
    // time-out. Tests that need keep-alive raise the count on server() before start().
    // HTTPS shows a certificate for 127.0.0.1 made for the test program (certificate()), which
    // no client trusts until the test says so (fnd::URLConnection::trustOnlyCertificatesForTesting).
    explicit HTTPTestServer(Scheme scheme = Scheme::HTTP);
    // HTTPS showing `certificate` instead (it must outlive the server).
    explicit HTTPTestServer(const TestCertificate& certificate);
    ~HTTPTestServer() { stop(); }
    HTTPTestServer(const HTTPTestServer&) = delete;
    HTTPTestServer& operator=(const HTTPTestServer&) = delete;

    httplib::Server& server() { return *server_; }
    // Binds, starts serving and returns once the server accepts connections.
    void start();
    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" (or "https://") followed by `path`.
    std::string url(std::string_view path) const;
    // HTTPS: the PEM file of the server's certificate; "" for HTTP.
    const std::string& certificate() const { return certificate_; }
    // A gate that stop() opens.
    Gate& gate();

    // A loopback port that nothing listens on: bound, read back and closed again.
    static int unusedPort();

private:
    HTTPTestServer(const std::string& cert, const std::string& key);

    std::string certificate_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    std::mutex gatesMutex_;
    std::list<Gate> gates_;
};

} // namespace testsupport
