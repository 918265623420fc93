#include "Platform/Foundation/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>

namespace fnd {

namespace {

// Owns the list getifaddrs hands out.
struct InterfaceList {
    ifaddrs* head = nullptr;
    InterfaceList() {
        if (::getifaddrs(&head) != 0) head = nullptr;
    }
    ~InterfaceList() {
        if (head) ::freeifaddrs(head);
    }
    InterfaceList(const InterfaceList&) = delete;
    InterfaceList& operator=(const InterfaceList&) = delete;
};

} // namespace

std::optional<std::vector<InterfaceAddress>> NetworkInterfaces::ipv4Addresses() {
    InterfaceList list;
    if (!list.head) return std::nullopt;
    std::vector<InterfaceAddress> addresses;
    for (ifaddrs* entry = list.head; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (!::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
        addresses.push_back({entry->ifa_name, text, (entry->ifa_flags & IFF_LOOPBACK) != 0,
                             (entry->ifa_flags & IFF_UP) != 0});
    }
    return addresses;
}

std::optional<std::array<std::uint8_t, 6>> NetworkInterfaces::hardwareAddress(const std::string& systemName) {
    InterfaceList list;
    if (!list.head) return std::nullopt;
    for (ifaddrs* entry = list.head; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || systemName != entry->ifa_name)
            continue;
        auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen != 6) return std::nullopt;
        std::array<std::uint8_t, 6> address;
        std::memcpy(address.data(), link->sll_addr, 6);
        return address;
    }
    return std::nullopt;
}

std::string NetworkInterfaces::systemName(const std::string& platformName) {
    auto addresses = ipv4Addresses();
    if (!addresses) return {};
    for (const auto& entry : *addresses)
        if (entry.name == platformName) return platformName;
    if (platformName == kCellular) return {};
    if (platformName != kWiFi) return platformName;
    for (const auto& entry : *addresses)
        if (entry.up && !entry.loopback) return entry.name;
    return {};
}

} // namespace fnd
