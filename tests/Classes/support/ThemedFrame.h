#pragma once
// One device frame with its screenshot theme: the light theme on the iPad, the dark one on the
// iPhone, theming on. Interface state and theme caches start afresh.

#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Foundation/Device.h"
#include "support/UIKitFixture.h"

namespace testsupport {

// False when the theme could not be loaded.
[[nodiscard]] inline bool useThemedFrame(fnd::InterfaceIdiom idiom) {
    resetInterface();
    HXThemeManager::resetForTesting();
    HXAppearance::resetForTesting();
    fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
    const bool loaded = HXThemeManager::defaultManager().loadThemeForIdentifier(
        idiom == fnd::InterfaceIdiom::Pad ? "aluminium" : "default-iphone", "ui");
    HXAppearance::setIsEnabled(true);
    return loaded;
}

} // namespace testsupport
