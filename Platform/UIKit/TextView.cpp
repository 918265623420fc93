#include "Platform/UIKit/TextView.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Keyboard.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/Touch.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(ui::TextView, "UITextView", ui::View, c) {
    c.factory();
    c.setter("setText:", &ui::TextView::setText);
    c.setter("setTextColor:", &ui::TextView::setTextColor);
}

namespace ui {
namespace {
constexpr double kViewCaretWidth = 2;
} // namespace

TextView::TextView(Rect frame) : View(frame), font_(gfx::Font::systemFont(12)) {
    setContentMode(ViewContentMode::Redraw);
    setClipsToBounds(true);
}

void TextView::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    setNeedsDisplay();
}

void TextView::setFont(gfx::Font::Ptr font) {
    font_ = font ? std::move(font) : gfx::Font::systemFont(12);
    setNeedsDisplay();
}

void TextView::setTextColor(gfx::Color color) {
    textColor_ = std::move(color);
    setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable_) resignFirstResponder();
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    auto keep = sharedSelf<TextView>();
    // A field giving way to this view leaves the keyboard up.
    auto current = Application::sharedApplication().firstResponder();
    const bool handover = current && current->acceptsTextInput();
    if (handover) Keyboard::beginHandover();
    const bool ok = View::becomeFirstResponder();
    if (handover) Keyboard::endHandover();
    if (!ok) return false;
    editing_ = true;
    setNeedsDisplay();
    fnd::NotificationCenter::defaultCenter().post(TextViewTextDidBeginEditingNotification, this);
    if (isFirstResponder()) Keyboard::show();
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto keep = sharedSelf<TextView>();
    if (!View::resignFirstResponder()) return false;
    editing_ = false;
    setNeedsDisplay();
    fnd::NotificationCenter::defaultCenter().post(TextViewTextDidEndEditingNotification, this);
    if (!Keyboard::inHandover()) Keyboard::hide();
    return true;
}

void TextView::insertText(const std::string& text) {
    if (!editing_ || text.empty()) return;
    text_ += text;
    textChanged();
}

void TextView::deleteBackward() {
    if (!editing_ || text_.empty()) return;
    // The last character: its lead byte and the continuation bytes after it.
    std::size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    text_.erase(i);
    textChanged();
}

void TextView::textChanged() {
    auto keep = sharedSelf<TextView>();
    setNeedsDisplay();
    fnd::NotificationCenter::defaultCenter().post(TextViewTextDidChangeNotification, this);
}

void TextView::touchesEnded(const TouchSet& touches, const Event* event) {
    View::touchesEnded(touches, event);
    if (touches.empty() || !touches.front()) return;
    if (bounds().contains(touches.front()->locationInView(this))) becomeFirstResponder();
}

void TextView::drawRect(gfx::Context& context, const Rect&) {
    const Rect room = gfx::inset(bounds(), gfx::EdgeInsets{kInset, kInset, kInset, kInset});
    if (room.isEmpty()) return;
    // A line break at the end starts an empty line, which the caret stands on.
    const std::string measuredText = text_.empty() || text_.back() == '\n' ? text_ + " " : text_;
    const gfx::Size needed =
        gfx::measureText(measuredText, *font_, {room.width(), gfx::kUnbounded}, gfx::LineBreakMode::WordWrap);
    const double height = std::max(needed.height, std::ceil(font_->lineHeight()));
    // Edited, the last lines stay in view; at rest, the first ones.
    const double top = editing_ && height > room.height() ? room.maxY() - height : room.y();
    context.save();
    context.clipToRect(room);
    if (!text_.empty())
        gfx::drawText(context, text_, Rect(room.x(), top, room.width(), height), *font_, gfx::LineBreakMode::WordWrap,
                      gfx::TextAlignment::Left, textColor_);
    if (editing_) {
        // The caret after the last character, on the last line; where the last paragraph wraps,
        // its end is placed by its width past the whole lines, near enough for a caret.
        const auto lastBreak = text_.find_last_of('\n');
        const std::string paragraph = lastBreak == std::string::npos ? text_ : text_.substr(lastBreak + 1);
        double width = paragraph.empty() ? 0 : gfx::measureText(paragraph, *font_).width;
        if (width > room.width()) width = std::fmod(width, room.width());
        const double lineHeight = std::ceil(font_->lineHeight());
        const double x = std::min(room.x() + width, room.maxX() - kViewCaretWidth);
        context.setFillColor(look::color("AccentColor"));
        context.fillRect(Rect(x, top + height - lineHeight, kViewCaretWidth, lineHeight));
    }
    context.restore();
}

} // namespace ui
