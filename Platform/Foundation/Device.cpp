#include "Platform/Foundation/Device.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <unistd.h>

namespace fnd {

namespace {

std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return {};
    return name;
}

std::mutex& lock() {
    static std::mutex mutex;
    return mutex;
}

DeviceConfiguration& stored() {
    static DeviceConfiguration configuration = DeviceConfiguration::forIdiom(InterfaceIdiom::Phone);
    return configuration;
}

template <typename T> T read(T DeviceConfiguration::*field) {
    std::lock_guard guard(lock());
    return stored().*field;
}

} // namespace

DeviceConfiguration DeviceConfiguration::forIdiom(InterfaceIdiom idiom) {
    DeviceConfiguration device;
    device.idiom = idiom;
    const bool pad = idiom == InterfaceIdiom::Pad;
    device.model = pad ? "iPad" : "iPhone";
    // A retina phone of the 480-point height and a retina tablet, both at scale 2.
    device.machine = pad ? "iPad3,4" : "iPhone4,1";
    device.screenSize = pad ? Size{768, 1024} : Size{320, 480};
    std::string host = hostName();
    device.name = host.empty() ? device.model : host;
    return device;
}

DeviceConfiguration Device::current() {
    std::lock_guard guard(lock());
    return stored();
}

InterfaceIdiom Device::idiom() {
    return read(&DeviceConfiguration::idiom);
}
std::string Device::model() {
    return read(&DeviceConfiguration::model);
}
std::string Device::name() {
    return read(&DeviceConfiguration::name);
}
std::string Device::systemVersion() {
    return read(&DeviceConfiguration::systemVersion);
}
std::string Device::machine() {
    return read(&DeviceConfiguration::machine);
}
Size Device::screenSize() {
    return read(&DeviceConfiguration::screenSize);
}
double Device::screenScale() {
    return read(&DeviceConfiguration::screenScale);
}
bool Device::multitaskingSupported() {
    return read(&DeviceConfiguration::multitaskingSupported);
}

void Device::configure(DeviceConfiguration configuration) {
    std::lock_guard guard(lock());
    stored() = std::move(configuration);
}

std::optional<InterfaceIdiom> Device::idiomNamed(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower == "iphone") return InterfaceIdiom::Phone;
    if (lower == "ipad") return InterfaceIdiom::Pad;
    return std::nullopt;
}

void Device::resetForTesting() {
    configure(DeviceConfiguration::forIdiom(InterfaceIdiom::Phone));
}

} // namespace fnd
