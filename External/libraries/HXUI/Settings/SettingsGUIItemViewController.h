#pragma once
// A row that opens another screen, named by its class, on the calling screen's navigation stack.
// The screen is made by name (fnd::ClassRegistry), in the calling table's style when it takes one,
// handed to the select action to be configured, titled with the row's label and pushed. A name
// that no class answers to shows without disclosure and does nothing.

#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "Platform/UIKit/Label.h"

class SettingsGUIItemViewController : public SettingsGUILabelItem {
    FND_OBJECT()
public:
    SettingsGUIItemViewController() = default;
    SettingsGUIItemViewController(std::string label, std::string viewController)
        : SettingsGUILabelItem(std::move(label)), viewController_(std::move(viewController)) {}
    ~SettingsGUIItemViewController() override;

    const std::string& viewController() const { return viewController_; }
    void setViewController(std::string className) { viewController_ = std::move(className); }
    const std::optional<std::string>& description() const { return description_; }
    void setDescription(std::optional<std::string> text) { description_ = std::move(text); }
    std::shared_ptr<ui::Label> descriptionLabel();

    ui::TableViewCellAccessoryType accessoryType() const override;
    void updateCell() override;
    void itemSelected(const Screen& screen) override;

protected:
    ui::View::Ptr loadContentView() override;

private:
    std::string viewController_;
    std::optional<std::string> description_;
};
