#include "Platform/Graphics/FontFamilies.h"

#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/TextEngine.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace gfx {

namespace {

std::string fontFamiliesLower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

} // namespace

namespace {

// The families fontconfig's rules give for a name, in order of preference.
std::vector<std::string> substitutedFamilies(const std::string& family) {
    std::vector<std::string> out;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        out.emplace_back(reinterpret_cast<const char*>(name));
    FcPatternDestroy(pattern);
    return out;
}

} // namespace

std::string presentFamily(const std::string& family) {
    if (family.empty()) return {};
    text::ensureFonts();
    const auto installed = Font::familyNames();
    const auto listed = [&](const std::string& name) -> std::string {
        for (const auto& f : installed)
            if (fontFamiliesLower(f) == fontFamiliesLower(name)) return f;
        return {};
    };
    if (auto found = listed(family); !found.empty()) return found;
    // Whatever any name falls back to starts with the head of a generic family's list; the
    // families before it are the aliases the rules name for this one.
    static const std::set<std::string> heads = [] {
        std::set<std::string> out;
        for (const char* generic : {"sans-serif", "serif", "monospace", "cursive", "fantasy"})
            if (auto list = substitutedFamilies(generic); !list.empty()) out.insert(fontFamiliesLower(list.front()));
        return out;
    }();
    const auto list = substitutedFamilies(family);
    for (std::size_t i = 1; i < list.size() && !heads.count(fontFamiliesLower(list[i])); ++i)
        if (auto found = listed(list[i]); !found.empty()) return found;
    return {};
}

std::vector<std::string> fontNamesForFamilyName(const std::string& family) {
    const std::string present = presentFamily(family);
    if (present.empty()) return {};
    std::set<std::string> names;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(present.c_str()));
    FcObjectSet* os = FcObjectSetBuild(FC_POSTSCRIPT_NAME, FC_FULLNAME, nullptr);
    if (FcFontSet* set = FcFontList(nullptr, pattern, os)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* name = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_POSTSCRIPT_NAME, 0, &name) == FcResultMatch ||
                FcPatternGetString(set->fonts[i], FC_FULLNAME, 0, &name) == FcResultMatch)
                names.insert(reinterpret_cast<const char*>(name));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pattern);
    return {names.begin(), names.end()};
}

} // namespace gfx
