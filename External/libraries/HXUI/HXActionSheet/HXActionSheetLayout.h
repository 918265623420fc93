#pragma once
// How an action sheet's items become controls and where they go for a given width. The three
// layouts are a column of buttons, a grid of icons above the cancel button, and a caller's own
// view above a column of buttons. Every layout places a separator above the cancel button.

#include "External/libraries/HXUI/HXActionSheet/HXActionSheetItem.h"
#include "Platform/UIKit/Control.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <vector>

class HXActionSheetLayout : public ui::View {
    FND_OBJECT()
public:
    explicit HXActionSheetLayout(gfx::Rect frame = {}) : View(frame) {}

    // Replaces `buttons` with one control per item (cancel items only when `includeCancel`).
    virtual void createButtonsFromItems(const std::vector<HXActionSheetItem::Ptr>& items, bool includeCancel) = 0;
    // Places a separator for the control when it needs one; returns the y at which it goes.
    virtual float addButtonSpacer(ui::Control& control, float y) = 0;
    // Places the controls for the stored width; returns the height.
    virtual float layout() = 0;

    const std::vector<std::shared_ptr<ui::Control>>& buttons() const { return buttons_; }
    // (horizontal inset of buttons, vertical gap unit)
    gfx::Size buttonPadding() const { return buttonPadding_; }
    void setButtonPadding(gfx::Size padding) { buttonPadding_ = padding; }
    gfx::Size size() const { return size_; }
    void setSize(gfx::Size size) { size_ = size; }
    const gfx::Image::Ptr& spacerImage() const { return spacerImage_; }
    // Also shows the image in every separator already placed.
    void setSpacerImage(gfx::Image::Ptr image);
    const std::vector<std::shared_ptr<ui::ImageView>>& spacers() const { return spacers_; }

protected:
    // A button of the item's kind, with its title, picture and item, added and listed.
    std::shared_ptr<ui::Control> addButtonForItem(const HXActionSheetItem::Ptr& item);
    void addControl(std::shared_ptr<ui::Control> control);
    void clearButtons();
    void removeSpacers();
    // A separator at `frame` showing `image`.
    void addSpacer(gfx::Image::Ptr image, gfx::Rect frame);
    // The button column from `y` down: each control with its separator; returns the y below.
    float placeButtons(const std::vector<std::shared_ptr<ui::Control>>& controls, float y);

    std::vector<std::shared_ptr<ui::Control>> buttons_;
    gfx::Size buttonPadding_;
    gfx::Size size_;
    gfx::Image::Ptr spacerImage_;
    std::vector<std::shared_ptr<ui::ImageView>> spacers_;
};
