#pragma once
// A small class-level face over themes. The system asks it only whether themes are possible
// (isSupported: the view classes answer appearance proxies); the rest keeps a current instance of
// a Theme subclass whose themeValues() supplies named values.
//
// Main thread only.

#include "External/libraries/HXUI/HXTheme/HXThemeValue.h"
#include "Platform/Foundation/ClassRegistry.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kThemeWillChangeNotification = "kThemeWillChangeNotification";
inline constexpr const char* kThemeChangedNotification = "kThemeChangedNotification";

class Theme : public fnd::Object {
    FND_OBJECT()
public:
    static bool isSupported();
    // The current instance; none at start.
    static std::shared_ptr<Theme> current();
    static bool isDefault() { return current() == nullptr; }
    // Announces the change, drops the current instance and makes one of the class (a Theme
    // subclass registered with a factory; none otherwise), then announces it is done.
    static void setCurrent(const fnd::ClassInfo& cls);
    // Loads the "aluminium" theme of type "ui" as the current theme.
    static void setThemeFromSettings();
    static void resetForTesting();

    // The named values; a subclass supplies them (the base asserts "Implement me").
    virtual HXThemeConstants themeValues() const;
    std::string nameForInstance(std::string_view key) const;
    std::optional<gfx::Color> colorForInstance(std::string_view key) const;
    int valueForInstance(std::string_view key) const;
    bool boolForInstance(std::string_view key) const;
    fnd::Rect rectForInstance(std::string_view key) const; // the zero rectangle when absent
    gfx::Image::Ptr imageForInstance(std::string_view key) const;

    // The same on the current instance (zero, none or empty without one).
    static std::string string(std::string_view key);
    static int integer(std::string_view key);
    static std::optional<gfx::Color> color(std::string_view key);
    static bool boolVal(std::string_view key);
    static gfx::Image::Ptr image(std::string_view key);
    static fnd::Rect rect(std::string_view key);

    virtual void applyTheme() {}
    virtual void themeOverrides() {}
    virtual bool showFolderBadge() const { return false; }
};
