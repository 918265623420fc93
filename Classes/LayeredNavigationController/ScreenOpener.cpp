#include "Classes/LayeredNavigationController/ScreenOpener.h"

namespace {

std::shared_ptr<ScreenOpener>& installed() {
    static std::shared_ptr<ScreenOpener> opener; // main thread only
    return opener;
}

} // namespace

std::shared_ptr<ScreenOpener> ScreenOpener::shared() {
    return installed();
}

void ScreenOpener::setShared(std::shared_ptr<ScreenOpener> opener) {
    installed() = std::move(opener);
}
