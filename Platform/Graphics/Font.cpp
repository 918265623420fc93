#include "Platform/Graphics/Font.h"

#include "Platform/Graphics/TextEngine.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

namespace gfx {
namespace {

struct Style {
    int weight = PANGO_WEIGHT_NORMAL;
    bool italic = false;
};

// Fonts made, by name, family, weight, slant and size. A font never changes, and screens ask for
// the same few again and again (each new cell's labels), while working out a font's metrics is
// costly; sizes that keep changing, as in a zoom, would grow the list, so it starts again when full.
struct MadeFonts {
    using Key = std::tuple<std::string, std::string, int, bool, double>;
    static constexpr std::size_t kMost = 256;
    std::mutex lock;
    std::map<Key, Font::Ptr> fonts;
};

MadeFonts& madeFonts() {
    static MadeFonts made;
    return made;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The style part of a PostScript-like name ("Bold", "LightItalic", "Regular").
Style parseStyle(const std::string& suffix) {
    std::string s = lower(suffix);
    Style st;
    if (s.find("ultralight") != std::string::npos || s.find("thin") != std::string::npos)
        st.weight = PANGO_WEIGHT_ULTRALIGHT;
    else if (s.find("light") != std::string::npos)
        st.weight = PANGO_WEIGHT_LIGHT;
    else if (s.find("medium") != std::string::npos)
        st.weight = PANGO_WEIGHT_MEDIUM;
    else if (s.find("semibold") != std::string::npos || s.find("demi") != std::string::npos)
        st.weight = PANGO_WEIGHT_SEMIBOLD;
    else if (s.find("heavy") != std::string::npos || s.find("black") != std::string::npos)
        st.weight = PANGO_WEIGHT_HEAVY;
    else if (s.find("bold") != std::string::npos)
        st.weight = PANGO_WEIGHT_BOLD;
    st.italic = s.find("italic") != std::string::npos || s.find("oblique") != std::string::npos;
    return st;
}

// Families the system names, by the lower-cased family part of the name, and the open font
// that stands in for each.
const char* substituteFamily(const std::string& family) {
    static const std::pair<const char*, const char*> table[] = {
        {"helvetica", "Liberation Sans"},        {"helveticaneue", "Liberation Sans"},
        {".helveticaneueui", "Liberation Sans"}, {"arial", "Liberation Sans"},
        {"arialmt", "Liberation Sans"},          {"myriadpro", "Liberation Sans"},
        {"verdana", "Liberation Sans"},          {"optima", "Liberation Sans"},
        {"georgia", "Liberation Serif"},         {"times", "Liberation Serif"},
        {"timesnewroman", "Liberation Serif"},   {"timesnewromanps", "Liberation Serif"},
        {"courier", "Liberation Mono"},          {"couriernew", "Liberation Mono"},
        {"digital-7", "DSEG7 Classic"},          {"digital", "DSEG7 Classic"},
    };
    std::string key = lower(family);
    key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
    for (const auto& [from, to] : table)
        if (key == from) return to;
    return nullptr;
}

bool familyInstalled(const std::string& family) {
    text::ensureFonts();
    for (const std::string& f : Font::familyNames())
        if (lower(f) == lower(family)) return true;
    return false;
}

} // namespace

Font::Ptr Font::named(const std::string& name, double pointSize) {
    if (name.empty() || !(pointSize > 0)) return nullptr;
    // "Family-Style": the family maps to an open font; an unknown family must be installed.
    std::string familyPart = name, stylePart;
    auto dash = name.find('-');
    if (dash != std::string::npos && !substituteFamily(name)) {
        familyPart = name.substr(0, dash);
        stylePart = name.substr(dash + 1);
    }
    Style st = parseStyle(stylePart);
    if (const char* family = substituteFamily(familyPart))
        return make(name, family, st.weight, st.italic, pointSize);
    if (const char* family = substituteFamily(name))
        return make(name, family, st.weight, st.italic, pointSize);
    if (familyInstalled(familyPart)) return make(name, familyPart, st.weight, st.italic, pointSize);
    if (familyInstalled(name)) return make(name, name, PANGO_WEIGHT_NORMAL, false, pointSize);
    return nullptr;
}

Font::Ptr Font::systemFont(double pointSize) {
    return make("Helvetica", "Liberation Sans", PANGO_WEIGHT_NORMAL, false, pointSize);
}

Font::Ptr Font::boldSystemFont(double pointSize) {
    return make("Helvetica-Bold", "Liberation Sans", PANGO_WEIGHT_BOLD, false, pointSize);
}

std::vector<std::string> Font::familyNames() {
    text::ensureFonts();
    std::set<std::string> names;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* set = FcFontList(nullptr, pattern, os)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
                names.insert(reinterpret_cast<const char*>(family));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pattern);
    return {names.begin(), names.end()};
}

bool Font::registerFonts(const std::string& path) {
    const bool registered = text::registerFonts(path);
    // A family may now come from the new files: fonts are made afresh.
    auto& made = madeFonts();
    std::lock_guard guard(made.lock);
    made.fonts.clear();
    return registered;
}

Font::Ptr Font::make(const std::string& name, const std::string& family, int weight, bool italic,
                     double size) {
    if (!(size > 0)) return nullptr;
    auto& made = madeFonts();
    MadeFonts::Key key{name, family, weight, italic, size};
    {
        std::lock_guard guard(made.lock);
        if (auto found = made.fonts.find(key); found != made.fonts.end()) return found->second;
    }
    text::ensureFonts();
    auto font = std::shared_ptr<Font>(new Font());
    font->name_ = name;
    font->family_ = family;
    font->weight_ = weight;
    font->italic_ = italic;
    font->bold_ = weight >= PANGO_WEIGHT_SEMIBOLD;
    font->size_ = size;
    font->desc_ = pango_font_description_new();
    pango_font_description_set_family(font->desc_, family.c_str());
    pango_font_description_set_weight(font->desc_, PangoWeight(weight));
    pango_font_description_set_style(font->desc_, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(font->desc_, size * PANGO_SCALE);

    std::lock_guard lock(text::mutex());
    PangoContext* ctx = text::measuringContext();
    PangoFontMetrics* m = pango_context_get_metrics(ctx, font->desc_, nullptr);
    font->ascender_ = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE);
    font->descender_ = -pango_font_metrics_get_descent(m) / double(PANGO_SCALE);
    pango_font_metrics_unref(m);
    font->lineHeight_ = font->ascender_ - font->descender_;
    if (PangoFont* pf = pango_context_load_font(ctx, font->desc_)) {
        hb_font_t* hb = pango_font_get_hb_font(pf);
        int xs = 0, ys = 0;
        hb_font_get_scale(hb, &xs, &ys);
        hb_position_t v = 0;
        // The hb font is scaled in Pango units of the font's size.
        if (hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_X_HEIGHT, &v))
            font->xHeight_ = v / double(PANGO_SCALE);
        if (hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_CAP_HEIGHT, &v))
            font->capHeight_ = v / double(PANGO_SCALE);
        g_object_unref(pf);
    }
    std::lock_guard guard(made.lock);
    if (made.fonts.size() >= MadeFonts::kMost) made.fonts.clear();
    return made.fonts.emplace(std::move(key), std::move(font)).first->second;
}

Font::~Font() {
    if (desc_) pango_font_description_free(desc_);
}

Font::Ptr Font::withSize(double pointSize) const {
    return make(name_, family_, weight_, italic_, pointSize);
}

} // namespace gfx
