#include "External/libraries/Core/Diagnostic/DiagnosticSystem.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/Sandbox.h"

#include <mutex>

FND_DEFINE_CLASS(DiagnosticSystem, "DiagnosticSystem", fnd::Object, c) {
    c.factory();
}

namespace {

std::mutex screenCountLock;
std::function<int()> screenCountSource;

int attachedScreens() {
    std::lock_guard guard(screenCountLock);
    return screenCountSource ? screenCountSource() : 1;
}

// Figures larger than a signed 64-bit number cannot be carried by the list; none then.
std::optional<std::int64_t> asSigned(std::uint64_t bytes) {
    if (bytes > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(bytes);
}

} // namespace

void DiagnosticSystem::setScreenCountSource(std::function<int()> source) {
    std::lock_guard guard(screenCountLock);
    screenCountSource = std::move(source);
}

std::optional<std::int64_t> DiagnosticSystem::totalDiskSpace() const {
    auto volume = fnd::FileManager::attributesOfFileSystem(fnd::Sandbox::root());
    if (!volume) return std::nullopt;
    return asSigned(volume->totalBytes);
}

std::optional<std::int64_t> DiagnosticSystem::freeDiskSpace() const {
    auto volume = fnd::FileManager::attributesOfFileSystem(fnd::Sandbox::root());
    if (!volume) return std::nullopt;
    return asSigned(volume->freeBytes);
}

fnd::Value DiagnosticSystem::data() {
    fnd::Dictionary entries;
    entries["model"] = fnd::Device::model();
    entries["platform"] = DeviceType::platform();
    entries["version"] = fnd::Device::systemVersion();
    entries["locale"] = fnd::Locale::current().identifier();
    entries["screen"] = std::to_string(attachedScreens());
    if (auto total = totalDiskSpace()) entries["totalDiskSpace"] = *total;
    if (auto free = freeDiskSpace()) entries["freeDiskSpace"] = *free;
    return entries;
}
