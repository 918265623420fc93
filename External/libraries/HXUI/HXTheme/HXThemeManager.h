#pragma once
// The holder of the current theme: lists the installed theme bundles of a type in their order,
// loads one by identifier, and announces each change before and after applying the theme.
//
// One instance per process (defaultManager); main thread only.

#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Posted (object none) before and after a theme is applied; the application frame rebuilds its
// interface on them.
inline constexpr const char* kHXThemeWillChangeNotification = "kHXThemeWillChangeNotification";
inline constexpr const char* kHXThemeDidChangeNotification = "kHXThemeDidChangeNotification";

class HXThemeManager {
public:
    static HXThemeManager& defaultManager();
    // Drops the current theme.
    static void resetForTesting();

    // The bundles "<name>.<type>.theme.bundle" in the folder, by ascending order (name order among
    // equals); none when the folder cannot be listed.
    std::optional<std::vector<std::shared_ptr<HXThemeBundle>>> themesForType(const std::string& type,
                                                                             const std::string& folder);
    // The same in the application bundle's folder.
    std::optional<std::vector<std::shared_ptr<HXThemeBundle>>> themesForType(const std::string& type);

    // Loads the first installed theme of the type with that identifier; false (and nothing posted
    // or changed) when there is none.
    bool loadThemeForIdentifier(const std::string& identifier, const std::string& type);
    // Posts the will-change notice, makes the theme current, applies it, posts the did-change notice.
    void loadTheme(std::shared_ptr<HXTheme> theme);

    const std::shared_ptr<HXTheme>& currentTheme() const { return currentTheme_; }
    // The colour of a chosen row's check mark: the current theme's accent text colour, the shade
    // made for the theme's family; none (the platform's own) without a theme.
    std::optional<gfx::Color> checkmarkColor() const {
        return currentTheme_ ? currentTheme_->colorForConstant("AccentTextColor") : std::nullopt;
    }
    void setCurrentTheme(std::shared_ptr<HXTheme> theme) { currentTheme_ = std::move(theme); }

private:
    HXThemeManager() = default;

    std::shared_ptr<HXTheme> currentTheme_;
};
