#pragma once
// Keeping a test's streaming client to itself: the service registry it browses and the datagram
// port it listens on are the test's own, so a streaming server running on this machine (a
// person's, or another test's) is never found. Header-only.

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Environment.h"
#include "support/TempDir.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

// A port no datagram socket holds now.
inline int freeDatagramPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// While it lives, "TBUDPPort" is a free port and the registry an empty folder of its own.
class PrivateStreamingFinding {
public:
    PrivateStreamingFinding() : udpPort_(freeDatagramPort()) {
        fnd::environment::set("TAMBLOR_SERVICE_REGISTRY", registry_.path().string());
        fnd::environment::set("TAMBLOR_INFO_TBUDPPort", std::to_string(udpPort_));
        fnd::Bundle::resetForTesting(); // its info values are read again, with the port above
    }
    ~PrivateStreamingFinding() {
        fnd::environment::unset("TAMBLOR_INFO_TBUDPPort");
        fnd::environment::unset("TAMBLOR_SERVICE_REGISTRY");
        fnd::Bundle::resetForTesting();
    }
    PrivateStreamingFinding(const PrivateStreamingFinding&) = delete;
    PrivateStreamingFinding& operator=(const PrivateStreamingFinding&) = delete;

    int udpPort() const { return udpPort_; }
    std::string registry() const { return registry_.path().string(); }

private:
    TempDir registry_;
    int udpPort_;
};

} // namespace testsupport
