#include "External/libraries/HXUI/Settings/SettingsGUIItemViewController.h"

#include "External/libraries/HXUI/Settings/SettingsViewController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UIKit/NavigationController.h"

FND_DEFINE_CLASS(SettingsGUIItemViewController, "SettingsGUIItemViewController", SettingsGUILabelItem, c) {
    c.factory();
}

SettingsGUIItemViewController::~SettingsGUIItemViewController() = default;

std::shared_ptr<ui::Label> SettingsGUIItemViewController::descriptionLabel() {
    return std::dynamic_pointer_cast<ui::Label>(contentView());
}

ui::View::Ptr SettingsGUIItemViewController::loadContentView() {
    if (!description_) return nullptr;
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, 200, 50));
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Right);
    label->setFont(gfx::Font::systemFont(17));
    label->setTextColor(gfx::Color(50 / 255.0, 79 / 255.0, 133 / 255.0));
    label->setHighlightedTextColor(gfx::Color(1, 1, 1));
    return label;
}

ui::TableViewCellAccessoryType SettingsGUIItemViewController::accessoryType() const {
    // A screen whose class is not part of the application opens nothing, so nothing promises it.
    if (!viewController_.empty()) {
        const fnd::ClassInfo* cls = fnd::ClassRegistry::shared().classNamed(viewController_);
        if (!cls || !cls->isSubclassOf("UIViewController")) return ui::TableViewCellAccessoryType::None;
    }
    return ui::TableViewCellAccessoryType::DisclosureIndicator;
}

void SettingsGUIItemViewController::updateCell() {
    updateLabelCell();
    if (auto label = descriptionLabel()) label->setText(description_.value_or(std::string()));
}

void SettingsGUIItemViewController::itemSelected(const Screen& screen) {
    if (viewController_.empty()) {
        SettingsGUILabelItem::itemSelected(screen);
        return;
    }
    const fnd::ClassInfo* cls = fnd::ClassRegistry::shared().classNamed(viewController_);
    if (!cls || !cls->isSubclassOf("UIViewController")) return;
    auto next = std::dynamic_pointer_cast<ui::ViewController>(cls->create());
    if (!next) return;
    if (screen && next->respondsToSelector("initWithStyle:"))
        next->perform("initWithStyle:", {std::any(screen->tableView()->style())});
    selectAction().invoke(next.get());
    next->setTitle(fnd::localized(label()));
    if (!screen) return;
    next->setContentSizeForViewInPopover(screen->contentSizeForViewInPopover());
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(screen->navigationController()))
        nav->pushViewController(next, true);
}
