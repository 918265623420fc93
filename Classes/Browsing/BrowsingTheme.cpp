#include "Classes/Browsing/BrowsingTheme.h"

#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"

#include <string>

namespace browsing {

gfx::Image::Ptr themeImageNamed(std::string_view name) {
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    return theme ? theme->imageNamed(std::string(name)) : nullptr;
}

gfx::Image::Ptr themeImageForConstant(std::string_view name) {
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    return theme ? theme->imageForConstant(name) : nullptr;
}

fnd::Size themeSizeForConstant(std::string_view name) {
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    return theme ? theme->sizeForConstant(name) : fnd::Size{};
}

float themeFloatForConstant(std::string_view name) {
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    return theme ? theme->floatForConstant(name) : 0.0f;
}

} // namespace browsing
