#pragma once
// Runs the vault's FTP server as the general settings ask: started on port 2121 and published over
// Bonjour ("_ftp._tcp.", "Tamblor 2") while the FTP switch is on, stopped and withdrawn while it is
// off.
//
// Main thread only.

#include <cstdint>
#include <memory>

namespace fnd {
class NetService;
}

class QNFTPServerManager {
public:
    static constexpr std::uint32_t kPort = 2121;
    static constexpr const char* kServiceType = "_ftp._tcp.";
    static constexpr const char* kServiceName = "Tamblor 2";

    static QNFTPServerManager& sharedInstance();
    // Stops a server it started and forgets its publication.
    static void resetForTesting();

    // Starts or stops the server to match the general setting ftpServerEnabled.
    void checkServerState();

private:
    std::shared_ptr<fnd::NetService> service_;
};
