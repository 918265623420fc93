#pragma once
// A streaming server's address: host name or address and TCP port.

#include <string>

struct ServerHost {
    static constexpr int kDefaultPort = 8683;

    std::string host;
    int port = kDefaultPort;
};
