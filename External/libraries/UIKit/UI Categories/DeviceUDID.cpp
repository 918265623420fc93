#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/MD5.h"
#include "Platform/Foundation/NetworkInterfaces.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/UUID.h"

#include <cstdio>
#include <mutex>

namespace {

constexpr const char* kUDID = "UDID";

struct Unstored {
    std::mutex lock;
    std::optional<std::string> identifier; // made in this run but not in the keychain
};

Unstored& unstored() {
    static Unstored state;
    return state;
}

} // namespace

std::optional<std::string> DeviceUDID::uniqueGlobalDeviceIdentifier() {
    if (auto stored = readUDIDFromKeychain(); stored && !stored->empty()) return stored;
    auto& memory = unstored();
    std::lock_guard guard(memory.lock);
    if (memory.identifier) return memory.identifier;
    auto identifier = findBestUniqueGlobalDeviceIdentifier();
    if (!identifier) return std::nullopt;
    if (!writeUDIDToKeychain(*identifier)) {
        std::fprintf(
            stderr,
            "DeviceUDID: the keychain did not store the device identifier; keeping it for this run\n");
        memory.identifier = identifier;
    }
    return identifier;
}

std::optional<std::string> DeviceUDID::cfuuidIdentifier() {
    return fnd::makeUUIDString();
}

std::optional<std::string> DeviceUDID::findBestUniqueGlobalDeviceIdentifier() {
    auto identifier = cfuuidIdentifier();
    if (!identifier || identifier->empty()) return std::nullopt;
    std::fprintf(stderr, "UIDevice (UDID): [UIDevice cfuuidIdentifier]\n");
    return identifier;
}

fnd::Keychain::GenericPassword DeviceUDID::keychainDictionary() {
    fnd::Keychain::GenericPassword query;
    query.service = fnd::Bundle::mainBundle()->bundleIdentifier().value_or("");
    query.account = kUDID;
    query.generic = fnd::Data(kUDID, kUDID + 4);
    return query;
}

std::optional<std::string> DeviceUDID::readUDIDFromKeychain() {
    const auto query = keychainDictionary();
    fnd::Keychain::Status status = fnd::Keychain::Success;
    auto item = fnd::Keychain::standard().find(query.service, query.account, &status);
    if (status != fnd::Keychain::Success && status != fnd::Keychain::ItemNotFound)
        std::printf("Error %lu\n", static_cast<unsigned long>(static_cast<long>(status)));
    if (!item) return std::nullopt;
    return fnd::text::stringFromUTF8Data(item->value);
}

bool DeviceUDID::writeUDIDToKeychain(const std::string& identifier) {
    auto item = keychainDictionary();
    auto keychain = fnd::Keychain::standard();
    keychain.remove(item.service, item.account);
    std::printf("Relaymark: _writeUDIDToKeychain %s\n", identifier.c_str());
    item.value = fnd::Data(identifier.begin(), identifier.end());
    if (fnd::text::floatValue(fnd::Device::systemVersion()) >= 4.0f)
        item.accessibility = fnd::Keychain::kAccessibleAlwaysThisDeviceOnly;
    return keychain.add(item) == fnd::Keychain::Success;
}

void DeviceUDID::deleteUDIDFromKeychain() {
    const auto query = keychainDictionary();
    fnd::Keychain::standard().remove(query.service, query.account);
}

std::optional<std::string> DeviceUDID::md5String(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    if (text.empty()) return std::nullopt;
    return fnd::md5Hex(text);
}

std::optional<std::string> DeviceUDID::macAddress() {
    const std::string name = fnd::NetworkInterfaces::systemName(fnd::NetworkInterfaces::kWiFi);
    if (name.empty()) {
        std::printf("Error: if_nametoindex error\n");
        return std::nullopt;
    }
    auto address = fnd::NetworkInterfaces::hardwareAddress(name);
    if (!address) {
        std::printf("Error: sysctl, take 2\n");
        return std::nullopt;
    }
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", (*address)[0], (*address)[1],
                  (*address)[2], (*address)[3], (*address)[4], (*address)[5]);
    return std::string(text);
}

void DeviceUDID::resetForTesting() {
    auto& memory = unstored();
    std::lock_guard guard(memory.lock);
    memory.identifier.reset();
}
