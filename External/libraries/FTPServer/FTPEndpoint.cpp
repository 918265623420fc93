#include "External/libraries/FTPServer/FTPEndpoint.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <vector>

namespace {

// A decimal number of at most `maxDigits` digits and no larger than `maxValue`; nothing else.
std::optional<unsigned> readNumber(std::string_view text, unsigned maxValue, std::size_t maxDigits = 5) {
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + unsigned(c - '0');
    }
    if (value > maxValue) return std::nullopt;
    return value;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

} // namespace

std::optional<FTPEndpoint> FTPEndpoint::fromSockaddr(const sockaddr* address, socklen_t length) {
    if (!address) return std::nullopt;
    FTPEndpoint endpoint;
    if (address->sa_family == AF_INET && length >= socklen_t(sizeof(sockaddr_in))) {
        std::memcpy(&endpoint.storage_, address, sizeof(sockaddr_in));
        endpoint.length_ = sizeof(sockaddr_in);
        return endpoint;
    }
    if (address->sa_family == AF_INET6 && length >= socklen_t(sizeof(sockaddr_in6))) {
        std::memcpy(&endpoint.storage_, address, sizeof(sockaddr_in6));
        endpoint.length_ = sizeof(sockaddr_in6);
        return endpoint;
    }
    return std::nullopt;
}

std::optional<FTPEndpoint> FTPEndpoint::fromHost(std::string_view host, std::uint16_t port) {
    std::string text(host);
    sockaddr_in v4{};
    if (::inet_pton(AF_INET, text.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        return fromSockaddr(reinterpret_cast<sockaddr*>(&v4), sizeof v4);
    }
    sockaddr_in6 v6{};
    if (::inet_pton(AF_INET6, text.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        return fromSockaddr(reinterpret_cast<sockaddr*>(&v6), sizeof v6);
    }
    return std::nullopt;
}

std::optional<FTPEndpoint> FTPEndpoint::localOf(int fd) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return std::nullopt;
    return fromSockaddr(reinterpret_cast<sockaddr*>(&storage), length);
}

std::optional<FTPEndpoint> FTPEndpoint::peerOf(int fd) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return std::nullopt;
    return fromSockaddr(reinterpret_cast<sockaddr*>(&storage), length);
}

std::optional<FTPEndpoint> FTPEndpoint::parsePortArgument(std::string_view argument) {
    auto parts = split(argument, ',');
    if (parts.size() != 6) return std::nullopt;
    unsigned numbers[6];
    for (int i = 0; i < 6; ++i) {
        auto n = readNumber(parts[i], 255, 3);
        if (!n) return std::nullopt;
        numbers[i] = *n;
    }
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(&v4.sin_addr);
    for (int i = 0; i < 4; ++i)
        bytes[i] = std::uint8_t(numbers[i]);
    v4.sin_port = htons(std::uint16_t(numbers[4] * 256 + numbers[5]));
    return fromSockaddr(reinterpret_cast<sockaddr*>(&v4), sizeof v4);
}

std::optional<FTPEndpoint> FTPEndpoint::parseExtendedPortArgument(std::string_view argument) {
    // The delimiter is the first character; any printable ASCII character but digits may serve.
    if (argument.size() < 7 || argument.size() > 64) return std::nullopt;
    char d = argument.front();
    if (d < 33 || d > 126 || (d >= '0' && d <= '9')) return std::nullopt;
    auto parts = split(argument, d);
    // "", proto, address, port, "" around four delimiters.
    if (parts.size() != 5 || !parts[0].empty() || !parts[4].empty()) return std::nullopt;
    auto protocol = readNumber(parts[1], 2, 1);
    auto port = readNumber(parts[3], 65535);
    if (!protocol || !port || *protocol == 0) return std::nullopt;
    std::string host(parts[2]);
    if (*protocol == 1) {
        sockaddr_in v4{};
        if (::inet_pton(AF_INET, host.c_str(), &v4.sin_addr) != 1) return std::nullopt;
        v4.sin_family = AF_INET;
        v4.sin_port = htons(std::uint16_t(*port));
        return fromSockaddr(reinterpret_cast<sockaddr*>(&v4), sizeof v4);
    }
    sockaddr_in6 v6{};
    if (::inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) != 1) return std::nullopt;
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(std::uint16_t(*port));
    return fromSockaddr(reinterpret_cast<sockaddr*>(&v6), sizeof v6);
}

std::optional<std::string> FTPEndpoint::passiveReplyText() const {
    auto v4 = ipv4();
    if (!v4) return std::nullopt;
    std::uint16_t p = port();
    std::string text;
    for (std::uint8_t byte : *v4)
        text += std::to_string(byte) + ",";
    text += std::to_string(p >> 8) + "," + std::to_string(p & 0xff);
    return text;
}

std::uint16_t FTPEndpoint::port() const {
    if (family() == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&storage_)->sin_port);
    if (family() == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_port);
    return 0;
}

void FTPEndpoint::setPort(std::uint16_t port) {
    if (family() == AF_INET) reinterpret_cast<sockaddr_in*>(&storage_)->sin_port = htons(port);
    if (family() == AF_INET6) reinterpret_cast<sockaddr_in6*>(&storage_)->sin6_port = htons(port);
}

std::string FTPEndpoint::hostText() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (auto v4 = ipv4()) {
        ::inet_ntop(AF_INET, v4->data(), text, sizeof text);
    } else if (family() == AF_INET6) {
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_addr, text, sizeof text);
    }
    return text;
}

std::optional<std::array<std::uint8_t, 4>> FTPEndpoint::ipv4() const {
    std::array<std::uint8_t, 4> bytes{};
    if (family() == AF_INET) {
        std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in*>(&storage_)->sin_addr, 4);
        return bytes;
    }
    if (family() == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&a)) {
            std::memcpy(bytes.data(), a.s6_addr + 12, 4);
            return bytes;
        }
    }
    return std::nullopt;
}

bool FTPEndpoint::sameHost(const FTPEndpoint& other) const {
    auto mine = ipv4(), theirs = other.ipv4();
    if (mine || theirs) return mine && theirs && *mine == *theirs;
    if (family() != AF_INET6 || other.family() != AF_INET6) return false;
    return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_addr,
                       &reinterpret_cast<const sockaddr_in6*>(&other.storage_)->sin6_addr, 16) == 0;
}

std::string FTPEndpoint::addressKey() const {
    if (ipv4() || family() != AF_INET6) return hostText();
    in6_addr network = reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_addr;
    std::memset(network.s6_addr + 8, 0, 8);
    char text[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, &network, text, sizeof text);
    return std::string(text) + "/64";
}
