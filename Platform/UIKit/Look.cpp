#include "Platform/UIKit/Look.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Log.h"

#include <cstdlib>
#include <set>

namespace ui::look {

namespace {

struct Sheet {
    bool loaded = false;
    fnd::Dictionary root;
    std::set<std::string, std::less<>> reported; // missing names already logged
};

Sheet& sheet() {
    static Sheet s;
    if (!s.loaded) {
        s.loaded = true;
        if (auto file = path())
            if (auto value = fnd::Value::readPlistFile(*file))
                if (const auto* dictionary = value->dictionary()) s.root = *dictionary;
        if (s.root.empty()) FND_LOG_WARNING("Look", "look.plist is missing; neutral colours are drawn");
    }
    return s;
}

const std::string* text(std::string_view name, std::initializer_list<std::string_view> sections) {
    for (auto sectionName : sections) {
        const auto& s = section(sectionName);
        auto it = s.find(name);
        if (it != s.end())
            if (const auto* t = it->second.string()) return t;
    }
    auto& reported = sheet().reported;
    if (reported.insert(std::string(name)).second)
        FND_LOG_WARNING("Look", "look.plist has no value for %s", std::string(name).c_str());
    return nullptr;
}

std::optional<gfx::Color> parseHex(std::string_view s) {
    if (s.size() != 7 || s[0] != '#') return std::nullopt;
    const std::string digits(s.substr(1));
    char* end = nullptr;
    const unsigned long v = std::strtoul(digits.c_str(), &end, 16);
    if (end != digits.c_str() + digits.size()) return std::nullopt;
    return gfx::Color::rgb8(int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF));
}

} // namespace

const char* familyName(Family family) {
    return family == Family::Light ? "light" : "dark";
}

std::optional<std::string> path() {
    return fnd::Bundle::mainBundle()->pathForResource("look", "plist");
}

const fnd::Dictionary& section(std::string_view name) {
    static const fnd::Dictionary empty;
    const auto& root = sheet().root;
    auto it = root.find(name);
    if (it == root.end()) return empty;
    const auto* dictionary = it->second.dictionary();
    return dictionary ? *dictionary : empty;
}

gfx::Color color(std::string_view role, Family family) {
    if (const auto* t = text(role, {familyName(family), "constants"}))
        if (auto c = parseHex(*t)) return *c;
    return gfx::Color::white(0.5);
}

double metric(std::string_view name) {
    const auto* t = text(name, {"constants"});
    if (!t) return 0;
    std::string_view v = *t;
    if (v.starts_with("(float)")) v.remove_prefix(7);
    return std::strtod(std::string(v).c_str(), nullptr);
}

void resetForTesting() {
    auto& s = sheet();
    s = Sheet{};
}

} // namespace ui::look
