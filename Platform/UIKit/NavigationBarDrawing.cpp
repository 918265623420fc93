#include "Platform/UIKit/NavigationBarDrawing.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Text.h"

namespace ui {

namespace {

NavigationBarDrawing::Hook& hook() {
    static NavigationBarDrawing::Hook h;
    return h;
}

} // namespace

void NavigationBarDrawing::setHook(Hook h) { hook() = std::move(h); }

const NavigationBarDrawing::Hook* NavigationBarDrawing::activeHook() {
    if (!hook()) return nullptr;
    const bool before5 =
        fnd::text::compare(fnd::Device::systemVersion(), "5.0", fnd::text::NumericSearch) == fnd::text::Ordering::Ascending;
    return before5 ? &hook() : nullptr;
}

} // namespace ui
