#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>
#include <filesystem>

HXThemeManager& HXThemeManager::defaultManager() {
    // A function-local static is made once even when first asked from several threads.
    static HXThemeManager manager;
    return manager;
}

void HXThemeManager::resetForTesting() {
    defaultManager().currentTheme_.reset();
}

std::optional<std::vector<std::shared_ptr<HXThemeBundle>>>
HXThemeManager::themesForType(const std::string& type, const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    if (ec) return std::nullopt;
    // Name order first, so themes of equal order come out the same on every file system.
    std::sort(names.begin(), names.end());

    const std::string suffix = "." + type + ".theme.bundle";
    std::vector<std::shared_ptr<HXThemeBundle>> themes;
    for (const auto& entry : names) {
        if (!fnd::text::hasSuffix(entry, suffix)) continue;
        std::string name = HXTheme::removingTag(entry, suffix);
        themes.push_back(std::make_shared<HXThemeBundle>(name, type, folder));
    }
    std::stable_sort(themes.begin(), themes.end(), [](const auto& a, const auto& b) {
        return a->sortByOrder(*b) == fnd::text::Ordering::Ascending;
    });
    return themes;
}

std::optional<std::vector<std::shared_ptr<HXThemeBundle>>>
HXThemeManager::themesForType(const std::string& type) {
    return themesForType(type, fnd::Bundle::mainBundle()->bundlePath());
}

bool HXThemeManager::loadThemeForIdentifier(const std::string& identifier, const std::string& type) {
    auto themes = themesForType(type);
    if (!themes) return false;
    for (const auto& theme : *themes) {
        if (theme->identifier() != identifier) continue;
        loadTheme(theme);
        return true;
    }
    return false;
}

void HXThemeManager::loadTheme(std::shared_ptr<HXTheme> theme) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.post(kHXThemeWillChangeNotification);
    currentTheme_ = std::move(theme);
    if (currentTheme_) currentTheme_->apply();
    center.post(kHXThemeDidChangeNotification);
}
