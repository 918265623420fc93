#pragma once
// A text view: several lines of text, wrapped at word ends, that take typing while the view is
// first responder. A tap makes an editable view first responder and brings up the keyboard;
// typed text goes at the end, the return key starts a new line and delete takes the last
// character; resigning takes the keyboard down. Text longer than the view shows its last lines
// while edited, its first ones at rest.
//
// Posts TextViewTextDidBeginEditingNotification, TextViewTextDidChangeNotification and
// TextViewTextDidEndEditingNotification (object: the view). Main thread only.

#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/View.h"

#include <optional>
#include <string>

namespace ui {

inline constexpr const char* TextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* TextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
inline constexpr const char* TextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

class TextView : public View {
    FND_OBJECT()
public:
    explicit TextView(Rect frame = {});

    const std::string& text() const { return text_; }
    // Sets the text without posting (as a program does).
    void setText(std::string text);
    const gfx::Font::Ptr& font() const { return font_; }
    void setFont(gfx::Font::Ptr font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(gfx::Color color);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isEditing() const { return editing_; }

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool acceptsTextInput() const override { return editing_; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    // The room the text is laid out in: the bounds less a margin on each side.
    static constexpr double kInset = 8;

protected:
    void drawRect(gfx::Context& context, const Rect& rect) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;

private:
    void textChanged();

    std::string text_;
    gfx::Font::Ptr font_;
    gfx::Color textColor_ = gfx::Color::black();
    bool editable_ = true;
    bool editing_ = false;
};

} // namespace ui
