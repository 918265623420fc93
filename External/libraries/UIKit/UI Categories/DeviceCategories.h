#pragma once
// The device's local network addresses, as the file-transfer screens show them. Interface names
// are the platform's ("en0" for Wi-Fi, "pdp_ip0" for cellular); fnd::NetworkInterfaces maps them
// to this machine's interfaces. Class operations only, thread-safe.

#include <string>

class DeviceCategories {
public:
    // The dotted IPv4 address of the first non-loopback entry of that interface, or "Unknown".
    static std::string localAddressForInterface(const std::string& interfaceName);
    static std::string localWiFiIPAddress();
    static std::string localCellularIPAddress();
};
