#include "support/RawHTTPServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

RawHTTPServer::RawHTTPServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on loopback");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

RawHTTPServer::~RawHTTPServer() {
    stop();
}

void RawHTTPServer::stop() {
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
}

void RawHTTPServer::serve() {
    for (;;) {
        int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) return; // shut down
        answer(connection);
        ::close(connection);
    }
}

void RawHTTPServer::answer(int connection) {
    std::string data;
    char buffer[4096];
    std::size_t headerEnd;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        data.append(buffer, std::size_t(n));
    }
    Request request;
    std::size_t lineEnd = data.find("\r\n");
    std::string line = data.substr(0, lineEnd);
    std::size_t space = line.find(' '), second = line.rfind(' ');
    request.method = line.substr(0, space);
    request.target = line.substr(space + 1, second - space - 1);
    for (std::size_t pos = lineEnd + 2; pos < headerEnd;) {
        std::size_t end = data.find("\r\n", pos);
        std::string field = data.substr(pos, end - pos);
        pos = end + 2;
        std::size_t colon = field.find(':');
        if (colon == std::string::npos) continue;
        std::string name = field.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        std::size_t value = field.find_first_not_of(' ', colon + 1);
        request.headers[name] = value == std::string::npos ? "" : field.substr(value);
    }
    std::size_t length = request.headers.count("content-length")
                             ? std::strtoul(request.headers["content-length"].c_str(), nullptr, 10)
                             : 0;
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < length) {
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.body.append(buffer, std::size_t(n));
    }

    Response response = handler_(request);
    std::string reply = "HTTP/1.1 " + std::to_string(response.status) + " Answer\r\n";
    for (const auto& [name, value] : response.headers)
        reply += name + ": " + value + "\r\n";
    reply += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    reply += response.body;
    for (std::size_t sent = 0; sent < reply.size();) {
        ssize_t n = ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += std::size_t(n);
    }
}

} // namespace testsupport
