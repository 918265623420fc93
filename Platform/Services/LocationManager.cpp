#include "Platform/Services/LocationManager.h"

#include <mutex>

namespace svc {

namespace {

struct State {
    std::mutex mutex;
    bool authorized = false;
    std::optional<LocationCoordinate> fix;
};

State& state() {
    static State s;
    return s;
}

} // namespace

LocationManager::AuthorizationStatus LocationManager::authorizationStatus() {
    std::lock_guard lock(state().mutex);
    return state().authorized ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
}

void LocationManager::startUpdatingLocation() { updating_ = true; }

void LocationManager::stopUpdatingLocation() { updating_ = false; }

std::optional<LocationCoordinate> LocationManager::location() const {
    std::lock_guard lock(state().mutex);
    if (!state().authorized) return std::nullopt;
    return state().fix;
}

void LocationManager::authorizeForTesting(std::optional<LocationCoordinate> fix) {
    std::lock_guard lock(state().mutex);
    state().authorized = true;
    state().fix = fix;
}

void LocationManager::resetForTesting() {
    std::lock_guard lock(state().mutex);
    state().authorized = false;
    state().fix.reset();
}

} // namespace svc
