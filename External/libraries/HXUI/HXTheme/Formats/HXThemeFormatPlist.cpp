#include "External/libraries/HXUI/HXTheme/Formats/HXThemeFormatPlist.h"

#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/GeometryText.h"
#include "Platform/Foundation/Text.h"
#include "Platform/UIKit/TextAttributes.h"

#include <array>

namespace {

namespace text = fnd::text;

// A "$" reference may name a constant that names another; a theme that loops back on itself
// stops here instead of running out of stack.
constexpr int kMaxReferenceDepth = 16;

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

std::string withoutTag(std::string_view s, std::string_view tag) {
    return HXTheme::removingTag(s, tag);
}

int controlState(std::string_view key) {
    if (key == "UIControlStateDisabled") return 2;
    if (key == "UIControlStateHighlighted") return 1;
    if (key == "UIControlStateSelected") return 4;
    return 0;
}

int barMetrics(std::string_view key) {
    return key == "UIBarMetricsLandscapePhone" ? 1 : 0;
}

int toolbarPosition(std::string_view key) {
    if (key == "UIToolbarPositionBottom") return 1;
    if (key == "UIToolbarPositionTop") return 2;
    return 0;
}

int barButtonItemStyle(std::string_view key) {
    if (key == "UIBarButtonItemStyleDone") return 2;
    if (key == "UIBarButtonItemStyleBordered") return 1;
    return 0;
}

int lineBreakMode(std::string_view name) {
    static constexpr std::array<std::string_view, 6> modes = {
        "wordWrap", "characterWrap", "clip", "headTruncation", "tailTruncation", "middleTruncation"};
    for (std::size_t i = 1; i < modes.size(); ++i)
        if (name == modes[i]) return int(i);
    return 0;
}

bool isColorAttribute(std::string_view key) {
    static constexpr std::array<std::string_view, 10> keys = {
        "textColor", "backgroundColor", "shadowColor", "highlightedTextColor", "TextColor", "BackgroundColor",
        "ShadowColor", "HighlightedTextColor",
        // The platform's own text-attribute keys for bar titles.
        "UITextAttributeTextColor", "UITextAttributeTextShadowColor"};
    for (auto k : keys)
        if (key == k) return true;
    return false;
}

int integerOf(const fnd::Value& v) {
    return v.isString() ? text::intValue(*v.string()) : v.intValue();
}

} // namespace

HXThemeFormatPlist::HXThemeFormatPlist(std::string path, std::shared_ptr<HXThemeConstants> globals,
                                       HXTheme& theme)
    : path_(std::move(path)), constants_(globals ? std::move(globals) : std::make_shared<HXThemeConstants>()),
      theme_(&theme) {}

void HXThemeFormatPlist::load() {
    auto root = fnd::Value::readPlistFile(path_);
    if (!root || !root->isDictionary()) return;
    if (const auto* section = (*root)["constants"].dictionary()) parseConstants(*section, *constants_);
    if (const auto* section = (*root)["appearance"].dictionary()) parseAppearance(*section);
}

void HXThemeFormatPlist::parseConstants(const fnd::Dictionary& section, HXThemeConstants& into) {
    for (const auto& [name, value] : section) {
        if (const auto* dictionary = value.dictionary()) {
            // A typed dictionary that yields nothing stores nothing: the file gave no value.
            if (auto parsed = parseDictionaryValue(*dictionary)) into[name] = std::move(*parsed);
        } else if (const auto* s = value.string()) {
            into[name] = *s;
        }
    }
}

std::optional<HXThemeValue> HXThemeFormatPlist::parseDictionaryValue(const fnd::Dictionary& dictionary) {
    if (dictionary.empty()) return std::nullopt;
    const auto& [kind, value] = *dictionary.rbegin();
    const fnd::Dictionary* fields = value.dictionary();
    if (!fields) return std::nullopt;
    if (kind == "UIFont") return parseUIFont(*fields);
    if (kind == "UIColor") return parseUIColor(*fields);
    if (kind == "UIImage") return parseUIImage(*fields);
    if (kind == "UITextAttributes") return HXThemeValue(parseUITextAttributes(*fields));
    return std::nullopt;
}

std::optional<HXThemeValue> HXThemeFormatPlist::parseUIFont(const fnd::Dictionary& fields) {
    auto get = [&](const char* key) -> const fnd::Value* {
        auto it = fields.find(key);
        return it == fields.end() ? nullptr : &it->second;
    };
    const fnd::Value* size = get("size");
    if (!size) return std::nullopt;
    double points = double(size->isString() ? text::intValue(*size->string()) : size->integerValue());
    gfx::Font::Ptr font;
    if (const fnd::Value* name = get("name"))
        font = gfx::Font::named(name->stringValue(), points);
    else if (const fnd::Value* weight = get("weight"); weight && weight->stringValue() == "bold")
        font = gfx::Font::boldSystemFont(points);
    else
        font = gfx::Font::systemFont(points);
    if (!font) return std::nullopt;
    return HXThemeValue(std::move(font));
}

std::optional<HXThemeValue> HXThemeFormatPlist::parseUIColor(const fnd::Dictionary& fields) {
    auto it = fields.find("patternImage");
    if (it != fields.end()) {
        auto image = theme_->imageNamed(it->second.stringValue());
        if (!image) return std::nullopt;
        return HXThemeValue(gfx::Color::pattern(std::move(image)));
    }
    auto component = [&](const char* key) {
        auto c = fields.find(key);
        if (c == fields.end()) return 0.0;
        return c->second.isString() ? text::doubleValue(*c->second.string()) : c->second.doubleValue();
    };
    return HXThemeValue(gfx::Color(component("r"), component("g"), component("b"), component("a")));
}

std::optional<HXThemeValue> HXThemeFormatPlist::parseUIImage(const fnd::Dictionary& fields) {
    auto get = [&](const char* key) -> const fnd::Value* {
        auto it = fields.find(key);
        return it == fields.end() ? nullptr : &it->second;
    };
    gfx::Image::Ptr image;
    if (const fnd::Value* animated = get("animatedName")) {
        const fnd::Value* duration = get("duration");
        double seconds = !duration              ? 0.0
                         : duration->isString() ? text::floatValue(*duration->string())
                                                : float(duration->doubleValue());
        image = theme_->animatedImageNamed(animated->stringValue(), seconds);
    } else if (const fnd::Value* name = get("name")) {
        image = theme_->imageNamed(name->stringValue());
        const fnd::Value* left = get("leftCap");
        const fnd::Value* top = get("topCap");
        if (image && (left || top))
            image = image->stretchable(left ? integerOf(*left) : 0, top ? integerOf(*top) : 0);
    }
    if (!image) return std::nullopt;
    return HXThemeValue(std::move(image));
}

HXTextAttributesPtr HXThemeFormatPlist::parseUITextAttributes(const fnd::Dictionary& fields) {
    auto attributes = std::make_shared<HXTextAttributes>();
    for (const auto& [key, value] : fields)
        if (auto converted = textAttributeValue(key, value, 0))
            attributes->values[key] = std::move(*converted);
    return attributes;
}

std::optional<HXThemeValue> HXThemeFormatPlist::textAttributeValue(const std::string& key,
                                                                   const fnd::Value& value, int depth) {
    if (const auto* s = value.string(); s && startsWith(*s, "$")) {
        if (depth >= kMaxReferenceDepth) return std::nullopt;
        auto it = constants_->find(withoutTag(*s, "$"));
        // A reference to a missing constant gives no value: the attribute is left out.
        if (it == constants_->end()) return std::nullopt;
        const auto* referenced = std::get_if<std::string>(&it->second);
        if (!referenced) return it->second; // an object parsed earlier: kept as it is
        return textAttributeValue(key, fnd::Value(*referenced), depth + 1);
    }
    if (const auto* dictionary = value.dictionary()) return parseDictionaryValue(*dictionary);
    const std::string* s = value.string();
    if (isColorAttribute(key)) {
        if (!s) return std::nullopt;
        if (auto color = parseColorString(*s)) return HXThemeValue(*color);
        return std::nullopt;
    }
    if (key == "font") return std::nullopt; // fonts come as typed dictionaries or "$" references
    if (key == "shadowOffset") {
        if (!s) return std::nullopt;
        return HXThemeValue(text::sizeFromString(*s));
    }
    if (key == "numberOfLines") {
        if (!s && !value.isNumber()) return std::nullopt;
        return HXThemeValue(integerOf(value));
    }
    if (key == "textAlignment") {
        if (!s) return std::nullopt;
        return HXThemeValue(*s == "center" ? 1 : *s == "right" ? 2 : 0);
    }
    if (key == "lineBreakMode") {
        if (!s) return std::nullopt;
        return HXThemeValue(lineBreakMode(*s));
    }
    return std::nullopt;
}

std::optional<gfx::Color> HXThemeFormatPlist::parseColorString(std::string_view s) {
    std::string hex = withoutTag(s, "#");
    if (hex == "clearColor") return gfx::Color::clear();
    return colorWithHexString(hex);
}

void HXThemeFormatPlist::parseAppearance(const fnd::Dictionary& section) {
    for (const auto& [key, value] : section) {
        std::vector<std::string> words;
        for (std::size_t start = 0;;) {
            std::size_t space = key.find(' ', start);
            words.push_back(
                key.substr(start, space == std::string::npos ? std::string::npos : space - start));
            if (space == std::string::npos) break;
            start = space + 1;
        }
        const std::string& className = words.back();
        if (startsWith(className, "#")) continue;
        const fnd::ClassInfo* cls = fnd::ClassRegistry::shared().classNamed(className);
        if (!cls) continue;
        Containers containers;
        for (auto it = words.rbegin() + 1; it != words.rend(); ++it) {
            // A container the runtime does not know is left out; the others still narrow the rule.
            if (const fnd::ClassInfo* container = fnd::ClassRegistry::shared().classNamed(*it))
                containers.push_back(container);
        }
        const fnd::Dictionary* properties = value.dictionary();
        if (!properties) continue;
        if (cls->isSubclassOf("UIButton"))
            applyUIButtonAppearanceProperties(*properties, *cls, containers);
        else if (className == "UIToolbar")
            applyUIToolbarAppearanceProperties(*properties, *cls, containers);
        else if (className == "UIBarButtonItem")
            applyUIBarButtonAppearanceProperties(*properties, *cls, containers);
        else if (className == "UINavigationBar")
            applyUINavigationBarAppearanceProperties(*properties, *cls, containers);
        else
            applyAppearanceProperties(*properties, *cls, containers, {}, true);
    }
}

void HXThemeFormatPlist::applyUIButtonAppearanceProperties(const fnd::Dictionary& properties,
                                                           const fnd::ClassInfo& cls,
                                                           const Containers& containedIn) {
    for (const auto& [key, value] : properties) {
        const fnd::Dictionary* state = value.dictionary();
        if (startsWith(key, "UIControlState") && state)
            applyAppearanceProperties(*state, cls, containedIn, {{"forState:", controlState(key)}}, true);
        else
            applyAppearanceProperty(key, value, cls, containedIn, {});
    }
}

void HXThemeFormatPlist::applyUIToolbarAppearanceProperties(const fnd::Dictionary& properties,
                                                            const fnd::ClassInfo& cls,
                                                            const Containers& containedIn) {
    for (const auto& [key, value] : properties) {
        const fnd::Dictionary* metricsEntries = value.dictionary();
        if (!startsWith(key, "UIBarMetrics") || !metricsEntries) {
            applyAppearanceProperty(key, value, cls, containedIn, {});
            continue;
        }
        int metrics = barMetrics(key);
        for (const auto& [positionKey, positionValue] : *metricsEntries) {
            const fnd::Dictionary* entries = positionValue.dictionary();
            // Only toolbar positions belong here; themes put nothing else.
            if (!startsWith(positionKey, "UIToolbarPosition") || !entries) continue;
            applyAppearanceProperties(
                *entries, cls, containedIn,
                {{"forToolbarPosition:", toolbarPosition(positionKey)}, {"barMetrics:", metrics}}, false);
        }
    }
}

void HXThemeFormatPlist::applyUIBarButtonAppearanceProperties(const fnd::Dictionary& properties,
                                                              const fnd::ClassInfo& cls,
                                                              const Containers& containedIn) {
    const bool hasStyles = cls.instancesRespondToSelector("setBackgroundImage:forState:style:barMetrics:");
    for (const auto& [styleKey, styleValue] : properties) {
        const fnd::Dictionary* styleEntries = styleValue.dictionary();
        if (!startsWith(styleKey, "UIBarButtonItemStyle") || !styleEntries) continue;
        int style = hasStyles ? barButtonItemStyle(styleKey) : 0;
        for (const auto& [metricsKey, metricsValue] : *styleEntries) {
            const fnd::Dictionary* metricsEntries = metricsValue.dictionary();
            if (!startsWith(metricsKey, "UIBarMetrics") || !metricsEntries) continue;
            int metrics = barMetrics(metricsKey);
            for (const auto& [stateKey, stateValue] : *metricsEntries) {
                const fnd::Dictionary* entries = stateValue.dictionary();
                // Only control states belong here; themes put nothing else.
                if (!startsWith(stateKey, "UIControlState") || !entries) continue;
                Labels labels = style != 0
                                    ? Labels{{"forState:", controlState(stateKey)},
                                             {"style:", style},
                                             {"barMetrics:", metrics}}
                                    : Labels{{"forState:", controlState(stateKey)}, {"barMetrics:", metrics}};
                applyAppearanceProperties(*entries, cls, containedIn, labels, false);
            }
        }
    }
}

void HXThemeFormatPlist::applyUINavigationBarAppearanceProperties(const fnd::Dictionary& properties,
                                                                  const fnd::ClassInfo& cls,
                                                                  const Containers& containedIn) {
    for (const auto& [key, value] : properties) {
        const fnd::Dictionary* metricsEntries = value.dictionary();
        if (startsWith(key, "UIBarMetrics") && metricsEntries)
            applyAppearanceProperties(*metricsEntries, cls, containedIn,
                                      {{"forBarMetrics:", barMetrics(key)}}, true);
        else if (key != "translucent") // translucency comes from the theme's constants
            applyAppearanceProperty(key, value, cls, containedIn, {});
    }
}

void HXThemeFormatPlist::applyAppearanceProperties(const fnd::Dictionary& properties,
                                                   const fnd::ClassInfo& cls, const Containers& containedIn,
                                                   const Labels& labels, bool skipComments) {
    for (const auto& [key, value] : properties) {
        if (skipComments && startsWith(key, "#")) continue;
        applyAppearanceProperty(key, value, cls, containedIn, labels);
    }
}

std::string HXThemeFormatPlist::selectorNameFromString(std::string_view name, const Labels& labels) {
    std::string selector = "set";
    if (!name.empty()) {
        selector += text::uppercaseString(name.substr(0, 1));
        selector += name.substr(1);
    }
    selector += ':';
    for (const auto& [label, value] : labels)
        selector += label;
    return selector;
}

void HXThemeFormatPlist::applyAppearanceProperty(const std::string& name, const fnd::Value& value,
                                                 const fnd::ClassInfo& cls, const Containers& containedIn,
                                                 const Labels& labels) {
    std::string selector = selectorNameFromString(name, labels);
    if (!cls.instancesRespondToSelector(selector)) {
        FND_ASSERT(false, fnd::format("selectorString %@ not found on %@", selector, cls.name()));
        return;
    }
    if (containedIn.size() > 4) {
        FND_ASSERT(false, "Contained in over 4 items not currently supported");
        return;
    }
    auto proxy = containedIn.empty() ? HXAppearance::appearanceForClass(cls)
                                     : HXAppearance::appearanceForClass(cls, containedIn);

    std::vector<std::any> arguments;
    if (const auto* s = value.string()) {
        arguments.push_back(applyInvocationArgumentForString(*s));
    } else if (const auto* dictionary = value.dictionary()) {
        auto parsed = parseDictionaryValue(*dictionary);
        arguments.push_back(parsed ? hxThemeArgument(*parsed) : std::any());
    } else if (value.isNumber()) {
        arguments.push_back(value);
    } else {
        arguments.emplace_back();
    }
    // Bars take their title attributes as the platform's typed record, not as our dictionary.
    if (const auto* attributes = std::any_cast<HXTextAttributesPtr>(&arguments.front());
        attributes && *attributes &&
        cls.method(selector)->argumentType(0) == typeid(ui::TextAttributes))
        arguments.front() = HXTheme::barTextAttributes(**attributes);
    for (const auto& [label, labelValue] : labels)
        arguments.emplace_back(labelValue);
    proxy->record(std::move(selector), std::move(arguments));
}

std::any HXThemeFormatPlist::applyInvocationArgumentForString(std::string_view s) {
    return argumentForString(s, 0);
}

std::any HXThemeFormatPlist::argumentForString(std::string_view s, int depth) {
    if (startsWith(s, "$")) {
        if (depth >= kMaxReferenceDepth) return {};
        auto it = constants_->find(withoutTag(s, "$"));
        if (it == constants_->end()) return {};
        if (const auto* referenced = std::get_if<std::string>(&it->second))
            return argumentForString(*referenced, depth + 1);
        return hxThemeArgument(it->second);
    }
    if (startsWith(s, "#")) {
        if (auto color = parseColorString(s)) return *color;
        return {};
    }
    if (startsWith(s, "(UIImage)")) {
        if (auto image = theme_->imageNamed(withoutTag(s, "(UIImage)"))) return image;
        return {};
    }
    if (startsWith(s, "(UIColor)")) return {};
    if (startsWith(s, "(UIEdgeInsets)")) return text::edgeInsetsFromString(withoutTag(s, "(UIEdgeInsets)"));
    if (startsWith(s, "(CGPoint)")) return text::pointFromString(withoutTag(s, "(CGPoint)"));
    if (startsWith(s, "(CGSize)") || startsWith(s, "{"))
        return text::sizeFromString(withoutTag(s, "(CGSize)"));
    if (startsWith(s, "(CGRect)")) return text::rectFromString(withoutTag(s, "(CGRect)"));
    if (startsWith(s, "(int)")) return text::intValue(withoutTag(s, "(int)"));
    if (startsWith(s, "(BOOL)")) return text::boolValue(withoutTag(s, "(BOOL)"));
    if (startsWith(s, "(float)")) return text::floatValue(withoutTag(s, "(float)"));
    return {};
}
