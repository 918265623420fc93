#pragma once
// A theme: named constants filled by the theme's files (HXThemeFormatPlist) and typed lookups that
// turn a constant's tagged text into a colour, an image, a size, insets, a rectangle or a number.
// Screens read the current theme (HXThemeManager) when they build their views.
//
// A constant that a typed lookup needs but the theme lacks is a fault of the theme: sizes,
// rectangles, insets, floats, integers and booleans assert naming the constant; colours answer
// none; images answer none for a missing constant and assert for a missing file. A constant that
// is present but does not parse gives the parser's zero value.
//
// HXThemeBundle overrides where images come from and what apply() loads. Main thread only.

#include "External/libraries/HXUI/HXTheme/HXThemeValue.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/TextAttributes.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {
class Label;
class NavigationBar;
class TextField;
class Toolbar;
} // namespace ui

class HXTheme : public std::enable_shared_from_this<HXTheme> {
public:
    using Ptr = std::shared_ptr<HXTheme>;

    HXTheme();
    virtual ~HXTheme();

    // Loads the theme's files; the base theme has none.
    virtual void apply() {}
    // The application's own image of that name; bundles serve theirs.
    virtual gfx::Image::Ptr imageNamed(const std::string& name);
    // An animated image of the frames "<base>1", "<base>2", ... of the application's resources.
    virtual gfx::Image::Ptr animatedImageNamed(const std::string& name, double duration);

    // The constant as stored, or null.
    const HXThemeValue* constant(std::string_view name) const;
    bool hasConstant(std::string_view name) const { return constant(name) != nullptr; }

    // "#RRGGBB": opaque; none when the constant is missing or holds no hexadecimal digits.
    std::optional<gfx::Color> colorForConstant(std::string_view name) const;
    // "(UIImage)name", or an image object stored by the theme file (a fresh copy each time).
    gfx::Image::Ptr imageForConstant(std::string_view name);
    fnd::EdgeInsets insetsForConstant(std::string_view name) const; // "(UIEdgeInsets){t, l, b, r}"
    fnd::Size sizeForConstant(std::string_view name) const;         // "(CGSize){w, h}"
    fnd::Rect rectForConstant(std::string_view name) const;         // "(CGRect){{x, y}, {w, h}}"
    float floatForConstant(std::string_view name) const;            // "(float)n"
    int intForConstant(std::string_view name) const;                // "(int)n"
    bool boolForConstant(std::string_view name) const;              // "(BOOL)YES"

    // Copies a text-attribute dictionary onto a label: "textColor", "highlightedTextColor", "font",
    // "textAlignment", "lineBreakMode", "backgroundColor", "numberOfLines", "shadowColor" and
    // "shadowOffset"; other keys are ignored.
    static void applyTextAttributes(const HXTextAttributes& attributes, ui::Label& label);
    // The same onto a text field, which takes only "textColor", "font", "textAlignment" and
    // "backgroundColor".
    static void applyTextAttributes(const HXTextAttributes& attributes, ui::TextField& field);
    // The dictionary as the text attributes bars take for their titles: the platform's keys
    // ("UITextAttributeFont", "UITextAttributeTextColor", "UITextAttributeTextShadowColor",
    // "UITextAttributeTextShadowOffset") or the label's ("font", "textColor", "shadowColor",
    // "shadowOffset"); other keys are ignored.
    static ui::TextAttributes barTextAttributes(const HXTextAttributes& attributes);

    // Bar styling from constants: the style (YES black, NO default) and translucency constants,
    // by default "UINavigationBarBarStyle" / "UINavigationBarTranslucent" and "UIToolbarBarStyle" /
    // "UIToolbarTranslucent". A constant the theme lacks leaves the bar's setting as it is.
    void applyStyleToNavigationBar(ui::NavigationBar& bar, const std::optional<std::string>& barStyleName,
                                   const std::optional<std::string>& translucentName) const;
    void applyStyleToNavigationBar(ui::NavigationBar& bar) const { applyStyleToNavigationBar(bar, {}, {}); }
    void applyStyleToToolbar(ui::Toolbar& toolbar, const std::optional<std::string>& barStyleName,
                             const std::optional<std::string>& translucentName) const;
    void applyStyleToToolbar(ui::Toolbar& toolbar) const { applyStyleToToolbar(toolbar, {}, {}); }

    // By orderIndex: Descending when the other's is smaller, Ascending when ours is.
    fnd::text::Ordering sortByOrder(const HXTheme& other) const;

    const std::shared_ptr<HXThemeConstants>& constants() const { return constants_; }
    void setConstants(std::shared_ptr<HXThemeConstants> constants);
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const gfx::Image::Ptr& previewImage() const { return previewImage_; }
    void setPreviewImage(gfx::Image::Ptr image) { previewImage_ = std::move(image); }
    int orderIndex() const { return orderIndex_; }
    void setOrderIndex(int index) { orderIndex_ = index; }

    // The text with every occurrence of `tag` removed.
    static std::string removingTag(std::string_view text, std::string_view tag);

private:
    // The constant's text without the tag; asserts "<kind> <name> cannot be found" when missing.
    std::optional<std::string> taggedText(std::string_view name, std::string_view tag,
                                          const char* kind) const;

    std::shared_ptr<HXThemeConstants> constants_ = std::make_shared<HXThemeConstants>();
    std::string identifier_;
    std::string title_;
    gfx::Image::Ptr previewImage_;
    int orderIndex_ = 0;
};
