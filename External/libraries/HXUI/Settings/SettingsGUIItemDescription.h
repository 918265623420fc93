#pragma once
// A row showing a value as text at the right: a fixed description, or the answer of a provider
// asked on every update (the row refreshes each time its screen comes into view).

#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "Platform/UIKit/Label.h"

#include <functional>

class SettingsGUIItemDescription : public SettingsGUILabelItem {
    FND_OBJECT()
public:
    SettingsGUIItemDescription() = default;
    explicit SettingsGUIItemDescription(std::string label, std::optional<std::string> description = std::nullopt)
        : SettingsGUILabelItem(std::move(label)), description_(std::move(description)) {}
    ~SettingsGUIItemDescription() override;

    const std::optional<std::string>& description() const { return description_; }
    void setDescription(std::optional<std::string> text) { description_ = std::move(text); }
    // Answers the text when there is no fixed description.
    void setDescriptionProvider(std::function<std::string()> provider) { provider_ = std::move(provider); }
    // 100 when left 0.
    double width() const { return width_ > 0 ? width_ : 100; }
    void setWidth(double width) { width_ = width; }
    int descriptionTextAlignment() const { return descriptionTextAlignment_; }
    void setDescriptionTextAlignment(int alignment) { descriptionTextAlignment_ = alignment; }
    const std::optional<gfx::Color>& descriptionColor() const { return descriptionColor_; }
    void setDescriptionColor(std::optional<gfx::Color> color) { descriptionColor_ = color; }
    std::shared_ptr<ui::Label> descriptionLabel();

    void updateCell() override;

protected:
    ui::View::Ptr loadContentView() override;

private:
    std::optional<std::string> description_;
    std::function<std::string()> provider_;
    double width_ = 0;
    int descriptionTextAlignment_ = 2;
    std::optional<gfx::Color> descriptionColor_;
};
