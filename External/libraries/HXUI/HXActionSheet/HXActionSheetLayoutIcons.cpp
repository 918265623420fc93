#include "External/libraries/HXUI/HXActionSheet/HXActionSheetLayoutIcons.h"

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetButtonCancel.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetIcon.h"

#include <cmath>

FND_DEFINE_CLASS(HXActionSheetLayoutIcons, "HXActionSheetLayoutIcons", HXActionSheetLayout, c) {}

void HXActionSheetLayoutIcons::createButtonsFromItems(const std::vector<HXActionSheetItem::Ptr>& items,
                                                      bool includeCancel) {
    clearButtons();
    for (const auto& item : items) {
        if (item->style() == HXActionSheetItem::StyleCancel && !includeCancel) continue;
        if (item->style() == HXActionSheetItem::StyleCancel || item->style() == HXActionSheetItem::StyleDestructive) {
            addButtonForItem(item);
            continue;
        }
        auto icon = std::make_shared<HXActionSheetIcon>();
        icon->setIconImage(item->image());
        icon->setTitle(item->title());
        icon->setItem(item);
        addControl(icon);
    }
}

float HXActionSheetLayoutIcons::addButtonSpacer(ui::Control& control, float y) {
    if (!dynamic_cast<HXActionSheetButtonCancel*>(&control)) return y;
    const double py = buttonPadding_.height;
    addSpacer(spacerImage_ ? spacerImage_ : gfx::Image::named("hx-action-sheet-spacer.png"),
              gfx::Rect(0, y + py, size_.width, 2));
    return float(y + 2 * py);
}

float HXActionSheetLayoutIcons::layout() {
    removeSpacers();
    const double W = size_.width;
    std::vector<std::shared_ptr<HXActionSheetIcon>> icons;
    std::vector<std::shared_ptr<ui::Control>> cancels;
    for (const auto& control : buttons_) {
        if (auto icon = std::dynamic_pointer_cast<HXActionSheetIcon>(control)) icons.push_back(icon);
        if (std::dynamic_pointer_cast<HXActionSheetButtonCancel>(control)) cancels.push_back(control);
    }
    // As many columns as fit at 106 points, at most four; never fewer than one.
    int n = std::max(1, std::min(4, int(icons.size())));
    while (n > 1 && W / n < kCell) --n;
    const double c = std::floor(W / n);
    double x = 0, r = 0;
    for (const auto& icon : icons) {
        icon->layoutIfNeeded();
        if (x + c > W) {
            r += kCell;
            x = 0;
        }
        icon->setFrame(gfx::Rect(0, 0, kCell, kCell));
        // The outer columns move in by an eighth of the room beside the picture.
        const auto& image = icon->iconImageView()->image();
        const double b = (c - (image ? image->size().width : 0)) / 8;
        const bool first = x == 0, last = x + 2 * c >= W;
        const double d = first == last ? 0 : (first ? b : -b);
        icon->setCenter(gfx::Point{std::round(x + c / 2 + d), std::round(r + kCell / 2)});
        x += c;
    }
    const float y = placeButtons(cancels, float(r + kCell));
    size_ = gfx::Size{W, y};
    return y;
}
