#include "External/libraries/HXUI/Settings/SettingsGUIItemTextField.h"

#include "External/libraries/HXUI/Settings/LabelCell.h"
#include "External/libraries/HXUI/Settings/SettingsViewController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Text.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(SettingsGUIItemTextField, "SettingsGUIItemTextField", SettingsGUILabelItem, c) {
    c.factory();
}

SettingsGUIItemTextField::~SettingsGUIItemTextField() = default;

std::shared_ptr<ui::TextField> SettingsGUIItemTextField::textField() {
    return std::dynamic_pointer_cast<ui::TextField>(contentView());
}

ui::View::Ptr SettingsGUIItemTextField::loadContentView() {
    // The field gives way to a long title: what the title takes beyond 100 points.
    const std::string title = fnd::localized(label());
    double offset = 0;
    if (auto cell = labelCell()) {
        auto font = cell->labelView()->font() ? cell->labelView()->font() : cell->defaultLabelFont();
        offset = std::max(0.0, std::round(gfx::measureText(title, *font).width - 100));
    }
    const double width = (label().empty() ? 300 : 200) - offset;
    field_ = std::make_shared<ui::TextField>(ui::Rect(0, 0, width, 21));
    field_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(sharedSelf<SettingsGUIItemTextField>()));
    field_->addTarget(sharedSelf<SettingsGUIItemTextField>(), "edited", &SettingsGUIItemTextField::edited,
                      ui::ControlEventEditingChanged);
    applyTextProperties();
    return field_;
}

void SettingsGUIItemTextField::applyTextProperties() {
    if (!field_) return;
    field_->setText(text_);
    field_->setPlaceholder(placeholder_);
    field_->setAutocorrectionType(autocorrectionType_);
    field_->setAutocapitalizationType(autocapitalizationType_);
    field_->setKeyboardType(keyboardType_);
    field_->setSecureTextEntry(secureTextEntry_);
    field_->setReturnKeyType(ui::ReturnKeyType::Next);
    if (showClear_) field_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
}

void SettingsGUIItemTextField::edited() {
    if (field_) text_ = field_->text();
    itemChanged_.invoke(this);
}

void SettingsGUIItemTextField::updateCell() {
    updateLabelCell();
    applyTextProperties();
}

void SettingsGUIItemTextField::focus() {
    if (auto field = textField()) field->becomeFirstResponder();
}

void SettingsGUIItemTextField::unfocus() {
    if (field_ && field_->isFirstResponder()) field_->resignFirstResponder();
}

bool SettingsGUIItemTextField::isFocused() const {
    return field_ && field_->isFirstResponder();
}

bool SettingsGUIItemTextField::matchesView(const void* view) const {
    return field_ && view == field_.get();
}

bool SettingsGUIItemTextField::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    fnd::NotificationCenter::defaultCenter().post(kUITextFieldDidReturnNotification, &field);
    return true;
}
