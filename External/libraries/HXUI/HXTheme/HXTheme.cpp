#include "External/libraries/HXUI/HXTheme/HXTheme.h"

#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/GeometryText.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/TextField.h"
#include "Platform/UIKit/Toolbar.h"

HXTheme::HXTheme() = default;
HXTheme::~HXTheme() = default;

gfx::Image::Ptr HXTheme::imageNamed(const std::string& name) {
    return gfx::Image::named(name);
}

gfx::Image::Ptr HXTheme::animatedImageNamed(const std::string& name, double duration) {
    std::string base = fnd::text::stringByDeletingPathExtension(name);
    std::string type = fnd::text::pathExtension(name);
    if (type.empty()) type = "png";
    std::vector<gfx::Image::Ptr> frames;
    for (int i = 1;; ++i) {
        auto frame = gfx::Image::named(fnd::format("%@%i.%@", base, i, type));
        if (!frame) break;
        frames.push_back(std::move(frame));
    }
    return gfx::Image::animated(std::move(frames), duration);
}

void HXTheme::setConstants(std::shared_ptr<HXThemeConstants> constants) {
    constants_ = constants ? std::move(constants) : std::make_shared<HXThemeConstants>();
}

const HXThemeValue* HXTheme::constant(std::string_view name) const {
    auto it = constants_->find(name);
    return it == constants_->end() ? nullptr : &it->second;
}

std::string HXTheme::removingTag(std::string_view text, std::string_view tag) {
    std::string out(text);
    if (tag.empty()) return out;
    for (std::size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at))
        out.erase(at, tag.size());
    return out;
}

std::optional<std::string> HXTheme::taggedText(std::string_view name, std::string_view tag,
                                               const char* kind) const {
    const HXThemeValue* value = constant(name);
    FND_ASSERT(value, fnd::format("%@ %@ cannot be found", kind, std::string(name)));
    if (!value) return std::nullopt;
    // An object parsed from a typed dictionary has no text to read: the parser's zero value.
    const std::string* text = std::get_if<std::string>(value);
    if (!text) return std::string();
    return removingTag(*text, tag);
}

std::optional<gfx::Color> HXTheme::colorForConstant(std::string_view name) const {
    const HXThemeValue* value = constant(name);
    if (!value) return std::nullopt;
    if (const auto* color = std::get_if<gfx::Color>(value)) return *color;
    const auto* text = std::get_if<std::string>(value);
    if (!text) return std::nullopt;
    return colorWithHexString(removingTag(*text, "#"));
}

gfx::Image::Ptr HXTheme::imageForConstant(std::string_view name) {
    const HXThemeValue* value = constant(name);
    if (!value) return nullptr;
    gfx::Image::Ptr result;
    if (const auto* image = std::get_if<gfx::Image::Ptr>(value)) {
        // A fresh image each time, so a caller that changes what it got leaves the theme's alone:
        // animations keep their frames and duration, stills their picture (without caps).
        if (*image && !(*image)->images().empty())
            result = gfx::Image::animated((*image)->images(), (*image)->duration());
        else if (*image)
            result = gfx::Image::make((*image)->bitmap(), (*image)->scale(), (*image)->orientation());
    } else if (const auto* text = std::get_if<std::string>(value)) {
        result = imageNamed(removingTag(*text, "(UIImage)"));
    }
    FND_ASSERT(result, fnd::format("Image %@ cannot be found", std::string(name)));
    return result;
}

fnd::EdgeInsets HXTheme::insetsForConstant(std::string_view name) const {
    auto text = taggedText(name, "(UIEdgeInsets)", "Insets");
    return text ? fnd::text::edgeInsetsFromString(*text) : fnd::EdgeInsets{};
}

fnd::Size HXTheme::sizeForConstant(std::string_view name) const {
    auto text = taggedText(name, "(CGSize)", "Size");
    return text ? fnd::text::sizeFromString(*text) : fnd::Size{};
}

fnd::Rect HXTheme::rectForConstant(std::string_view name) const {
    auto text = taggedText(name, "(CGRect)", "Rect");
    return text ? fnd::text::rectFromString(*text) : fnd::Rect{};
}

float HXTheme::floatForConstant(std::string_view name) const {
    auto text = taggedText(name, "(float)", "Float");
    return text ? fnd::text::floatValue(*text) : 0.0f;
}

int HXTheme::intForConstant(std::string_view name) const {
    auto text = taggedText(name, "(int)", "Int");
    return text ? fnd::text::intValue(*text) : 0;
}

bool HXTheme::boolForConstant(std::string_view name) const {
    auto text = taggedText(name, "(BOOL)", "BOOL");
    return text ? fnd::text::boolValue(*text) : false;
}

fnd::text::Ordering HXTheme::sortByOrder(const HXTheme& other) const {
    if (other.orderIndex_ < orderIndex_) return fnd::text::Ordering::Descending;
    if (orderIndex_ < other.orderIndex_) return fnd::text::Ordering::Ascending;
    return fnd::text::Ordering::Same;
}

namespace {

std::optional<gfx::Color> colorOf(const HXThemeValue& value) {
    if (const auto* color = std::get_if<gfx::Color>(&value)) return *color;
    return std::nullopt;
}

int themeIntegerOf(const HXThemeValue& value) {
    if (const auto* i = std::get_if<int>(&value)) return *i;
    if (const auto* s = std::get_if<std::string>(&value)) return fnd::text::intValue(*s);
    return 0;
}

// Left, centre or right; anything else reads as left.
gfx::TextAlignment alignmentOf(const HXThemeValue& value) {
    int alignment = themeIntegerOf(value);
    return static_cast<gfx::TextAlignment>(alignment >= 0 && alignment <= 2 ? alignment : 0);
}

} // namespace

void HXTheme::applyTextAttributes(const HXTextAttributes& attributes, ui::Label& label) {
    for (const auto& [key, value] : attributes.values) {
        if (key == "textColor") {
            if (auto color = colorOf(value)) label.setTextColor(*color);
        } else if (key == "highlightedTextColor") {
            label.setHighlightedTextColor(colorOf(value));
        } else if (key == "font") {
            if (const auto* font = std::get_if<gfx::Font::Ptr>(&value)) label.setFont(*font);
        } else if (key == "textAlignment") {
            label.setTextAlignment(alignmentOf(value));
        } else if (key == "lineBreakMode") {
            int mode = themeIntegerOf(value);
            label.setLineBreakMode(static_cast<gfx::LineBreakMode>(mode >= 0 && mode <= 5 ? mode : 0));
        } else if (key == "backgroundColor") {
            label.setBackgroundColor(colorOf(value));
        } else if (key == "numberOfLines") {
            label.setNumberOfLines(themeIntegerOf(value));
        } else if (key == "shadowColor") {
            label.setShadowColor(colorOf(value));
        } else if (key == "shadowOffset") {
            const auto* size = std::get_if<fnd::Size>(&value);
            label.setShadowOffset(size ? *size : fnd::Size{});
        }
    }
}

void HXTheme::applyTextAttributes(const HXTextAttributes& attributes, ui::TextField& field) {
    for (const auto& [key, value] : attributes.values) {
        if (key == "textColor") {
            if (auto color = colorOf(value)) field.setTextColor(*color);
        } else if (key == "font") {
            if (const auto* font = std::get_if<gfx::Font::Ptr>(&value)) field.setFont(*font);
        } else if (key == "textAlignment") {
            field.setTextAlignment(alignmentOf(value));
        } else if (key == "backgroundColor") {
            field.setBackgroundColor(colorOf(value));
        }
    }
}

ui::TextAttributes HXTheme::barTextAttributes(const HXTextAttributes& attributes) {
    ui::TextAttributes out;
    for (const auto& [key, value] : attributes.values) {
        if (key == "UITextAttributeFont" || key == "font") {
            if (const auto* font = std::get_if<gfx::Font::Ptr>(&value)) out.font = *font;
        } else if (key == "UITextAttributeTextColor" || key == "textColor") {
            out.textColor = colorOf(value);
        } else if (key == "UITextAttributeTextShadowColor" || key == "shadowColor") {
            out.textShadowColor = colorOf(value);
        } else if (key == "UITextAttributeTextShadowOffset" || key == "shadowOffset") {
            if (const auto* size = std::get_if<fnd::Size>(&value)) out.textShadowOffset = *size;
        }
    }
    return out;
}

namespace {

// Sets the bar's style and translucency from the named constants, where the theme has them.
template <class Bar>
void styleBar(const HXTheme& theme, Bar& bar, const std::string& styleName,
              const std::string& translucentName) {
    if (theme.hasConstant(styleName))
        bar.setBarStyle(theme.boolForConstant(styleName) ? ui::BarStyle::Black : ui::BarStyle::Default);
    if (theme.hasConstant(translucentName)) bar.setTranslucent(theme.boolForConstant(translucentName));
}

} // namespace

void HXTheme::applyStyleToNavigationBar(ui::NavigationBar& bar,
                                        const std::optional<std::string>& barStyleName,
                                        const std::optional<std::string>& translucentName) const {
    styleBar(*this, bar, barStyleName.value_or("UINavigationBarBarStyle"),
             translucentName.value_or("UINavigationBarTranslucent"));
}

void HXTheme::applyStyleToToolbar(ui::Toolbar& toolbar, const std::optional<std::string>& barStyleName,
                                  const std::optional<std::string>& translucentName) const {
    styleBar(*this, toolbar, barStyleName.value_or("UIToolbarBarStyle"),
             translucentName.value_or("UIToolbarTranslucent"));
}
