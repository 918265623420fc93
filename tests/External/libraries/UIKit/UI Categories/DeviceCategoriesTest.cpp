#include "External/libraries/UIKit/UI Categories/DeviceCategories.h"
#include "External/libraries/Core/DeviceType.h"

#include "support/Command.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// Interface name → its IPv4 addresses in order, as `ip` lists them.
std::vector<std::pair<std::string, std::string>> ipv4FromIpTool() {
    auto listing = testsupport::runCommand("ip -o -4 addr show");
    EXPECT_EQ(listing.status, 0);
    std::vector<std::pair<std::string, std::string>> entries;
    std::istringstream lines(listing.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string index, name, family, address;
        fields >> index >> name >> family >> address;
        if (family == "inet") entries.emplace_back(name, address.substr(0, address.find('/')));
    }
    return entries;
}

} // namespace

TEST(DeviceCategories, InterfaceAddressesMatchTheIpTool) {
    auto entries = ipv4FromIpTool();
    ASSERT_FALSE(entries.empty());
    std::map<std::string, std::string> firstByName;
    std::string firstOutsideLoopback;
    for (const auto& [name, address] : entries) {
        firstByName.emplace(name, address);
        if (name != "lo" && firstOutsideLoopback.empty()) firstOutsideLoopback = address;
    }
    for (const auto& [name, address] : firstByName) {
        // Loopback addresses never answer; every other interface gives its first address.
        EXPECT_EQ(DeviceCategories::localAddressForInterface(name), name == "lo" ? "Unknown" : address)
            << name;
    }
    EXPECT_EQ(DeviceCategories::localAddressForInterface("no-such-interface"), "Unknown");
    // No cellular interface on this machine; Wi-Fi is its first outside interface.
    EXPECT_EQ(DeviceCategories::localCellularIPAddress(), "Unknown");
    const std::string wifi = firstOutsideLoopback.empty() ? "Unknown" : firstOutsideLoopback;
    EXPECT_EQ(DeviceCategories::localWiFiIPAddress(), wifi);
    if (firstByName.size() == entries.size()) { // one address each: the last listed is the first
        EXPECT_EQ(DeviceType::ipAddress(), wifi);
    }
}
