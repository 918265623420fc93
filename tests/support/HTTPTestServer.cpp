#include "support/HTTPTestServer.h"

#include "support/Command.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace testsupport {

void Gate::open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
}

bool Gate::isOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

bool Gate::wait() const {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] { return open_; });
    return true;
}

TestCertificate::TestCertificate(const std::string& commonName, const std::string& altNames) {
    const auto made = runCommand("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                                 "-subj /CN=" + commonName + " -addext subjectAltName=" + altNames + " -keyout " +
                                 shellQuote(key) + " -out " + shellQuote(cert) + " 2>&1");
    if (made.status != 0) throw std::runtime_error("openssl could not make a certificate: " + made.output);
}

namespace {

// The certificate of the program's HTTPS servers, removed with the program's temporary folder
// when it ends.
const TestCertificate& programCertificate() {
    static const TestCertificate made("127.0.0.1", "IP:127.0.0.1");
    return made;
}

} // namespace

HTTPTestServer::HTTPTestServer(Scheme scheme)
    : HTTPTestServer(scheme == Scheme::HTTPS ? programCertificate().cert : std::string(),
                     scheme == Scheme::HTTPS ? programCertificate().key : std::string()) {}

HTTPTestServer::HTTPTestServer(const TestCertificate& certificate)
    : HTTPTestServer(certificate.cert, certificate.key) {}

HTTPTestServer::HTTPTestServer(const std::string& cert, const std::string& key) : certificate_(cert) {
    if (!cert.empty()) {
        server_ = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        // A handshake on a busy machine may take longer than the library's few seconds.
        server_->set_read_timeout(60);
        server_->set_write_timeout(60);
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    server_->set_keep_alive_max_count(1);
}

void HTTPTestServer::start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server could not bind to 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // The socket already listens, so connections queue from now on; stop() needs the serving loop
    // to have begun, or it would have nothing to stop.
    while (!server_->is_running())
        std::this_thread::yield();
}

void HTTPTestServer::stop() {
    {
        std::lock_guard lock(gatesMutex_);
        for (auto& gate : gates_)
            gate.open();
    }
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

std::string HTTPTestServer::url(std::string_view path) const {
    return (certificate_.empty() ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(port_) +
           std::string(path);
}

Gate& HTTPTestServer::gate() {
    std::lock_guard lock(gatesMutex_);
    return gates_.emplace_back();
}

int HTTPTestServer::unusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no loopback port");
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace testsupport
