#pragma once
// The machine's network interfaces, for the screens and servers that show or send its local address.
//
// The platform names its Wi-Fi interface "en0" and its cellular one "pdp_ip0"; Linux names
// interfaces after their hardware. systemName() maps the platform's Wi-Fi name to this machine's
// first interface that is up, is not loopback and has an IPv4 address (unless an interface is
// really called "en0"); a Linux PC has no cellular interface, so "pdp_ip0" names none. Other
// names pass through unchanged. Thread-safe.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fnd {

struct InterfaceAddress {
    std::string name;
    std::string address; // dotted decimal
    bool loopback = false;
    bool up = false;
};

class NetworkInterfaces {
public:
    static constexpr const char* kWiFi = "en0";
    static constexpr const char* kCellular = "pdp_ip0";

    // Every IPv4 address in the order the system lists them; nothing when listing fails.
    static std::optional<std::vector<InterfaceAddress>> ipv4Addresses();
    // The link-level (MAC) address of an interface by its system name.
    static std::optional<std::array<std::uint8_t, 6>> hardwareAddress(const std::string& systemName);
    // The system's name for a platform interface name; "" when there is no such interface.
    static std::string systemName(const std::string& platformName);
};

} // namespace fnd
