#pragma once
// The bubble of an image-drawn popover: a stretched background picture with an arrow picture in
// its transparent margin, pointing at an anchor rectangle, and the content inset inside it.
//
// Geometry: each permitted arrow direction (up, down, left, right, in that order) gives a
// candidate placement; the bubble slides along the display area's edge to stay inside it and the
// arrow moves the other way so that it still points at the anchor. The candidate showing most of
// the bubble inside the display area wins; one whose arrow had to leave the bubble's straight
// edge is only a fallback, used when no well-placed candidate shows anything. Callers must permit
// at least one direction that shows part of the bubble.
//
// While repositionForKeyboard is on, a keyboard covering the content moves the bubble up until
// its bottom meets the keyboard, and back when the keyboard hides; both moves are posted with a
// PopOverNotificationInfo as the notification's object.
//
// Main thread only.

#include "External/libraries/UIKit/Popover/PopoverController/PopoverContainerViewProperties.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/PopoverArrowDirection.h"
#include "Platform/UIKit/View.h"

#include <memory>

inline constexpr const char* kCurrentPopOverMovedDueToKeyboardNotification =
    "kCurrentPopOverMovedDueToKeyboardNotification";
inline constexpr const char* kCurrentPopOverRestoredDueToKeyboardNotification =
    "kCurrentPopOverRestoredDueToKeyboardNotification";

class PopoverContainerView : public ui::View {
public:
    // Builds the bubble for a content of `size` pointing at `anchorRect` inside `displayArea`
    // (both in the coordinates of the view it will be added to). An anchor of zero width gives a
    // bubble that fills the display area, without arrow.
    static std::shared_ptr<PopoverContainerView> make(gfx::Size size, gfx::Rect anchorRect, gfx::Rect displayArea,
                                                      unsigned permittedArrowDirections,
                                                      PopoverContainerViewProperties::Ptr properties,
                                                      bool showFromTargetCenter = false,
                                                      bool centraliseInScreen = false);
    ~PopoverContainerView() override;

    // A new content size: the geometry runs again with the first placement's inputs.
    void updateToSize(gfx::Size size);
    // A new anchor and display area.
    void updatePositionWithAnchorRect(gfx::Rect anchorRect, gfx::Rect displayArea, unsigned permittedArrowDirections);
    // Chooses the arrow direction and fills offset, borderRect and arrowRect (see the top).
    void determineGeometryForSize(gfx::Size size, gfx::Rect anchorRect, gfx::Rect displayArea,
                                  unsigned permittedArrowDirections);

    // Where the content goes, in the bubble's coordinates; also the only area that takes touches.
    gfx::Rect contentRect() const;
    gfx::Size contentSize() const { return contentRect().size; }
    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
    void setContentView(const std::shared_ptr<ui::View>& view);

    bool includeBorder() const;
    void setIncludeBorder(bool on);
    bool includeShadow() const { return includeShadow_; }
    void setIncludeShadow(bool on);
    // The skin's picture of an arrow direction (1, 2, 4 or 8); none for anything else.
    gfx::Image::Ptr arrowImageForDirection(unsigned direction) const;
    // Changes the arrow picture only when `direction` is the arrow's current one.
    void setArrowImage(gfx::Image::Ptr image, unsigned direction);
    gfx::Image::Ptr contentBackgroundImage() const;
    void setContentBackgroundImage(gfx::Image::Ptr image);

    unsigned arrowDirection() const { return arrowDirection_; }
    const PopoverContainerViewProperties::Ptr& properties() const { return properties_; }
    bool repositionForKeyboard() const { return repositionForKeyboard_; }
    void setRepositionForKeyboard(bool on) { repositionForKeyboard_ = on; }
    bool showFromTargetCenter() const { return showFromTargetCenter_; }
    bool centraliseInScreen() const { return centraliseInScreen_; }

    // The geometry's results, in the bubble's own coordinates (before the border's shift).
    gfx::Rect arrowRect() const { return arrowRect_; }
    gfx::Rect borderRect() const { return borderRect_; }
    // Where the geometry's origin lies in the display area.
    gfx::Point offset() const { return offset_; }
    gfx::Size correctedSize() const { return correctedSize_; }
    gfx::Point preKeyboardPosition() const { return preKeyboardPosition_; }

    const std::shared_ptr<ui::ImageView>& borderImageView() const { return borderImageView_; }
    const std::shared_ptr<ui::ImageView>& arrowImageView() const { return arrowImageView_; }
    const std::shared_ptr<ui::ImageView>& contentBackgroundView() const { return contentBackgroundView_; }

    std::shared_ptr<ui::View> hitTest(gfx::Point point, const ui::Event* event) override;
    bool pointInside(gfx::Point point, const ui::Event* event) const override;
    // Touches that reach the bubble stop here (they would otherwise reach the dismiss button).
    void touchesBegan(const ui::TouchSet&, const ui::Event*) override {}
    void touchesMoved(const ui::TouchSet&, const ui::Event*) override {}
    void touchesEnded(const ui::TouchSet&, const ui::Event*) override {}
    void touchesCancelled(const ui::TouchSet&, const ui::Event*) override {}

protected:
    void layoutSubviews() override;

private:
    PopoverContainerView() = default;
    gfx::Size corrected(gfx::Size size) const;
    void placeFrame(gfx::Rect displayArea, gfx::Rect anchorRect);
    // The content rectangle before rounding and the horizontal shift it made (see contentRect).
    gfx::Rect rawContentRect(double* shiftX) const;
    gfx::Rect shiftedBorderRect() const;
    void observeKeyboard();
    void keyboardDidShow(const fnd::Notification& note);
    void keyboardWillHide();

    PopoverContainerViewProperties::Ptr properties_;
    bool showFromTargetCenter_ = false;
    bool centraliseInScreen_ = false;
    gfx::Image::Ptr borderImage_;
    std::shared_ptr<ui::ImageView> borderImageView_;
    std::shared_ptr<ui::ImageView> contentBackgroundView_;
    std::shared_ptr<ui::ImageView> arrowImageView_;
    unsigned arrowDirection_ = ui::PopoverArrowDirectionUnknown;
    gfx::Rect arrowRect_;
    gfx::Rect borderRect_;
    gfx::Point offset_;
    gfx::Rect initialAnchorRect_;
    gfx::Rect initialDisplayArea_;
    unsigned initialArrowDirections_ = 0;
    gfx::Size correctedSize_;
    std::shared_ptr<ui::View> contentView_;
    gfx::Point preKeyboardPosition_;
    bool repositionForKeyboard_ = true;
    bool includeShadow_ = false;
    bool arrowShown_ = true;
};
