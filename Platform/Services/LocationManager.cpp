#include "Platform/Services/LocationManager.h"

#include "Platform/Foundation/DispatchQueue.h"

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

LocationManager::~LocationManager() { *alive_ = nullptr; }

void LocationManager::startUpdatingLocation() {
    updating_ = true;
    if (delegate_.expired()) return;
    const auto fix = location();
    const bool denied = authorizationStatus() != AuthorizationStatus::Authorized;
    if (!denied && !fix) return; // waits for a fix that a test may never give
    std::weak_ptr<LocationManager*> alive = alive_;
    fnd::DispatchQueue::main()->async([alive, delegate = delegate_, denied, fix] {
        auto self = alive.lock();
        auto listener = delegate.lock();
        if (!self || !*self || !listener || !(*self)->updating_) return;
        if (denied) listener->locationManagerDidFailWithError(**self, kErrorDenied);
        else listener->locationManagerDidUpdateToLocation(**self, *fix);
    });
}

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
