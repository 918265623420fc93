#pragma once
// A text field: one line of editable text. Tapping it makes it first responder (when its delegate
// agrees), which begins editing and brings up the keyboard; typed text (from the backends, through
// the responder's text input) is added at the end after the delegate agrees to the change; the
// return key asks the delegate and sends editing-did-end-on-exit; resigning ends editing and takes
// the keyboard down. The clear button empties the field.
//
// Secure entry shows a bullet per character. Placeholder text shows in grey while the field is
// empty. Text goes in the text rectangle (the editing rectangle while editing): the bounds less
// the border, the left and right views and the clear button.
//
// Posts TextFieldTextDidBeginEditingNotification, TextFieldTextDidChangeNotification and
// TextFieldTextDidEndEditingNotification (object: the field). Main thread only.

#include "Platform/UIKit/Control.h"
#include "Platform/UIKit/Label.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class TextField;

inline constexpr const char* TextFieldTextDidBeginEditingNotification =
    "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* TextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* TextFieldTextDidEndEditingNotification =
    "UITextFieldTextDidEndEditingNotification";

// A range of the text in UTF-16 units, as the platform counts characters.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& field) { return (void)field, true; }
    virtual void textFieldDidBeginEditing(TextField& field) { (void)field; }
    virtual bool textFieldShouldEndEditing(TextField& field) { return (void)field, true; }
    virtual void textFieldDidEndEditing(TextField& field) { (void)field; }
    virtual bool shouldChangeCharactersInRange(TextField& field, TextRange range,
                                               const std::string& replacement) {
        return (void)field, (void)range, (void)replacement, true;
    }
    virtual bool textFieldShouldClear(TextField& field) { return (void)field, true; }
    virtual bool textFieldShouldReturn(TextField& field) { return (void)field, true; }
};

enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };
enum class KeyboardType {
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
    DecimalPad = 8,
    Twitter = 9,
};
enum class ReturnKeyType {
    Default = 0,
    Go = 1,
    Google = 2,
    Join = 3,
    Next = 4,
    Route = 5,
    Search = 6,
    Send = 7,
    Yahoo = 8,
    Done = 9,
    EmergencyCall = 10,
};
enum class TextAutocapitalizationType { None = 0, Words = 1, Sentences = 2, AllCharacters = 3 };
enum class TextAutocorrectionType { Default = 0, No = 1, Yes = 2 };
enum class KeyboardAppearance { Default = 0, Alert = 1 };

class TextField : public Control {
    FND_OBJECT()
public:
    explicit TextField(Rect frame = {});
    ~TextField() override;

    const std::string& text() const { return text_; }
    // Sets the text without asking the delegate or sending events (as a program does).
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    const gfx::Font::Ptr& font() const { return font_; }
    void setFont(gfx::Font::Ptr font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(gfx::Color color);
    // The fill of the rounded-rect border (white when none), and the caret's colour (the look's
    // accent when none).
    const std::optional<gfx::Color>& fieldColor() const { return fieldColor_; }
    void setFieldColor(std::optional<gfx::Color> color);
    gfx::Color caretColor() const;
    void setCaretColor(std::optional<gfx::Color> color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    const gfx::Image::Ptr& background() const { return background_; }
    void setBackground(gfx::Image::Ptr image);
    const gfx::Image::Ptr& disabledBackground() const { return disabledBackground_; }
    void setDisabledBackground(gfx::Image::Ptr image);
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool on) { clearsOnBeginEditing_ = on; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size);

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    const View::Ptr& leftView() const { return leftView_; }
    void setLeftView(View::Ptr view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const View::Ptr& rightView() const { return rightView_; }
    void setRightView(View::Ptr view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);

    // Text input traits: kept for the keyboard; typed text is not changed by them.
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool on);
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    TextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { autocapitalization_ = type; }
    TextAutocorrectionType autocorrectionType() const { return autocorrection_; }
    void setAutocorrectionType(TextAutocorrectionType type) { autocorrection_ = type; }
    KeyboardAppearance keyboardAppearance() const { return keyboardAppearance_; }
    void setKeyboardAppearance(KeyboardAppearance a) { keyboardAppearance_ = a; }
    bool enablesReturnKeyAutomatically() const { return enablesReturnKey_; }
    void setEnablesReturnKeyAutomatically(bool on) { enablesReturnKey_ = on; }

    bool isEditing() const { return editing_; }
    // The text as drawn (bullets for secure entry).
    std::string displayedText() const;
    bool isClearButtonShown() const;

    // Geometry hooks (in the bounds' space); subclasses move the text.
    virtual Rect borderRectForBounds(const Rect& bounds) const;
    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect placeholderRectForBounds(const Rect& bounds) const;
    virtual Rect editingRectForBounds(const Rect& bounds) const;
    virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
    virtual Rect leftViewRectForBounds(const Rect& bounds) const;
    virtual Rect rightViewRectForBounds(const Rect& bounds) const;

    // Responder.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool acceptsTextInput() const override { return editing_; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;

protected:
    virtual void drawTextInRect(gfx::Context& context, const Rect& rect);
    virtual void drawPlaceholderInRect(gfx::Context& context, const Rect& rect);
    void drawRect(gfx::Context& context, const Rect& rect) override;
    void layoutSubviews() override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;

private:
    // Replaces the range with the text when the delegate agrees; true when it changed.
    bool replace(TextRange range, const std::string& replacement);
    void textChanged();
    bool shows(TextFieldViewMode mode, const View::Ptr& view) const;
    Rect contentRect(const Rect& bounds) const;
    Rect placeInRect(const Rect& rect, const gfx::Font& font) const;

    std::string text_;
    std::string placeholder_;
    gfx::Font::Ptr font_;
    gfx::Color textColor_ = gfx::Color::black();
    std::optional<gfx::Color> fieldColor_;
    std::optional<gfx::Color> caretColor_;
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    gfx::Image::Ptr background_;
    gfx::Image::Ptr disabledBackground_;
    bool clearsOnBeginEditing_ = false;
    bool adjustsFontSize_ = false;
    double minimumFontSize_ = 0;
    std::weak_ptr<TextFieldDelegate> delegate_;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    View::Ptr leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    View::Ptr rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    TextAutocapitalizationType autocapitalization_ = TextAutocapitalizationType::None;
    TextAutocorrectionType autocorrection_ = TextAutocorrectionType::Default;
    KeyboardAppearance keyboardAppearance_ = KeyboardAppearance::Default;
    bool enablesReturnKey_ = false;
    bool editing_ = false;
};

} // namespace ui
