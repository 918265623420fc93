#include "External/libraries/HXUI/Settings/SettingsGUIItemSegment.h"

#include "External/libraries/HXUI/Settings/ControlCell.h"

FND_DEFINE_CLASS(SettingsGUIItemSegment, "SettingsGUIItemSegment", SettingsGUILabelItem, c) {
    c.factory();
}

SettingsGUIItemSegment::~SettingsGUIItemSegment() = default;

std::shared_ptr<ui::SegmentedControl> SettingsGUIItemSegment::segmentedControl() {
    return std::dynamic_pointer_cast<ui::SegmentedControl>(contentView());
}

void SettingsGUIItemSegment::loadCell() {
    setCell(std::make_shared<ControlCell>());
}

ui::View::Ptr SettingsGUIItemSegment::loadContentView() {
    std::vector<ui::SegmentedControl::Item> titles;
    for (const auto& choice : items_) titles.emplace_back(choice ? choice->title() : std::string());
    auto control = std::make_shared<ui::SegmentedControl>(std::move(titles));
    control->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
    control->sizeToFit();
    control->addTarget(sharedSelf<SettingsGUIItemSegment>(), "changed", &SettingsGUIItemSegment::changed,
                       ui::ControlEventValueChanged);
    return control;
}

void SettingsGUIItemSegment::changed() {
    if (auto control = segmentedControl()) selectedIndex_ = control->selectedSegmentIndex();
    itemChanged_.invoke(this);
}

void SettingsGUIItemSegment::updateCell() {
    auto cell = std::dynamic_pointer_cast<ControlCell>(this->cell());
    if (!cell) return;
    cell->setAccessoryType(accessoryType());
    auto control = segmentedControl();
    cell->setView(control);
    if (control) control->setSelectedSegmentIndex(selectedIndex_);
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
}
