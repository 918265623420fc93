#include "External/libraries/UIKit/UI Categories/DeviceCategories.h"

#include "Platform/Foundation/NetworkInterfaces.h"

std::string DeviceCategories::localAddressForInterface(const std::string& interfaceName) {
    const std::string name = fnd::NetworkInterfaces::systemName(interfaceName);
    auto addresses = fnd::NetworkInterfaces::ipv4Addresses();
    if (!addresses || name.empty()) return "Unknown";
    for (const auto& entry : *addresses)
        if (!entry.loopback && entry.name == name) return entry.address;
    return "Unknown";
}

std::string DeviceCategories::localWiFiIPAddress() {
    return localAddressForInterface(fnd::NetworkInterfaces::kWiFi);
}

std::string DeviceCategories::localCellularIPAddress() {
    return localAddressForInterface(fnd::NetworkInterfaces::kCellular);
}
