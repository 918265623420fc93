#include "External/libraries/HXUI/HXTheme/Theme.h"

#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/GeometryText.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Text.h"

FND_DEFINE_CLASS(Theme, "Theme", fnd::Object, c) {
    c.factory();
}

namespace {

std::shared_ptr<Theme>& currentInstance() {
    static std::shared_ptr<Theme> instance;
    return instance;
}

std::optional<HXThemeValue> valueFor(const Theme& theme, std::string_view key) {
    auto values = theme.themeValues();
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

} // namespace

bool Theme::isSupported() {
    return HXAppearance::isEnabled();
}

std::shared_ptr<Theme> Theme::current() {
    return currentInstance();
}

void Theme::setCurrent(const fnd::ClassInfo& cls) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.post(kThemeWillChangeNotification);
    currentInstance().reset();
    currentInstance() = std::dynamic_pointer_cast<Theme>(cls.create());
    center.post(kThemeChangedNotification);
}

void Theme::setThemeFromSettings() {
    HXThemeManager::defaultManager().loadTheme(std::make_shared<HXThemeBundle>("aluminium", "ui"));
}

void Theme::resetForTesting() {
    currentInstance().reset();
}

HXThemeConstants Theme::themeValues() const {
    FND_ASSERT(false, "Implement me");
    return {};
}

std::string Theme::nameForInstance(std::string_view key) const {
    auto value = valueFor(*this, key);
    const auto* s = value ? std::get_if<std::string>(&*value) : nullptr;
    return s ? *s : std::string();
}

std::optional<gfx::Color> Theme::colorForInstance(std::string_view key) const {
    auto value = valueFor(*this, key);
    const auto* c = value ? std::get_if<gfx::Color>(&*value) : nullptr;
    return c ? std::optional<gfx::Color>(*c) : std::nullopt;
}

int Theme::valueForInstance(std::string_view key) const {
    auto value = valueFor(*this, key);
    if (!value) return 0;
    if (const auto* i = std::get_if<int>(&*value)) return *i;
    if (const auto* s = std::get_if<std::string>(&*value)) return fnd::text::intValue(*s);
    return 0;
}

bool Theme::boolForInstance(std::string_view key) const {
    auto value = valueFor(*this, key);
    if (!value) return false;
    if (const auto* i = std::get_if<int>(&*value)) return *i != 0;
    if (const auto* s = std::get_if<std::string>(&*value)) return fnd::text::boolValue(*s);
    return false;
}

fnd::Rect Theme::rectForInstance(std::string_view key) const {
    auto value = valueFor(*this, key);
    const auto* s = value ? std::get_if<std::string>(&*value) : nullptr;
    return s ? fnd::text::rectFromString(*s) : fnd::Rect{};
}

gfx::Image::Ptr Theme::imageForInstance(std::string_view key) const {
    std::string name = nameForInstance(key);
    return name.empty() ? nullptr : gfx::Image::named(name);
}

std::string Theme::string(std::string_view key) {
    auto theme = current();
    return theme ? theme->nameForInstance(key) : std::string();
}

int Theme::integer(std::string_view key) {
    auto theme = current();
    return theme ? theme->valueForInstance(key) : 0;
}

std::optional<gfx::Color> Theme::color(std::string_view key) {
    auto theme = current();
    return theme ? theme->colorForInstance(key) : std::nullopt;
}

bool Theme::boolVal(std::string_view key) {
    auto theme = current();
    return theme && theme->boolForInstance(key);
}

gfx::Image::Ptr Theme::image(std::string_view key) {
    auto theme = current();
    return theme ? theme->imageForInstance(key) : nullptr;
}

fnd::Rect Theme::rect(std::string_view key) {
    auto theme = current();
    return theme ? theme->rectForInstance(key) : fnd::Rect{};
}
