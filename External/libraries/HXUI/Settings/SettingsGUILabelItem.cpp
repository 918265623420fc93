#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"

#include "External/libraries/HXUI/GradientView.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/Settings/LabelCell.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/ImageView.h"

#include <atomic>

FND_DEFINE_CLASS(SettingsGUILabelItem, "SettingsGUILabelItem", SettingsGUIItem, c) {
    c.factory();
}

namespace {

std::atomic<bool> gStyleCell{true};

// The red face of a destructive row, the size of the cell and resizing with it.
ui::View::Ptr destructiveBackground(const ui::Rect& bounds) {
    auto face = std::make_shared<GradientView>(bounds);
    face->setGradientStartColor(gfx::Color(1, 0, 0));
    face->setGradientEndColor(gfx::Color(0.5, 0, 0));
    face->setIncludeGloss(true);
    face->setBorderColor(gfx::Color::black());
    face->setCornerRadius(5);
    face->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    return face;
}

} // namespace

SettingsGUILabelItem::SettingsGUILabelItem() {
    setCellID("SettingsGUILabelItem");
}

SettingsGUILabelItem::SettingsGUILabelItem(std::string label) : SettingsGUILabelItem() {
    label_ = std::move(label);
}

SettingsGUILabelItem::~SettingsGUILabelItem() = default;

bool SettingsGUILabelItem::styleCell() {
    return gStyleCell.load();
}

void SettingsGUILabelItem::setStyleCell(bool on) {
    gStyleCell.store(on);
}

ui::View::Ptr SettingsGUILabelItem::contentView() {
    if (!contentView_ && !contentViewLoaded_) {
        contentViewLoaded_ = true;
        contentView_ = loadContentView();
    }
    return contentView_;
}

std::shared_ptr<LabelCell> SettingsGUILabelItem::labelCell() {
    return std::dynamic_pointer_cast<LabelCell>(cell());
}

void SettingsGUILabelItem::setIsSelected(bool selected) {
    isSelected_ = selected;
    updateCell();
}

void SettingsGUILabelItem::loadCell() {
    setCell(std::make_shared<LabelCell>(detailLabel_ ? ui::TableViewCellStyle::Subtitle
                                                     : ui::TableViewCellStyle::Default));
}

void SettingsGUILabelItem::updateCell() {
    updateLabelCell();
}

ui::TableViewCellAccessoryType SettingsGUILabelItem::accessoryType() const {
    using Type = ui::TableViewCellAccessoryType;
    if (isSelected_) return Type::Checkmark;
    if (!isDisclosure_) return Type::None;
    if (disclosureType_ == 0) return Type::DisclosureIndicator;
    if (disclosureType_ == kDisclosureCheckmark) return Type::Checkmark;
    return Type::DetailDisclosureButton;
}

void SettingsGUILabelItem::accessorySelected() {
    accessoryAction_.invoke(this);
}

void SettingsGUILabelItem::updateLabelCell() {
    auto cell = labelCell();
    if (!cell) return;
    cell->setCheckmarkColor(HXThemeManager::defaultManager().checkmarkColor());
    cell->setAccessoryType(accessoryType());

    // The title goes to the standard label of the subtitle style, else to the cell's own.
    std::shared_ptr<ui::Label> title = detailLabel_ ? cell->textLabel() : cell->labelView();
    title->setText(fnd::localized(label_));
    title->setTextAlignment(static_cast<gfx::TextAlignment>(textAlignment_));
    title->setFont(labelFont_ ? labelFont_ : cell->defaultLabelFont());
    // The cell's own label keeps the row's ink over the theme's; the subtitle style's is the
    // standard label, which the theme does not colour afterwards.
    const std::optional<gfx::Color> ink = isDestructive_ ? std::optional(gfx::Color(1, 1, 1)) : labelColor_;
    if (!detailLabel_) cell->setRowLabelColor(ink);
    if (ink) title->setTextColor(*ink);
    if (detailLabel_) {
        if (auto detail = cell->detailTextLabel()) detail->setText(*detailLabel_);
    }

    cell->setView(contentView());

    auto icon = cell->imageView();
    icon->setImage(iconImage_);
    icon->setContentMode(static_cast<ui::ViewContentMode>(iconContentMode_));
    if (iconCornerRadius_ > 0) {
        icon->layer()->setCornerRadius(iconCornerRadius_);
        icon->setClipsToBounds(true);
    }
    if (iconBorderColor_) {
        icon->layer()->setBorderWidth(1);
        icon->layer()->setBorderColor(*iconBorderColor_);
    }
    cell->setIconSize(iconSize_);

    if (isDestructive_) {
        cell->setBackgroundView(destructiveBackground(cell->bounds()));
        title->setShadowColor(gfx::Color::black());
        title->setShadowOffset({0, 1});
    }

    cell->setNeedsLayout();
    cell->layoutIfNeeded();
}
