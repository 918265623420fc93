#include "Platform/Foundation/Locale.h"

#include <mutex>

namespace fnd {

namespace {

std::mutex& localeLock() {
    static std::mutex m;
    return m;
}

std::string& currentIdentifier() {
    static std::string id = "en_US";
    return id;
}

} // namespace

Locale Locale::current() {
    std::lock_guard guard(localeLock());
    return Locale(currentIdentifier());
}

void Locale::setCurrentIdentifier(std::string identifier) {
    std::lock_guard guard(localeLock());
    currentIdentifier() = std::move(identifier);
}

} // namespace fnd
