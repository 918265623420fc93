#include "External/libraries/HXUI/Settings/SettingsGUIItemDescription.h"

FND_DEFINE_CLASS(SettingsGUIItemDescription, "SettingsGUIItemDescription", SettingsGUILabelItem, c) {
    c.factory();
}

SettingsGUIItemDescription::~SettingsGUIItemDescription() = default;

std::shared_ptr<ui::Label> SettingsGUIItemDescription::descriptionLabel() {
    return std::dynamic_pointer_cast<ui::Label>(contentView());
}

ui::View::Ptr SettingsGUIItemDescription::loadContentView() {
    setUpdateOnAppear(true);
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, width(), 50));
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(gfx::Font::systemFont(17));
    label->setTextColor(descriptionColor_ ? *descriptionColor_ : gfx::Color(50 / 255.0, 79 / 255.0, 133 / 255.0));
    label->setHighlightedTextColor(gfx::Color(1, 1, 1));
    label->setTextAlignment(static_cast<gfx::TextAlignment>(descriptionTextAlignment_));
    return label;
}

void SettingsGUIItemDescription::updateCell() {
    if (auto label = descriptionLabel())
        label->setText(description_ ? *description_ : provider_ ? provider_() : std::string());
    updateLabelCell();
}
