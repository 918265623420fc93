#pragma once
// A label: text in a font and colour, drawn in its bounds. The text is centred vertically, aligned
// horizontally, wrapped over at most numberOfLines lines (0: as many as fit) and broken or
// truncated by the line-break mode. A single-line label may shrink its font, down to the minimum
// font size, until the text fits its width. Text colours may be pattern colours.
//
// A new label has a white background, takes no touches and draws 17-point system text in black,
// one line, truncated at the tail.

#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <optional>
#include <string>

namespace gfx {
class TextLayout;
}

namespace ui {

using gfx::LineBreakMode;
using gfx::TextAlignment;

enum class BaselineAdjustment { AlignBaselines = 0, AlignCenters = 1, None = 2 };

class Label : public View {
    FND_OBJECT()
public:
    explicit Label(Rect frame = {});
    ~Label() override;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const gfx::Font::Ptr& font() const { return font_; }
    // A null font puts back the default (17-point system font).
    void setFont(gfx::Font::Ptr font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(gfx::Color color);
    const std::optional<gfx::Color>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<gfx::Color> color);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    const std::optional<gfx::Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<gfx::Color> color);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset);

    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);

    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size);
    BaselineAdjustment baselineAdjustment() const { return baselineAdjustment_; }
    void setBaselineAdjustment(BaselineAdjustment b) { baselineAdjustment_ = b; }

    // The font the text is drawn in now: the label's font, shrunk when it adjusts to its width.
    gfx::Font::Ptr displayFont() const;
    // The colour the text is drawn in now (highlighted, disabled or plain).
    gfx::Color currentTextColor() const;

    // One line: the whole text's width; several: wrapped to the size's width, at most
    // numberOfLines lines.
    Size sizeThatFits(Size size) const override;

    // Where the text goes in `bounds` for that many lines (0: no limit): the measured size of the
    // text, at the bounds' origin. Subclasses move it.
    virtual Rect textRectForBounds(const Rect& bounds, int numberOfLines) const;

protected:
    // Draws the text in rect (already placed vertically); subclasses inset it or draw around it.
    virtual void drawTextInRect(gfx::Context& context, const Rect& rect);
    void drawRect(gfx::Context& context, const Rect& rect) override;

private:
    double linesHeight(int lines, const gfx::Font& font) const;
    // gfx::measureText of the text, answered again without laying it out while the text, font,
    // constraint and mode stay the same.
    Size measured(const gfx::Font::Ptr& font, Size constraint, LineBreakMode mode) const;

    // The last text measured, and its size.
    struct Measure {
        std::string text;
        gfx::Font::Ptr font;
        Size constraint;
        LineBreakMode mode;
        Size size;
    };
    mutable std::optional<Measure> measure_;
    // The text laid out as last drawn; drawn again as it is while text, font and size stay.
    std::unique_ptr<gfx::TextLayout> textLayout_;
    LineBreakMode textLayoutMode_ = LineBreakMode::Clip;
    TextAlignment textLayoutAlignment_ = TextAlignment::Left;

    std::string text_;
    gfx::Font::Ptr font_;
    gfx::Color textColor_ = gfx::Color::black();
    std::optional<gfx::Color> highlightedTextColor_;
    std::optional<gfx::Color> shadowColor_;
    Size shadowOffset_{0, -1};
    TextAlignment alignment_ = TextAlignment::Left;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    int numberOfLines_ = 1;
    bool adjustsFontSize_ = false;
    double minimumFontSize_ = 0;
    BaselineAdjustment baselineAdjustment_ = BaselineAdjustment::AlignBaselines;
    bool highlighted_ = false;
    bool enabled_ = true;
};

} // namespace ui
