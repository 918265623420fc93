#include "External/libraries/HXUI/HXActionSheet/HXActionSheetLayout.h"

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetButton.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetButtonCancel.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetButtonDestructive.h"
#include "Platform/Graphics/Geometry.h"

FND_DEFINE_CLASS(HXActionSheetLayout, "HXActionSheetLayout", ui::View, c) {}

void HXActionSheetLayout::setSpacerImage(gfx::Image::Ptr image) {
    spacerImage_ = std::move(image);
    for (auto& s : spacers_) s->setImage(spacerImage_);
}

void HXActionSheetLayout::clearButtons() {
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
}

void HXActionSheetLayout::addControl(std::shared_ptr<ui::Control> control) {
    addSubview(control);
    buttons_.push_back(std::move(control));
}

std::shared_ptr<ui::Control> HXActionSheetLayout::addButtonForItem(const HXActionSheetItem::Ptr& item) {
    std::shared_ptr<HXActionSheetButton> button;
    if (item->style() == HXActionSheetItem::StyleCancel)
        button = std::make_shared<HXActionSheetButtonCancel>();
    else if (item->style() == HXActionSheetItem::StyleDestructive)
        button = std::make_shared<HXActionSheetButtonDestructive>();
    else
        button = std::make_shared<HXActionSheetButton>();
    if (!item->title().empty()) button->setTitle(item->title(), ui::ControlStateNormal);
    if (item->image()) button->setImage(item->image(), ui::ControlStateNormal);
    button->setItem(item);
    addControl(button);
    return button;
}

void HXActionSheetLayout::removeSpacers() {
    for (auto& s : spacers_) s->removeFromSuperview();
    spacers_.clear();
}

void HXActionSheetLayout::addSpacer(gfx::Image::Ptr image, gfx::Rect frame) {
    auto spacer = std::make_shared<ui::ImageView>(std::move(image));
    spacer->setFrame(frame);
    addSubview(spacer);
    spacers_.push_back(spacer);
}

float HXActionSheetLayout::placeButtons(const std::vector<std::shared_ptr<ui::Control>>& controls, float y) {
    const double W = size_.width, px = buttonPadding_.width, py = buttonPadding_.height;
    for (const auto& control : controls) {
        control->layoutIfNeeded();
        double h = 0;
        auto* button = dynamic_cast<ui::Button*>(control.get());
        if (auto own = button ? button->backgroundImageForState(ui::ControlStateNormal) : nullptr)
            h = own->size().height;
        else if (auto fallback = HXActionSheetButton::appearanceBackgroundImage())
            h = fallback->size().height;
        const float top = addButtonSpacer(*control, y);
        control->setFrame(gfx::integral(gfx::Rect(px, top + py / 2, W - 2 * px, h)));
        y = float(top + h + py);
    }
    return y;
}
