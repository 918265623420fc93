#include "Platform/Foundation/IdleTimer.h"

#include <atomic>

namespace fnd {

namespace {
std::atomic<bool> disabled{false};
}

bool IdleTimer::isDisabled() {
    return disabled.load();
}
void IdleTimer::setDisabled(bool value) {
    disabled.store(value);
}

} // namespace fnd
