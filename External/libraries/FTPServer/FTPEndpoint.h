#pragma once
// A socket address (IPv4 or IPv6) as the control and data connections see it, with the address
// forms of the PORT/EPRT arguments and the PASV/EPSV replies. An IPv4 peer reached through an
// IPv6 socket (::ffff:a.b.c.d) counts as that IPv4 address everywhere.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/socket.h>

class FTPEndpoint {
public:
    FTPEndpoint() = default;
    static std::optional<FTPEndpoint> fromSockaddr(const sockaddr* address, socklen_t length);
    // Numeric host text ("127.0.0.1", "::1"); no name lookups.
    static std::optional<FTPEndpoint> fromHost(std::string_view host, std::uint16_t port);
    // The address of a socket's own end or of its peer.
    static std::optional<FTPEndpoint> localOf(int fd);
    static std::optional<FTPEndpoint> peerOf(int fd);

    // "h1,h2,h3,h4,p1,p2" (PORT).
    static std::optional<FTPEndpoint> parsePortArgument(std::string_view argument);
    // "<d>proto<d>address<d>port<d>" with proto 1 or 2 (EPRT).
    static std::optional<FTPEndpoint> parseExtendedPortArgument(std::string_view argument);
    // "h1,h2,h3,h4,p1,p2" for a PASV reply; none for an IPv6 address.
    std::optional<std::string> passiveReplyText() const;

    const sockaddr* address() const { return reinterpret_cast<const sockaddr*>(&storage_); }
    socklen_t length() const { return length_; }
    int family() const { return storage_.ss_family; }
    std::uint16_t port() const;
    void setPort(std::uint16_t port);
    std::string hostText() const;
    // The IPv4 address, also of an IPv4-mapped IPv6 address.
    std::optional<std::array<std::uint8_t, 4>> ipv4() const;
    bool sameHost(const FTPEndpoint& other) const;
    // What limits per client address count by: the IPv4 address, or for IPv6 its /64 network
    // ("2001:db8:1:2::/64"), since one IPv6 host is usually given a whole /64 to pick from.
    std::string addressKey() const;

private:
    sockaddr_storage storage_{};
    socklen_t length_ = 0;
};
