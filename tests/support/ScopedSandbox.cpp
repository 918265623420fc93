#include "support/ScopedSandbox.h"

#include "Platform/Foundation/Sandbox.h"

namespace testsupport {

ScopedSandbox::ScopedSandbox()
    : previousRoot_(fnd::Sandbox::root()), previousICloud_(fnd::Sandbox::icloudRoot()) {
    fnd::Sandbox::configure(dir_.file("home"), dir_.file("iCloud"));
}

ScopedSandbox::~ScopedSandbox() {
    fnd::Sandbox::configure(previousRoot_, previousICloud_);
}

} // namespace testsupport
