#include "support/ScopedSandbox.h"

#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/UbiquitousKeyValueStore.h"
#include "Platform/Foundation/UserDefaults.h"

namespace testsupport {

ScopedSandbox::ScopedSandbox()
    : previousRoot_(fnd::Sandbox::root()), previousICloud_(fnd::Sandbox::icloudRoot()) {
    fnd::Sandbox::configure(dir_.file("home"), dir_.file("iCloud"));
    fnd::UserDefaults::resetForTesting();
    fnd::UbiquitousKeyValueStore::resetForTesting();
}

ScopedSandbox::~ScopedSandbox() {
    fnd::UserDefaults::resetForTesting();
    fnd::UbiquitousKeyValueStore::resetForTesting();
    fnd::Sandbox::configure(previousRoot_, previousICloud_);
}

} // namespace testsupport
