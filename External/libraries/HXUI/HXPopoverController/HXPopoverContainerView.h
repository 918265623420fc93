#pragma once
// The bubble of the themed popover: one skin picture per arrow direction, cut into three slices
// (the edge before the arrow, the arrow, the edge after it) so the arrow can sit anywhere along
// the side; the content framed inside the direction's content margins, its corners rounded and,
// for navigation content, an inner shadow laid over it.
//
// Geometry: each permitted direction (up, down, left, right) gives a candidate kept inside the
// display area; the candidate showing the largest area of bubble wins, an earlier direction
// keeping a tie. A bubble that would reach past its anchor point is shortened to it. The skin
// comes from the class's appearance records (HXPopoverController::setupDefaultTheme installs
// the default one).
//
// While repositionForKeyboard is on, a keyboard covering the content moves the bubble up and the
// keyboard's hiding moves it back, each posted with an HXPopOverNotificationInfo as the object.
//
// Main thread only.

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/PopoverArrowDirection.h"
#include "Platform/UIKit/View.h"

#include <array>
#include <memory>

class HXPopoverContainerView : public ui::View {
    FND_OBJECT()
public:
    HXPopoverContainerView(gfx::Size size, gfx::Rect anchorRect, gfx::Rect displayArea, unsigned permittedArrowDirections,
                           bool showFromCenter, bool includeBorder);
    ~HXPopoverContainerView() override;

    // The skin, per arrow direction.
    struct Skin {
        gfx::Image::Ptr image;
        gfx::EdgeInsets margin;
        gfx::EdgeInsets contentMargin;
        gfx::EdgeInsets outerContentMargin;
    };
    const Skin& downSkin() const { return skins_[1]; }
    const Skin& upSkin() const { return skins_[0]; }
    const Skin& leftSkin() const { return skins_[2]; }
    const Skin& rightSkin() const { return skins_[3]; }
    void setBgArrowDownImage(gfx::Image::Ptr image) { skins_[1].image = std::move(image), lastSliceDirection_ = -1; }
    void setBgArrowUpImage(gfx::Image::Ptr image) { skins_[0].image = std::move(image), lastSliceDirection_ = -1; }
    void setBgArrowLeftImage(gfx::Image::Ptr image) { skins_[2].image = std::move(image), lastSliceDirection_ = -1; }
    void setBgArrowRightImage(gfx::Image::Ptr image) { skins_[3].image = std::move(image), lastSliceDirection_ = -1; }
    void setBgArrowDownMargin(gfx::EdgeInsets m) { skins_[1].margin = m; }
    void setBgArrowUpMargin(gfx::EdgeInsets m) { skins_[0].margin = m; }
    void setBgArrowLeftMargin(gfx::EdgeInsets m) { skins_[2].margin = m; }
    void setBgArrowRightMargin(gfx::EdgeInsets m) { skins_[3].margin = m; }
    void setBgArrowDownContentMargin(gfx::EdgeInsets m) { skins_[1].contentMargin = m; }
    void setBgArrowUpContentMargin(gfx::EdgeInsets m) { skins_[0].contentMargin = m; }
    void setBgArrowLeftContentMargin(gfx::EdgeInsets m) { skins_[2].contentMargin = m; }
    void setBgArrowRightContentMargin(gfx::EdgeInsets m) { skins_[3].contentMargin = m; }
    void setBgArrowDownOuterContentMargin(gfx::EdgeInsets m) { skins_[1].outerContentMargin = m; }
    void setBgArrowUpOuterContentMargin(gfx::EdgeInsets m) { skins_[0].outerContentMargin = m; }
    void setBgArrowLeftOuterContentMargin(gfx::EdgeInsets m) { skins_[2].outerContentMargin = m; }
    void setBgArrowRightOuterContentMargin(gfx::EdgeInsets m) { skins_[3].outerContentMargin = m; }

    float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float r) { cornerRadius_ = r; }
    float innerShadowAmount() const { return innerShadowAmount_; }
    void setInnerShadowAmount(float a) { innerShadowAmount_ = a; }
    bool repositionForKeyboard() const { return repositionForKeyboard_; }
    void setRepositionForKeyboard(bool on) { repositionForKeyboard_ = on; }
    unsigned arrowDirection() const { return arrowDirection_; }

    void updateToSize(gfx::Size size);
    // The directions given here are not kept: those of creation stay in force.
    void updatePositionWithAnchorRect(gfx::Rect anchorRect, gfx::Rect displayArea, unsigned permittedArrowDirections);
    void determineGeometryForSize(gfx::Size size, gfx::Rect anchorRect, gfx::Rect displayArea, unsigned permitted);

    gfx::Rect contentRect() const;
    gfx::Size contentSize() const { return contentRect().size; }
    // Touches outside the content fall through to the views behind.
    bool pointInside(gfx::Point point, const ui::Event* event) const override;

    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
    void setContentView(const std::shared_ptr<ui::View>& view);
    const std::shared_ptr<ui::View>& cornerView() const { return cornerView_; }
    void setCornerView(const std::shared_ptr<ui::View>& view);
    gfx::Size cornerViewContentSize() const { return cornerViewContentSize_; }
    void setCornerViewContentSize(gfx::Size s) { cornerViewContentSize_ = s; }
    void setCornerRadius(float radius, ui::View& view);
    void setInnerShadow(float amount, ui::View& view);
    bool includeShadow() const { return layer()->shadowOpacity() != 0; }
    void setIncludeShadow(bool on);
    bool includeBorder() const { return true; }
    void setIncludeBorder(bool on) { includeBorder_ = on; }

    gfx::Rect arrowRect() const { return arrowRect_; }
    gfx::Rect borderRect() const { return borderRect_; }
    gfx::Point offset() const { return offset_; }
    const std::array<std::shared_ptr<ui::ImageView>, 3>& slices() const { return slices_; }

    static constexpr int kInnerShadowTag = 1982;

protected:
    void layoutSubviews() override;

private:
    const Skin& skinFor(unsigned direction) const;
    // The margin around the content for an arrow direction: the skin's content margin with the
    // border; without it the outer margin, still keeping the content off the arrow's band so it
    // starts beside the anchor rather than over it.
    gfx::EdgeInsets contentMarginFor(unsigned direction) const;
    void updateFrame(gfx::Size size);
    void updateEdgeImages();
    void keyboardDidShow(const fnd::Notification& note);
    void keyboardWillHide();

    std::array<Skin, 4> skins_; // up, down, left, right
    float cornerRadius_ = 6;
    float innerShadowAmount_ = 3;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::View> cornerView_;
    gfx::Size cornerViewContentSize_;
    bool repositionForKeyboard_ = true;
    unsigned arrowDirection_ = 0;
    bool showFromCenter_ = false;
    bool includeBorder_ = true;
    gfx::Size popoverSize_;
    gfx::Rect anchorRect_;
    gfx::Rect displayArea_;
    unsigned permitted_ = 0;
    gfx::Point offset_;
    gfx::Rect borderRect_;
    gfx::Rect arrowRect_;
    gfx::Point preKeyboardPosition_;
    std::array<std::shared_ptr<ui::ImageView>, 3> slices_;
    long lastSliceDirection_ = -1;
    bool inLayout_ = false;
};
