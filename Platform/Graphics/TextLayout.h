#pragma once
// A text in a font laid out once and drawn as drawText() draws it, as often as needed: for a label
// drawn on every frame whose text seldom changes. It lays out again only when the text, the
// rectangle's size or the drawing's scale, turn or font options change. One thread at a time.
// Implemented beside drawText() in Text.cpp, whose layout code it shares.

#include "Platform/Graphics/Text.h"

#include <array>

typedef struct _cairo cairo_t;
typedef struct _cairo_font_options cairo_font_options_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace gfx {

class TextLayout {
public:
    TextLayout(Font::Ptr font, LineBreakMode mode, TextAlignment alignment);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    const Font& font() const { return *font_; }
    Size draw(Context& context, const std::string& text, const Rect& rect, Color color);

private:
    // Brings the Pango context in line with the Cairo drawing; true when that changed it.
    bool followDrawing(cairo_t* cr);

    Font::Ptr font_;
    LineBreakMode mode_;
    TextAlignment alignment_;
    std::string text_;
    Size size_{-1, -1};
    std::array<double, 4> linear_{};
    cairo_font_options_t* surfaceOptions_ = nullptr;
    double width_ = 0;
    double height_ = 0;
    PangoContext* context_ = nullptr;
    PangoLayout* layout_ = nullptr;
};

} // namespace gfx
