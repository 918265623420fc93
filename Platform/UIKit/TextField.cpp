#include "Platform/UIKit/TextField.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Keyboard.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/Touch.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(ui::TextField, "UITextField", ui::Control, c) {
    c.factory();
    c.setter("setText:", &ui::TextField::setText);
    c.setter("setPlaceholder:", &ui::TextField::setPlaceholder);
    c.setter("setTextColor:", &ui::TextField::setTextColor);
    c.setter("setFieldColor:", &ui::TextField::setFieldColor);
    c.setter("setCaretColor:", &ui::TextField::setCaretColor);
    c.setter("setTextAlignment:", &ui::TextField::setTextAlignment);
    c.setter("setBorderStyle:", &ui::TextField::setBorderStyle);
    c.setter("setClearButtonMode:", &ui::TextField::setClearButtonMode);
    c.setter("setSecureTextEntry:", &ui::TextField::setSecureTextEntry);
    c.setter("setKeyboardType:", &ui::TextField::setKeyboardType);
    c.setter("setReturnKeyType:", &ui::TextField::setReturnKeyType);
    c.setter("setAutocapitalizationType:", &ui::TextField::setAutocapitalizationType);
    c.setter("setAutocorrectionType:", &ui::TextField::setAutocorrectionType);
    c.setter("setFont:",
             [](ui::TextField& t, std::shared_ptr<const gfx::Font> f) { t.setFont(std::move(f)); });
}

namespace ui {
namespace {

constexpr double kClearButtonSide = 19;
const char* const kBullet = "\u2022";
constexpr double kCaretWidth = 2;
// The placeholder keeps clear of the caret that stands before it while editing.
constexpr double kCaretClearance = kCaretWidth + 2;

std::size_t utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 1;
}

// UTF-16 units of the text (characters above the basic plane take two).
std::size_t utf16Length(const std::string& s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = std::min(utf8Length(static_cast<unsigned char>(s[i])), s.size() - i);
        n += len == 4 ? 2 : 1;
        i += len;
    }
    return n;
}

// The byte offset of a UTF-16 position (clamped to the text's end).
std::size_t byteOffset(const std::string& s, std::size_t units) {
    std::size_t i = 0, n = 0;
    while (i < s.size() && n < units) {
        std::size_t len = std::min(utf8Length(static_cast<unsigned char>(s[i])), s.size() - i);
        n += len == 4 ? 2 : 1;
        i += len;
    }
    return i;
}

std::size_t characterCount(const std::string& s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();
         i += std::min(utf8Length(static_cast<unsigned char>(s[i])), s.size() - i))
        ++n;
    return n;
}

} // namespace

TextField::TextField(Rect frame) : Control(frame), font_(gfx::Font::systemFont(12)) {
    setContentMode(ViewContentMode::Redraw);
}

TextField::~TextField() = default;

// Properties ------------------------------------------------------------------------------------

void TextField::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    setNeedsDisplay();
    setNeedsLayout();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(gfx::Font::Ptr font) {
    font_ = font ? std::move(font) : gfx::Font::systemFont(12);
    setNeedsDisplay();
}

void TextField::setTextColor(gfx::Color color) {
    textColor_ = std::move(color);
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    borderStyle_ = style;
    setNeedsDisplay();
    setNeedsLayout();
}

void TextField::setBackground(gfx::Image::Ptr image) {
    background_ = std::move(image);
    setNeedsDisplay();
}

void TextField::setDisabledBackground(gfx::Image::Ptr image) {
    disabledBackground_ = std::move(image);
    setNeedsDisplay();
}

void TextField::setAdjustsFontSizeToFitWidth(bool on) {
    adjustsFontSize_ = on;
    setNeedsDisplay();
}

void TextField::setMinimumFontSize(double size) {
    minimumFontSize_ = std::max(0.0, size);
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearButtonMode_ = mode;
    setNeedsDisplay();
    setNeedsLayout();
}

void TextField::setLeftView(View::Ptr view) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    leftViewMode_ = mode;
    setNeedsLayout();
}

void TextField::setRightView(View::Ptr view) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    if (rightView_) addSubview(rightView_);
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    rightViewMode_ = mode;
    setNeedsLayout();
}

void TextField::setSecureTextEntry(bool on) {
    secure_ = on;
    setNeedsDisplay();
}

std::string TextField::displayedText() const {
    if (!secure_) return text_;
    std::string out;
    for (std::size_t i = 0, n = characterCount(text_); i < n; ++i)
        out += kBullet;
    return out;
}

bool TextField::shows(TextFieldViewMode mode, const View::Ptr& view) const {
    (void)view;
    switch (mode) {
    case TextFieldViewMode::Never:
        return false;
    case TextFieldViewMode::WhileEditing:
        return editing_;
    case TextFieldViewMode::UnlessEditing:
        return !editing_;
    case TextFieldViewMode::Always:
        return true;
    }
    return false;
}

bool TextField::isClearButtonShown() const {
    return !text_.empty() && shows(clearButtonMode_, nullptr);
}

// Geometry --------------------------------------------------------------------------------------

Rect TextField::borderRectForBounds(const Rect& b) const {
    return b;
}

Rect TextField::contentRect(const Rect& b) const {
    switch (borderStyle_) {
    case TextBorderStyle::None:
        return b;
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel:
        return gfx::inset(b, gfx::EdgeInsets{2, 2, 2, 2});
    case TextBorderStyle::RoundedRect:
        return gfx::inset(b, gfx::EdgeInsets{2, 7, 2, 7});
    }
    return b;
}

Rect TextField::leftViewRectForBounds(const Rect& b) const {
    if (!leftView_) return Rect(b.x(), b.y(), 0, 0);
    Size s = leftView_->frame().size;
    return Rect(b.x(), b.y() + std::round((b.height() - s.height) / 2), s.width, s.height);
}

Rect TextField::rightViewRectForBounds(const Rect& b) const {
    if (!rightView_) return Rect(b.maxX(), b.y(), 0, 0);
    Size s = rightView_->frame().size;
    return Rect(b.maxX() - s.width, b.y() + std::round((b.height() - s.height) / 2), s.width, s.height);
}

Rect TextField::clearButtonRectForBounds(const Rect& b) const {
    Rect c = contentRect(b);
    double right = c.maxX();
    if (rightView_ && shows(rightViewMode_, rightView_)) right = rightViewRectForBounds(b).x();
    return Rect(right - kClearButtonSide, b.y() + std::round((b.height() - kClearButtonSide) / 2),
                kClearButtonSide, kClearButtonSide);
}

Rect TextField::textRectForBounds(const Rect& b) const {
    Rect r = contentRect(b);
    double left = r.x(), right = r.maxX();
    if (leftView_ && shows(leftViewMode_, leftView_)) left = std::max(left, leftViewRectForBounds(b).maxX());
    if (rightView_ && shows(rightViewMode_, rightView_))
        right = std::min(right, rightViewRectForBounds(b).x());
    if (isClearButtonShown()) right = std::min(right, clearButtonRectForBounds(b).x());
    return Rect(left, r.y(), std::max(0.0, right - left), r.height());
}

Rect TextField::placeholderRectForBounds(const Rect& b) const {
    return textRectForBounds(b);
}

Rect TextField::editingRectForBounds(const Rect& b) const {
    return textRectForBounds(b);
}

void TextField::layoutSubviews() {
    Rect b = bounds();
    if (leftView_) {
        leftView_->setFrame(leftViewRectForBounds(b));
        leftView_->setHidden(!shows(leftViewMode_, leftView_));
    }
    if (rightView_) {
        rightView_->setFrame(rightViewRectForBounds(b));
        rightView_->setHidden(!shows(rightViewMode_, rightView_));
    }
}

// Drawing ---------------------------------------------------------------------------------------

Rect TextField::placeInRect(const Rect& rect, const gfx::Font& font) const {
    double h = std::min(rect.height(), std::ceil(font.lineHeight()));
    double y = rect.y();
    switch (contentVerticalAlignment()) {
    case ControlContentVerticalAlignment::Center:
        y = rect.y() + std::round((rect.height() - h) / 2);
        break;
    case ControlContentVerticalAlignment::Bottom:
        y = rect.maxY() - h;
        break;
    default:
        break;
    }
    return Rect(rect.x(), y, rect.width(), h);
}

void TextField::drawTextInRect(gfx::Context& context, const Rect& rect) {
    std::string shown = displayedText();
    gfx::Font::Ptr font = font_;
    if (adjustsFontSize_ && !shown.empty()) {
        double floor = std::max(minimumFontSize_, 4.0);
        for (double size = std::floor(font_->pointSize()); size >= floor; size -= 1) {
            auto f = font_->withSize(size);
            if (!f) break;
            font = f;
            if (gfx::measureText(shown, *f).width <= rect.width()) break;
        }
    }
    Rect line = placeInRect(rect, *font);
    gfx::Color colour = isEnabled() ? textColor_ : textColor_.withAlpha(textColor_.alpha() * 0.5);
    const double textWidth = shown.empty() ? 0 : gfx::measureText(shown, *font).width;
    if (!shown.empty()) {
        // While editing, a text longer than the field scrolls: its end and the caret after it stay
        // in view, its start goes out at the left.
        const bool scrolled = editing_ && textWidth > line.width() - kCaretWidth;
        const Rect drawn = scrolled ? Rect(line.maxX() - kCaretWidth - textWidth, line.y(), textWidth, line.height()) : line;
        context.save();
        context.clipToRect(line);
        gfx::drawText(context, shown, drawn, *font, LineBreakMode::Clip, scrolled ? TextAlignment::Left : alignment_,
                      colour);
        context.restore();
    }
    if (editing_) {
        // The caret after the last character.
        double w = std::min(line.width(), textWidth);
        double x = alignment_ == TextAlignment::Left    ? line.x() + w
                   : alignment_ == TextAlignment::Right ? line.maxX()
                                                        : line.midX() + w / 2;
        context.setFillColor(caretColor());
        context.fillRect(Rect(std::min(x, line.maxX() - kCaretWidth), line.y(), kCaretWidth, line.height()));
    }
}

void TextField::drawPlaceholderInRect(gfx::Context& context, const Rect& rect) {
    Rect r = rect;
    if (editing_ && alignment_ == TextAlignment::Left)
        r = gfx::inset(r, gfx::EdgeInsets{0, kCaretClearance, 0, 0});
    gfx::drawText(context, placeholder_, placeInRect(r, *font_), *font_, LineBreakMode::TruncateTail,
                  alignment_, look::color("PlaceholderColor", look::Family::Light));
}

void TextField::setFieldColor(std::optional<gfx::Color> color) {
    fieldColor_ = std::move(color);
    setNeedsDisplay();
}

gfx::Color TextField::caretColor() const {
    return caretColor_.value_or(look::color("AccentColor"));
}

void TextField::setCaretColor(std::optional<gfx::Color> color) {
    caretColor_ = std::move(color);
    setNeedsDisplay();
}

void TextField::drawRect(gfx::Context& context, const Rect&) {
    Rect b = borderRectForBounds(bounds());
    switch (borderStyle_) {
    case TextBorderStyle::None:
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel: {
        const gfx::Image::Ptr& image =
            !isEnabled() && disabledBackground_ ? disabledBackground_ : background_;
        if (image) image->draw(context, b);
        if (borderStyle_ == TextBorderStyle::Line) {
            context.setStrokeColor(gfx::Color::black());
            context.setLineWidth(1);
            context.strokeRect(gfx::inset(b, 0.5, 0.5));
        } else if (borderStyle_ == TextBorderStyle::Bezel) {
            context.setStrokeColor(gfx::Color::white(0.6));
            context.setLineWidth(1);
            context.strokeRect(gfx::inset(b, 0.5, 0.5));
            context.setFillColor(gfx::Color::white(0.35));
            context.fillRect(Rect(b.x(), b.y(), b.width(), 1));
        }
        break;
    }
    case TextBorderStyle::RoundedRect: {
        gfx::Path outline = gfx::Path::roundedRect(gfx::inset(b, 0.5, 0.5), 6);
        const gfx::Color fill = fieldColor_.value_or(gfx::Color::whiteColor());
        context.setFillColor(fill);
        context.beginPath();
        context.addPath(outline);
        context.fillPath();
        // A hairline a step away from the fill, darker on light fields, lighter on dark ones.
        const bool light = fill.red() + fill.green() + fill.blue() > 1.5;
        context.setStrokeColor(light ? gfx::Color::white(0, 0.18) : gfx::Color::white(1, 0.14));
        context.setLineWidth(1);
        context.beginPath();
        context.addPath(outline);
        context.strokePath();
        break;
    }
    }
    Rect area = editing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds());
    if (text_.empty() && !placeholder_.empty())
        drawPlaceholderInRect(context, editing_ ? area : placeholderRectForBounds(bounds()));
    drawTextInRect(context, area);
    if (isClearButtonShown()) {
        // A grey disc with a white cross.
        Rect c = gfx::inset(clearButtonRectForBounds(bounds()), 2, 2);
        context.setFillColor(gfx::Color::white(0.7));
        context.fillEllipse(c);
        Rect x = gfx::inset(c, c.width() * 0.3, c.height() * 0.3);
        context.setStrokeColor(gfx::Color::whiteColor());
        context.setLineWidth(1.5);
        context.strokeLineSegments(
            {{x.minX(), x.minY()}, {x.maxX(), x.maxY()}, {x.maxX(), x.minY()}, {x.minX(), x.maxY()}});
    }
}

// Editing ---------------------------------------------------------------------------------------

bool TextField::canBecomeFirstResponder() const {
    return isEnabled();
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    auto keep = sharedSelf<TextField>();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    // Another field giving way to this one leaves the keyboard up.
    auto current = Application::sharedApplication().firstResponder();
    bool handover = current && current->acceptsTextInput();
    if (handover) Keyboard::beginHandover();
    bool ok = Control::becomeFirstResponder();
    if (handover) Keyboard::endHandover();
    if (!ok) return false;
    editing_ = true;
    if (clearsOnBeginEditing_) text_.clear();
    setNeedsDisplay();
    setNeedsLayout();
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    fnd::NotificationCenter::defaultCenter().post(TextFieldTextDidBeginEditingNotification, this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    if (isFirstResponder()) Keyboard::show();
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto keep = sharedSelf<TextField>();
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    if (!Control::resignFirstResponder()) return false;
    editing_ = false;
    setNeedsDisplay();
    setNeedsLayout();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    fnd::NotificationCenter::defaultCenter().post(TextFieldTextDidEndEditingNotification, this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    if (!Keyboard::inHandover()) Keyboard::hide();
    return true;
}

bool TextField::replace(TextRange range, const std::string& replacement) {
    if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, replacement)) return false;
    std::size_t from = byteOffset(text_, range.location);
    std::size_t to = byteOffset(text_, range.location + range.length);
    text_ = text_.substr(0, from) + replacement + text_.substr(to);
    textChanged();
    return true;
}

void TextField::textChanged() {
    setNeedsDisplay();
    setNeedsLayout();
    fnd::NotificationCenter::defaultCenter().post(TextFieldTextDidChangeNotification, this);
    sendActionsForControlEvents(ControlEventEditingChanged);
}

void TextField::insertText(const std::string& text) {
    if (!editing_ || text.empty()) return;
    auto keep = sharedSelf<TextField>();
    if (text == "\n") {
        auto d = delegate();
        if (d && !d->textFieldShouldReturn(*this)) return;
        // The return key ends editing when something listens for it.
        bool ends = allControlEvents() & ControlEventEditingDidEndOnExit;
        sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
        if (ends) resignFirstResponder();
        return;
    }
    std::size_t end = utf16Length(text_);
    replace({end, 0}, text);
}

void TextField::deleteBackward() {
    if (!editing_ || text_.empty()) return;
    auto keep = sharedSelf<TextField>();
    // The last character, counted in UTF-16 units.
    std::size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80)
        --i;
    std::size_t units = utf8Length(static_cast<unsigned char>(text_[i])) == 4 ? 2 : 1;
    std::size_t end = utf16Length(text_);
    replace({end - units, units}, "");
}

void TextField::endTrackingWithTouch(const Touch* touch, const Event*) {
    if (!touch || !isTouchInside()) return;
    auto keep = sharedSelf<TextField>();
    Point p = touch->locationInView(this);
    if (isClearButtonShown() && gfx::inset(clearButtonRectForBounds(bounds()), -6, -6).contains(p)) {
        if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return;
        if (!editing_ && !becomeFirstResponder()) return;
        text_.clear();
        textChanged();
        return;
    }
    becomeFirstResponder();
}

} // namespace ui
