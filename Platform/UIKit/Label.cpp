#include "Platform/UIKit/Label.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/TextLayout.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(ui::Label, "UILabel", ui::View, c) {
    c.factory();
    c.setter("setText:", &ui::Label::setText);
    c.setter("setFont:", [](ui::Label& l, std::shared_ptr<const gfx::Font> f) { l.setFont(std::move(f)); });
    c.setter("setTextColor:", &ui::Label::setTextColor);
    c.setter("setHighlightedTextColor:", &ui::Label::setHighlightedTextColor);
    c.setter("setShadowColor:", &ui::Label::setShadowColor);
    c.setter("setShadowOffset:", &ui::Label::setShadowOffset);
    c.setter("setTextAlignment:", &ui::Label::setTextAlignment);
    c.setter("setLineBreakMode:", &ui::Label::setLineBreakMode);
    c.setter("setNumberOfLines:", &ui::Label::setNumberOfLines);
    c.setter("setAdjustsFontSizeToFitWidth:", &ui::Label::setAdjustsFontSizeToFitWidth);
    c.setter("setMinimumFontSize:", &ui::Label::setMinimumFontSize);
    c.setter("setHighlighted:", &ui::Label::setHighlighted);
    c.setter("setEnabled:", &ui::Label::setEnabled);
}

namespace ui {
namespace {

gfx::Font::Ptr defaultFont() {
    return gfx::Font::systemFont(17);
}

// Smallest size a shrinking label goes to when no minimum is set.
constexpr double kSmallestFontSize = 4;

} // namespace

Label::Label(Rect frame) : View(frame), font_(defaultFont()) {
    setUserInteractionEnabled(false);
    setBackgroundColor(gfx::Color::whiteColor());
    setContentMode(ViewContentMode::Redraw);
}

Label::~Label() = default;

Size Label::measured(const gfx::Font::Ptr& font, Size constraint, LineBreakMode mode) const {
    if (measure_ && measure_->font == font && measure_->constraint == constraint && measure_->mode == mode &&
        measure_->text == text_)
        return measure_->size;
    const Size size = gfx::measureText(text_, *font, constraint, mode);
    measure_ = Measure{text_, font, constraint, mode, size};
    return size;
}

void Label::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(gfx::Font::Ptr font) {
    font_ = font ? std::move(font) : defaultFont();
    setNeedsDisplay();
}

void Label::setTextColor(gfx::Color color) {
    textColor_ = std::move(color);
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(std::optional<gfx::Color> color) {
    highlightedTextColor_ = std::move(color);
    if (highlighted_) setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void Label::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    setNeedsDisplay();
}

void Label::setShadowColor(std::optional<gfx::Color> color) {
    shadowColor_ = std::move(color);
    setNeedsDisplay();
}

void Label::setShadowOffset(Size offset) {
    shadowOffset_ = offset;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    numberOfLines_ = std::max(0, lines);
    setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool on) {
    adjustsFontSize_ = on;
    setNeedsDisplay();
}

void Label::setMinimumFontSize(double size) {
    minimumFontSize_ = std::max(0.0, size);
    setNeedsDisplay();
}

gfx::Font::Ptr Label::displayFont() const {
    if (!adjustsFontSize_ || numberOfLines_ != 1 || text_.empty()) return font_;
    double width = bounds().width();
    double floor = std::max(minimumFontSize_, kSmallestFontSize);
    gfx::Font::Ptr f = font_;
    // One point at a time: the sizes the platform tries, so the chosen size is a whole number.
    for (double size = std::floor(font_->pointSize()); size >= floor; size -= 1) {
        gfx::Font::Ptr candidate = font_->withSize(size);
        if (!candidate) break;
        f = candidate;
        if (gfx::measureText(text_, *f).width <= width) break;
    }
    return f;
}

gfx::Color Label::currentTextColor() const {
    if (highlighted_ && highlightedTextColor_) return *highlightedTextColor_;
    if (!enabled_)
        return textColor_.isPattern() ? textColor_ : textColor_.withAlpha(textColor_.alpha() * 0.44);
    return textColor_;
}

double Label::linesHeight(int lines, const gfx::Font& font) const {
    return lines > 0 ? std::ceil(lines * font.lineHeight()) : gfx::kUnbounded;
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) return {0, 0};
    if (numberOfLines_ == 1)
        return gfx::measureText(text_, *font_, {gfx::kUnbounded, gfx::kUnbounded}, lineBreakMode_);
    double width = size.width > 0 ? size.width : gfx::kUnbounded;
    return gfx::measureText(text_, *font_, {width, linesHeight(numberOfLines_, *font_)}, lineBreakMode_);
}

Rect Label::textRectForBounds(const Rect& b, int lines) const {
    if (text_.empty()) return Rect(b.origin, Size{0, 0});
    gfx::Font::Ptr f = displayFont();
    double height = std::min(b.height(), linesHeight(lines, *f));
    // A single line that is cut at its end still takes the bounds' width: it is one line however
    // long, so measure it without a width and clip.
    Size s = lines == 1 ? measured(f, {gfx::kUnbounded, height}, lineBreakMode_)
                        : measured(f, {b.width(), height}, lineBreakMode_);
    s.width = std::min(s.width, b.width());
    s.height = std::min(s.height, b.height());
    return Rect(b.origin, s);
}

void Label::drawRect(gfx::Context& context, const Rect&) {
    Rect b = bounds();
    Rect t = textRectForBounds(b, numberOfLines_);
    // Centred vertically; horizontal alignment is done across the full width.
    Rect placed(b.x(), b.y() + std::floor((b.height() - t.height()) / 2), b.width(), t.height());
    drawTextInRect(context, placed);
}

void Label::drawTextInRect(gfx::Context& context, const Rect& rect) {
    if (text_.empty() || rect.isEmpty()) return;
    gfx::Font::Ptr f = displayFont();
    // A single line keeps to one line: its breaking mode decides what is cut.
    LineBreakMode mode = lineBreakMode_;
    if (numberOfLines_ == 1 && (mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharWrap))
        mode = LineBreakMode::Clip;
    Rect area = rect;
    if (numberOfLines_ == 1) area.size.height = std::min(rect.height(), f->lineHeight() + 1);
    std::optional<gfx::TextShadow> shadow;
    if (shadowColor_) shadow = gfx::TextShadow{*shadowColor_, shadowOffset_, 0};
    gfx::Color colour = currentTextColor();
    if (!colour.isPattern()) {
        // As gfx::drawText draws it, through a layout kept for the next drawing.
        if (!textLayout_ || &textLayout_->font() != f.get() || textLayoutMode_ != mode ||
            textLayoutAlignment_ != alignment_) {
            textLayout_ = std::make_unique<gfx::TextLayout>(f, mode, alignment_);
            textLayoutMode_ = mode;
            textLayoutAlignment_ = alignment_;
        }
        if (shadow) {
            context.save();
            context.setShadow(shadow->offset, shadow->blur, shadow->color);
        }
        textLayout_->draw(context, text_, area, colour);
        if (shadow) context.restore();
        return;
    }
    // A pattern colour paints through the shape of the text: draw the text into a mask, then
    // fill the area with the pattern through it.
    double scale = context.scale();
    Rect local(0, 0, rect.width(), rect.height());
    auto maskContext = gfx::Context::makeImage(local.size, false, scale);
    if (!maskContext) return;
    Rect maskArea(0, 0, area.width(), area.height());
    gfx::drawText(*maskContext, text_, maskArea, *f, mode, alignment_, gfx::Color::whiteColor());
    auto mask = maskContext->makeBitmap();
    if (!mask) return;
    context.save();
    if (shadow) context.setShadow(shadow->offset, shadow->blur, shadow->color);
    // The mask is placed first row at the rectangle's bottom, as bitmaps are in a y-up space: flip
    // around the rectangle so it lands upright, and back for the fill.
    auto flip = [&] {
        context.translate(0, rect.minY() + rect.maxY());
        context.scaleBy(1, -1);
    };
    flip();
    context.clipToMask(rect, *mask);
    flip();
    context.setFillColor(colour);
    context.fillRect(rect);
    context.restore();
}

} // namespace ui
