#pragma once
// A service registry of one test's own: NetService publishes into (and browsers watch) a fresh
// folder, with a fresh main run loop; both are put back when the test ends. Header-only.

#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/RunLoop.h"
#include "support/TempDir.h"

#include <cstdlib>

namespace testsupport {

class ScopedServiceRegistry {
public:
    ScopedServiceRegistry() {
        fnd::RunLoop::resetForTesting();
        fnd::environment::set("TAMBLOR_SERVICE_REGISTRY", dir_.path().string());
    }
    ~ScopedServiceRegistry() {
        fnd::environment::unset("TAMBLOR_SERVICE_REGISTRY");
        fnd::RunLoop::resetForTesting();
    }
    ScopedServiceRegistry(const ScopedServiceRegistry&) = delete;
    ScopedServiceRegistry& operator=(const ScopedServiceRegistry&) = delete;

private:
    TempDir dir_;
};

} // namespace testsupport
