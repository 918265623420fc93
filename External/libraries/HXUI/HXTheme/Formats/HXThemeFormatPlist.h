#pragma once
// Reads one theme property list: its "constants" section goes into the theme's shared constants,
// its "appearance" section becomes setter messages on the appearance proxies (HXAppearance).
//
// Appearance keys are "Container ... Class" (containers outermost first, at most four); the
// property dictionary of an entry names setters by property ("titleColor" → "setTitleColor:"),
// with labels added for control states, bar metrics, toolbar positions and bar button item
// styles ("setBackgroundImage:forState:barMetrics:"). The styled class must answer the setter
// (fnd::ClassRegistry): a setter it lacks is a fault of the theme file and asserts, as do more
// than four containers. Unknown classes, comment keys ("#...") and unknown typed dictionaries are
// skipped; a missing or unreadable file loads nothing.
//
// One reader per file, made, loaded and dropped within a theme's apply. Main thread only.

#include "External/libraries/HXUI/HXTheme/HXThemeValue.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class HXTheme;

class HXThemeFormatPlist {
public:
    // Labels appended to a setter's name, each with the integer it passes ("forState:", 1).
    using Labels = std::vector<std::pair<std::string, int>>;
    // Container classes, innermost first.
    using Containers = std::vector<const fnd::ClassInfo*>;

    HXThemeFormatPlist(std::string path, std::shared_ptr<HXThemeConstants> globals, HXTheme& theme);

    // Reads the file and applies its constants, then its appearance entries.
    void load();

    void parseConstants(const fnd::Dictionary& section, HXThemeConstants& into);
    void parseAppearance(const fnd::Dictionary& section);

    // A typed dictionary ("UIFont", "UIColor", "UIImage", "UITextAttributes"); none for other kinds.
    std::optional<HXThemeValue> parseDictionaryValue(const fnd::Dictionary& dictionary);
    std::optional<HXThemeValue> parseUIFont(const fnd::Dictionary& fields);
    std::optional<HXThemeValue> parseUIColor(const fnd::Dictionary& fields);
    std::optional<HXThemeValue> parseUIImage(const fnd::Dictionary& fields);
    HXTextAttributesPtr parseUITextAttributes(const fnd::Dictionary& fields);
    // "#RRGGBB" (every "#" removed) or "clearColor"; none without hexadecimal digits.
    static std::optional<gfx::Color> parseColorString(std::string_view text);

    void applyUIButtonAppearanceProperties(const fnd::Dictionary& properties, const fnd::ClassInfo& cls,
                                           const Containers& containedIn);
    void applyUIToolbarAppearanceProperties(const fnd::Dictionary& properties, const fnd::ClassInfo& cls,
                                            const Containers& containedIn);
    void applyUIBarButtonAppearanceProperties(const fnd::Dictionary& properties, const fnd::ClassInfo& cls,
                                              const Containers& containedIn);
    void applyUINavigationBarAppearanceProperties(const fnd::Dictionary& properties,
                                                  const fnd::ClassInfo& cls, const Containers& containedIn);
    // Every property of the dictionary with the same labels; keys beginning with "#" are skipped
    // when `skipComments`.
    void applyAppearanceProperties(const fnd::Dictionary& properties, const fnd::ClassInfo& cls,
                                   const Containers& containedIn, const Labels& labels, bool skipComments);
    void applyAppearanceProperty(const std::string& name, const fnd::Value& value, const fnd::ClassInfo& cls,
                                 const Containers& containedIn, const Labels& labels);

    // "set" + the name with its first letter upper-cased + ":" + the labels in order.
    static std::string selectorNameFromString(std::string_view name, const Labels& labels);
    // The first argument of a setter from a tagged text; empty (passed as zero or none) when the
    // text gives nothing.
    std::any applyInvocationArgumentForString(std::string_view text);

    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }
    const std::shared_ptr<HXThemeConstants>& constants() const { return constants_; }
    void setConstants(std::shared_ptr<HXThemeConstants> constants) { constants_ = std::move(constants); }
    HXTheme& theme() const { return *theme_; }
    void setTheme(HXTheme& theme) { theme_ = &theme; }

private:
    std::any argumentForString(std::string_view text, int depth);
    std::optional<HXThemeValue> textAttributeValue(const std::string& key, const fnd::Value& value,
                                                   int depth);

    std::string path_;
    std::shared_ptr<HXThemeConstants> constants_;
    HXTheme* theme_ = nullptr;
};
