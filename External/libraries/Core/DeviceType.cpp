#include "External/libraries/Core/DeviceType.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/NetworkInterfaces.h"
#include "Platform/Foundation/Text.h"

#include <cstdlib>

namespace {

bool platformIsOneOf(std::initializer_list<std::string_view> names) {
    const std::string platform = DeviceType::platform();
    for (auto name : names)
        if (platform == name) return true;
    return false;
}

bool platformContains(std::string_view part) {
    return DeviceType::platform().find(part) != std::string::npos;
}
bool platformStartsWith(std::string_view prefix) {
    return DeviceType::platform().starts_with(prefix);
}
bool versionAtLeast(std::string_view threshold) {
    return DeviceType::compareVersions(fnd::Device::systemVersion(), threshold) >= 0;
}

} // namespace

bool DeviceType::isiPadUI() {
    return fnd::Device::idiom() == fnd::InterfaceIdiom::Pad;
}

std::string DeviceType::platform() {
    return fnd::Device::machine();
}

bool DeviceType::isSlowDevice() {
    return platformIsOneOf({"iPhone1,1", "iPhone1,2", "iPod1,1", "iPod2,1"});
}
bool DeviceType::is3GS() {
    return platformIsOneOf({"iPhone2,1"});
}
bool DeviceType::isIPOD3G() {
    return platformIsOneOf({"iPod3,1"});
}
bool DeviceType::isSimulator() {
    return platformIsOneOf({"i386", "x86_64"});
}
bool DeviceType::isIPOD() {
    return platformContains("iPod");
}
bool DeviceType::isIPhone() {
    return platformContains("iPhone");
}
bool DeviceType::isiPadDevice() {
    return platformContains("iPad");
}
bool DeviceType::isiPad1stGen() {
    return platformStartsWith("iPad1,");
}
bool DeviceType::isiPad2ndGen() {
    return platformStartsWith("iPad2,");
}
bool DeviceType::isiPhone4() {
    return platformStartsWith("iPhone3,");
}

bool DeviceType::isRetinaDevice() {
    return fnd::Device::screenScale() > 1;
}
bool DeviceType::isLowResDevice() {
    return !isRetinaDevice() && !isiPadUI();
}
bool DeviceType::isiPadRetina() {
    return isRetinaDevice() && isiPadUI();
}
bool DeviceType::isTalliPhone() {
    return !isiPadUI() && fnd::Device::screenSize().height > 480;
}

bool DeviceType::is32() {
    return fnd::Device::systemVersion().starts_with("3.2");
}
bool DeviceType::is32OrHigher() {
    return versionAtLeast("3.2");
}
bool DeviceType::is4OrHigher() {
    return versionAtLeast("4.0");
}
bool DeviceType::is42OrHigher() {
    return versionAtLeast("4.2");
}
bool DeviceType::is5OrHigher() {
    return versionAtLeast("5.0");
}
bool DeviceType::is6OrHigher() {
    return versionAtLeast("6.0");
}
bool DeviceType::is7OrHigher() {
    return versionAtLeast("7.0");
}

bool DeviceType::doNotBackUpAttributeSupported() {
    const std::string version = fnd::Device::systemVersion();
    if (version == "5.0.0") return false;
    return fnd::text::intValue(version) > 4;
}

// The interface layer's appearance proxies exist from system 5.0 on, as on the platform.
bool DeviceType::supportsThemes() {
    return is5OrHigher();
}
bool DeviceType::canMultiTask() {
    return fnd::Device::multitaskingSupported();
}
// The list of screens exists from system 3.2 on.
bool DeviceType::externalDisplaySupported() {
    return is32OrHigher();
}

std::string DeviceType::ipAddress() {
    const std::string name = fnd::NetworkInterfaces::systemName(fnd::NetworkInterfaces::kWiFi);
    auto addresses = fnd::NetworkInterfaces::ipv4Addresses();
    std::string found = "Unknown";
    if (!addresses || name.empty()) return found;
    for (const auto& entry : *addresses)
        if (entry.name == name) found = entry.address;
    return found;
}

const fnd::Value* DeviceType::deviceSpecificObjectForKey(std::string_view key,
                                                         const fnd::Dictionary& dictionary) {
    auto lookup = [&](std::string_view name) -> const fnd::Value* {
        auto it = dictionary.find(name);
        return it == dictionary.end() ? nullptr : &it->second;
    };
    const std::string platform = DeviceType::platform();
    const auto comma = platform.find(',');
    if (comma == std::string::npos) return lookup(key);
    const std::string model = platform.substr(0, comma);                  // "iPhone5"
    const std::string family = platform.substr(0, comma ? comma - 1 : 0); // "iPhone"
    for (const std::string& suffix : {platform, model, family})
        if (const fnd::Value* value = lookup(std::string(key) + "~" + suffix)) return value;
    return lookup(key);
}

std::string DeviceType::plainDictionaryKeyName(std::string_view key) {
    return std::string(key.substr(0, key.find('~')));
}

fnd::Dictionary
DeviceType::dictionaryWithDeviceSpecificKeysFromDictionary(const fnd::Dictionary& dictionary) {
    fnd::Dictionary resolved;
    for (const auto& [key, unused] : dictionary) {
        std::string plain = plainDictionaryKeyName(key);
        if (resolved.count(plain)) continue;
        if (const fnd::Value* value = deviceSpecificObjectForKey(plain, dictionary))
            resolved.emplace(plain, *value);
    }
    return resolved;
}

int DeviceType::compareVersions(std::string_view a, std::string_view b) {
    auto nextComponent = [](std::string_view& text) -> long {
        if (text.empty()) return 0;
        auto dot = text.find('.');
        long value = std::strtol(std::string(text.substr(0, dot)).c_str(), nullptr, 10);
        text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
        return value;
    };
    while (!a.empty() || !b.empty()) {
        long left = nextComponent(a), right = nextComponent(b);
        if (left != right) return left < right ? -1 : 1;
    }
    return 0;
}
