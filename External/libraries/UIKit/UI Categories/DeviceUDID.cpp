#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Log.h"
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
    // Looked up and made under one lock: two first asks at once would otherwise each make an
    // identifier, and the second stored would replace the one the first had already handed out.
    auto& memory = unstored();
    std::lock_guard guard(memory.lock);
    if (auto stored = readUDIDFromKeychain(); stored && !stored->empty()) return stored;
    if (memory.identifier) return memory.identifier;
    auto identifier = findBestUniqueGlobalDeviceIdentifier();
    if (!identifier) return std::nullopt;
    if (!writeUDIDToKeychain(*identifier)) {
        FND_LOG_WARNING("DeviceUDID", "the keychain did not store the device identifier; keeping it for this run");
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
    FND_LOG_DEBUG("DeviceUDID", "cfuuidIdentifier");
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
        FND_LOG_ERROR("DeviceUDID", "Error %lu", static_cast<unsigned long>(static_cast<long>(status)));
    if (!item) return std::nullopt;
    return fnd::text::stringFromUTF8Data(item->value);
}

bool DeviceUDID::writeUDIDToKeychain(const std::string& identifier) {
    auto item = keychainDictionary();
    auto keychain = fnd::Keychain::standard();
    keychain.remove(item.service, item.account);
    FND_LOG_DEBUG("DeviceUDID", "writeUDIDToKeychain %s", identifier.c_str());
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
        FND_LOG_ERROR("DeviceUDID", "if_nametoindex error");
        return std::nullopt;
    }
    auto address = fnd::NetworkInterfaces::hardwareAddress(name);
    if (!address) {
        FND_LOG_ERROR("DeviceUDID", "no hardware address");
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
