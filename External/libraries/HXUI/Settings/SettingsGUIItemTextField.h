#pragma once
// A row with a text field at the right. Every edit updates `text` and is reported; Return gives
// up the focus and posts kUITextFieldDidReturnNotification, so the screen moves it to the next
// text-field row. The field is 200 points wide beside a title (less what a title wider than 100
// points takes) and 300 without one.

#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "Platform/UIKit/TextField.h"

class SettingsGUIItemTextField : public SettingsGUILabelItem, public ui::TextFieldDelegate {
    FND_OBJECT()
public:
    SettingsGUIItemTextField() = default;
    explicit SettingsGUIItemTextField(std::string label, std::string text = {})
        : SettingsGUILabelItem(std::move(label)), text_(std::move(text)) {}
    ~SettingsGUIItemTextField() override;

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
    ui::TextAutocorrectionType autocorrectionType() const { return autocorrectionType_; }
    void setAutocorrectionType(ui::TextAutocorrectionType type) { autocorrectionType_ = type; }
    ui::TextAutocapitalizationType autocapitalizationType() const { return autocapitalizationType_; }
    void setAutocapitalizationType(ui::TextAutocapitalizationType type) { autocapitalizationType_ = type; }
    ui::KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(ui::KeyboardType type) { keyboardType_ = type; }
    bool secureTextEntry() const { return secureTextEntry_; }
    void setSecureTextEntry(bool on) { secureTextEntry_ = on; }
    bool showClear() const { return showClear_; }
    void setShowClear(bool on) { showClear_ = on; }
    const fnd::TargetAction& itemChanged() const { return itemChanged_; }
    // Sent with this item after every edit.
    void setItemChanged(fnd::TargetAction action) { itemChanged_ = std::move(action); }

    std::shared_ptr<ui::TextField> textField();
    void focus();
    void unfocus();
    bool isFocused() const;
    // Whether the view (by identity) is this row's text field.
    bool matchesView(const void* view) const;

    void updateCell() override;

    // ui::TextFieldDelegate
    bool textFieldShouldReturn(ui::TextField& field) override;

protected:
    ui::View::Ptr loadContentView() override;

private:
    void edited();
    void applyTextProperties();

    std::string text_;
    std::string placeholder_;
    ui::TextAutocorrectionType autocorrectionType_ = ui::TextAutocorrectionType::Default;
    ui::TextAutocapitalizationType autocapitalizationType_ = ui::TextAutocapitalizationType::Words;
    ui::KeyboardType keyboardType_{};
    bool secureTextEntry_ = false;
    bool showClear_ = false;
    fnd::TargetAction itemChanged_;
    std::shared_ptr<ui::TextField> field_;
};
