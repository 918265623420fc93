#include "Platform/Graphics/Text.h"
#include "Platform/Graphics/TextLayout.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/TextEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace gfx {
namespace {

bool bounded(double v) {
    return v < kUnbounded / 2;
}

// A layout of the text for the constraint, and the height of the lines that fit.
struct Laid {
    PangoLayout* layout = nullptr;
    double width = 0;
    double height = 0;
    ~Laid() {
        if (layout) g_object_unref(layout);
    }
};

void layOut(Laid& out, PangoContext* ctx, const std::string& text, const Font& font, Size c,
            LineBreakMode mode, TextAlignment alignment) {
    PangoLayout* layout = pango_layout_new(ctx);
    out.layout = layout;
    pango_layout_set_font_description(layout, font.description());
    gchar* valid = g_utf8_make_valid(text.c_str(), gssize(text.size()));
    pango_layout_set_text(layout, valid, -1);
    g_free(valid);
    if (bounded(c.width)) pango_layout_set_width(layout, int(std::max(0.0, c.width) * PANGO_SCALE));
    pango_layout_set_wrap(layout, mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, alignment == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                       : alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                           : PANGO_ALIGN_LEFT);
    bool truncating = mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail ||
                      mode == LineBreakMode::TruncateMiddle;
    // Truncation only matters when something does not fit: one line without a width limit on
    // lines, or the last line that fits a bounded height.
    if (truncating && (bounded(c.height) || !bounded(c.width))) {
        // Pango's own limit in points lets a line through whose top still fits the height, and
        // then cuts nothing: a one-line label kept its first words and lost the rest without an
        // ellipsis. The lines that fit are counted here by their bottoms, as they are kept below,
        // and Pango is asked for that many lines, the last one ending in the ellipsis.
        int fits = 0;
        if (bounded(c.height)) {
            PangoLayoutIter* lines = pango_layout_get_iter(layout);
            do {
                PangoRectangle logical;
                pango_layout_iter_get_line_extents(lines, nullptr, &logical);
                if ((logical.y + logical.height) / double(PANGO_SCALE) > c.height + 1e-6) break;
                ++fits;
            } while (pango_layout_iter_next_line(lines));
            pango_layout_iter_free(lines);
        }
        pango_layout_set_ellipsize(layout, mode == LineBreakMode::TruncateHead     ? PANGO_ELLIPSIZE_START
                                           : mode == LineBreakMode::TruncateMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                   : PANGO_ELLIPSIZE_END);
        if (bounded(c.height)) pango_layout_set_height(layout, -std::max(1, fits));
    }
    // Keep the lines whose bottom fits the height (always the first).
    double height = 0, width = 0;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    int index = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        double bottom = (logical.y + logical.height) / double(PANGO_SCALE);
        if (index > 0 && bounded(c.height) && bottom > c.height + 1e-6) break;
        height = bottom;
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        PangoRectangle ink, lineLogical;
        pango_layout_line_get_extents(line, &ink, &lineLogical);
        width = std::max(width, lineLogical.width / double(PANGO_SCALE));
        ++index;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    if (text.empty()) width = height = 0;
    out.width = width;
    out.height = height;
}

Size whole(double w, double h) {
    return {std::ceil(w - 1e-9), std::ceil(h - 1e-9)};
}

// Shows laid-out text at rect's origin, clipped to rect and to the lines that fit.
void show(cairo_t* cr, PangoLayout* layout, double width, double height, const Rect& rect, const Font& font,
          const Color& c) {
    cairo_save(cr);
    // Cairo's fixed-point coordinates cannot take an unbounded width.
    double clipWidth = bounded(rect.width()) ? rect.width() : width + font.pointSize();
    cairo_rectangle(cr, rect.x(), rect.y(), clipWidth, std::min(rect.height(), height));
    cairo_clip(cr);
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
    cairo_move_to(cr, rect.x(), rect.y());
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

PangoContext* drawingContext() {
    PangoContext* pc = pango_font_map_create_context(pango_context_get_font_map(text::measuringContext()));
    text::configure(pc);
    return pc;
}

// Texts measured before, by text, font and mode. A list row measures its labels' texts when it
// lays them out and again when the labels draw, and each measure lays the text out anew. Kept
// per entry: the text's natural size (no width or height limit), which answers every constraint
// it fits in (nothing wraps, nothing is cut), and the last measure for a tighter constraint.
class Measures {
public:
    struct Entry {
        std::optional<std::pair<double, double>> natural; // laid-out width and height
        std::optional<std::pair<Size, Size>> last;         // constraint and size
    };

    // Under text::mutex().
    Entry& entry(const std::string& text, const Font& font, LineBreakMode mode) {
        if (generation_ != text::fontGeneration()) {
            entries_.clear();
            generation_ = text::fontGeneration();
        }
        const Probe probe{text, font.description(), mode};
        if (auto found = entries_.find(probe); found != entries_.end()) return found->second;
        if (entries_.size() >= kMost) entries_.clear();
        Key key{text, std::unique_ptr<PangoFontDescription, DescriptionFree>(pango_font_description_copy(font.description())),
                mode};
        return entries_.try_emplace(std::move(key)).first->second;
    }

private:
    static constexpr std::size_t kMost = 1024;

    struct DescriptionFree {
        void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
    };
    struct Key {
        std::string text;
        std::unique_ptr<PangoFontDescription, DescriptionFree> font;
        LineBreakMode mode;
    };
    struct Probe {
        std::string_view text;
        const PangoFontDescription* font;
        LineBreakMode mode;
    };
    static Probe probeOf(const Key& key) { return {key.text, key.font.get(), key.mode}; }
    static Probe probeOf(const Probe& probe) { return probe; }

    struct Hash {
        using is_transparent = void;
        template <class K> std::size_t operator()(const K& key) const {
            const Probe p = probeOf(key);
            return std::hash<std::string_view>{}(p.text) ^ (std::size_t(pango_font_description_hash(p.font)) << 1) ^
                   std::size_t(p.mode);
        }
    };
    struct Equal {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            const Probe x = probeOf(a), y = probeOf(b);
            return x.mode == y.mode && x.text == y.text && pango_font_description_equal(x.font, y.font);
        }
    };

    std::unordered_map<Key, Entry, Hash, Equal> entries_;
    std::uint64_t generation_ = 0;
};

Measures& measures() {
    static Measures* kept = new Measures; // measures may be asked for during static destruction
    return *kept;
}

} // namespace

Size measureText(const std::string& text, const Font& font, Size constraint, LineBreakMode mode) {
    std::lock_guard lock(text::mutex());
    auto sized = [&](double width, double height) {
        Size s = whole(width, height);
        if (bounded(constraint.width)) s.width = std::min(s.width, std::ceil(constraint.width));
        return s;
    };
    PangoContext* context = text::measuringContext(); // registers the shipped fonts first
    Measures::Entry& entry = measures().entry(text, font, mode);
    if (!entry.natural && !bounded(constraint.width)) {
        Laid laid;
        layOut(laid, context, text, font, {kUnbounded, kUnbounded}, mode, TextAlignment::Left);
        entry.natural = {laid.width, laid.height};
    }
    if (entry.natural && constraint.width >= entry.natural->first && constraint.height >= entry.natural->second)
        return sized(entry.natural->first, entry.natural->second);
    if (entry.last && entry.last->first == constraint) return entry.last->second;
    Laid laid;
    layOut(laid, context, text, font, constraint, mode, TextAlignment::Left);
    const Size s = sized(laid.width, laid.height);
    entry.last = {constraint, s};
    return s;
}

Size drawText(Context& context, const std::string& text, const Rect& rect, const Font& font,
              LineBreakMode mode, TextAlignment alignment, std::optional<Color> color,
              std::optional<TextShadow> shadow) {
    std::lock_guard lock(text::mutex());
    Size drawn;
    context.save();
    if (shadow) context.setShadow(shadow->offset, shadow->blur, shadow->color);
    Color c = color.value_or(context.fillColor());
    context.draw([&](cairo_t* cr) {
        PangoContext* pc = drawingContext();
        pango_cairo_update_context(cr, pc);
        Laid laid;
        layOut(laid, pc, text, font, rect.size, mode, alignment);
        drawn = whole(laid.width, laid.height);
        show(cr, laid.layout, laid.width, laid.height, rect, font, c);
        g_object_unref(pc);
    });
    context.restore();
    return drawn;
}

Size drawText(Context& context, const std::string& text, Point at, const Font& font,
              std::optional<Color> color) {
    return drawText(context, text, Rect(at, Size{kUnbounded, kUnbounded}), font, LineBreakMode::Clip,
                    TextAlignment::Left, color);
}

TextLayout::TextLayout(Font::Ptr font, LineBreakMode mode, TextAlignment alignment)
    : font_(std::move(font)), mode_(mode), alignment_(alignment) {}

TextLayout::~TextLayout() {
    std::lock_guard lock(text::mutex());
    if (layout_) g_object_unref(layout_);
    if (context_) g_object_unref(context_);
    if (surfaceOptions_) cairo_font_options_destroy(surfaceOptions_);
}

bool TextLayout::followDrawing(cairo_t* cr) {
    // What Pango takes from a Cairo drawing: the transform without its offset, and the target's
    // font options. Handing it the same again still marks the context changed and throws the
    // layout away, so it is handed over only when one of them differs.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const std::array<double, 4> linear{m.xx, m.yx, m.xy, m.yy};
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(cr), options);
    if (context_ && linear == linear_ && surfaceOptions_ &&
        cairo_font_options_equal(options, surfaceOptions_)) {
        cairo_font_options_destroy(options);
        return false;
    }
    if (!context_) context_ = drawingContext();
    pango_cairo_update_context(cr, context_);
    linear_ = linear;
    if (surfaceOptions_) cairo_font_options_destroy(surfaceOptions_);
    surfaceOptions_ = options;
    return true;
}

Size TextLayout::draw(Context& context, const std::string& text, const Rect& rect, Color color) {
    std::lock_guard lock(text::mutex());
    context.draw([&](cairo_t* cr) {
        if (followDrawing(cr) || !layout_ || text != text_ || rect.size != size_) {
            Laid laid;
            layOut(laid, context_, text, *font_, rect.size, mode_, alignment_);
            if (layout_) g_object_unref(layout_);
            layout_ = std::exchange(laid.layout, nullptr);
            width_ = laid.width;
            height_ = laid.height;
            text_ = text;
            size_ = rect.size;
        }
        show(cr, layout_, width_, height_, rect, *font_, color);
    });
    return whole(width_, height_);
}

Font::Ptr fontShrunkToFit(const std::string& text, const Font& font, double width, double height,
                          double minimumSize) {
    double size = std::trunc(font.pointSize());
    Font::Ptr current;
    while (true) {
        Font::Ptr next = font.withSize(size);
        if (!next) break;
        current = next;
        if (measureText(text, *current, {width, kUnbounded}, LineBreakMode::WordWrap).height <= height) break;
        size -= 1;
        if (size <= minimumSize) break;
    }
    return current;
}

} // namespace gfx
