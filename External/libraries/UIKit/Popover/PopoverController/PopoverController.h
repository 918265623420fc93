#pragma once
// Shows a content controller in an image-drawn bubble (PopoverContainerView) whose arrow points at
// an anchor rectangle: fades in and out, closes on a tap outside, follows the content's preferred
// size, and tells its delegate and the notification centre.
//
// While shown the controller keeps itself, its bubble and a full-size dismiss button behind the
// bubble. The delegate is held from presentation until the dismissal has been reported and then
// let go, so an owner that is also the delegate forms no cycle with its popover: set it before
// each presentation.
//
// Main thread only.

#include "External/libraries/UIKit/Popover/PopoverController/PopoverContainerView.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverControllerDelegate.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/PopoverArrowDirection.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <string>

inline constexpr const char* kCurrentPopOverResizeToContentNotification = "kCurrentPopOverResizeToContentNotification";
inline constexpr const char* kCurrentPopOverCloseNotification = "kCurrentPopOverCloseNotification";
inline constexpr const char* kCurrentPopOverDidAppearNotification = "kCurrentPopOverDidAppearNotification";
inline constexpr const char* kCurrentPopOverDidDisappearNotification = "kCurrentPopOverDidDisappearNotification";

class PopoverController : public fnd::Object, public ui::NavigationControllerDelegate {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<PopoverController>;
    static constexpr double kFadeDuration = 0.25;
    static constexpr double kResizeDuration = 0.5;

    static Ptr make(const std::shared_ptr<ui::ViewController>& contentViewController);
    ~PopoverController() override;

    const std::shared_ptr<ui::ViewController>& contentViewController() const { return content_; }
    // A navigation controller content gets the popover as its delegate; the content size follows.
    void setContentViewController(const std::shared_ptr<ui::ViewController>& controller);
    // The controller's size for popovers, else its navigation top's; a zero width gives 250 × 100.
    gfx::Size determineContentSize(const std::shared_ptr<ui::ViewController>& controller) const;

    void presentPopoverFromRect(gfx::Rect rect, const std::shared_ptr<ui::View>& view, unsigned permittedArrowDirections,
                                bool animated);
    void presentPopoverFromRect(gfx::Rect rect, gfx::Rect displayArea, const std::shared_ptr<ui::View>& view,
                                unsigned permittedArrowDirections, bool animated);
    // Fills `rect` exactly, without arrow.
    void presentPopoverInRect(gfx::Rect rect, const std::shared_ptr<ui::View>& view, bool animated);
    // Points at the source view (its popOverRect when it offers one). Both views must be given.
    void presentPopoverFromView(const std::shared_ptr<ui::View>& fromView, const std::shared_ptr<ui::View>& inView,
                                unsigned permittedArrowDirections, bool animated);

    void dismissPopoverAnimated(bool animated);
    // The tap outside: asks the delegate, then fades out.
    void actionDismiss(fnd::Object* sender = nullptr);
    void resizeToContentAnimated(bool animated);
    void resizeToContent() { resizeToContentAnimated(false); }
    void repositionPopoverFromRect(gfx::Rect rect, unsigned permittedArrowDirections);
    void repositionPopover();
    void readdToView(const std::shared_ptr<ui::View>& view);
    void removeView(const std::shared_ptr<ui::View>& view);

    static gfx::Rect displayAreaForView(const ui::View& view);
    PopoverContainerViewProperties::Ptr defaultContainerViewProperties() const;
    // Whether any popover of this class is shown.
    static bool popOverIsVisible();
    static int shownCountForTesting();
    static void resetForTesting();

    const std::shared_ptr<PopoverContainerView>& view() const { return view_; }
    const std::shared_ptr<ui::Button>& dismissButton() const { return dismissButton_; }
    bool popoverVisible() const { return popoverVisible_; }
    unsigned popoverArrowDirection() const { return popoverArrowDirection_; }
    std::shared_ptr<PopoverControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<PopoverControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    gfx::Size popoverContentSize() const { return popoverContentSize_; }
    void setPopoverContentSize(gfx::Size size) { popoverContentSize_ = size; }
    const PopoverContainerViewProperties::Ptr& containerViewProperties() const { return containerViewProperties_; }
    void setContainerViewProperties(PopoverContainerViewProperties::Ptr p) { containerViewProperties_ = std::move(p); }
    const std::shared_ptr<void>& context() const { return context_; }
    void setContext(std::shared_ptr<void> context) { context_ = std::move(context); }
    bool showFromTargetCenter() const { return showFromTargetCenter_; }
    void setShowFromTargetCenter(bool on) { showFromTargetCenter_ = on; }
    bool centraliseInScreen() const { return centraliseInScreen_; }
    void setCentraliseInScreen(bool on) { centraliseInScreen_ = on; }
    bool dismissing() const { return dismissing_; }
    bool doesNotRequireDismiss() const { return doesNotRequireDismiss_; }
    void setDoesNotRequireDismiss(bool on) { doesNotRequireDismiss_ = on; }
    bool includeBorder() const { return includeBorder_; }
    void setIncludeBorder(bool on) { includeBorder_ = on; }
    bool includeShadow() const { return includeShadow_; }
    void setIncludeShadow(bool on) { includeShadow_ = on; }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool on) { clipsToBounds_ = on; }
    bool repositionForKeyboard() const { return repositionForKeyboard_; }
    void setRepositionForKeyboard(bool on);
    const std::string& upArrowImageName() const { return upArrowImageName_; }
    void setUpArrowImageName(std::string n) { upArrowImageName_ = std::move(n); }
    const std::string& downArrowImageName() const { return downArrowImageName_; }
    void setDownArrowImageName(std::string n) { downArrowImageName_ = std::move(n); }
    const std::string& leftArrowImageName() const { return leftArrowImageName_; }
    void setLeftArrowImageName(std::string n) { leftArrowImageName_ = std::move(n); }
    const std::string& rightArrowImageName() const { return rightArrowImageName_; }
    void setRightArrowImageName(std::string n) { rightArrowImageName_ = std::move(n); }
    const std::string& contentImageName() const { return contentImageName_; }
    void setContentImageName(std::string n) { contentImageName_ = std::move(n); }
    int tag() const { return tag_; }
    void setTag(int tag);
    const std::shared_ptr<ui::View>& fromView() const { return fromView_; }
    const std::shared_ptr<ui::View>& inView() const { return inView_; }
    bool preventResizeWhenNoArrow() const { return preventResizeWhenNoArrow_; }
    void setPreventResizeWhenNoArrow(bool on) { preventResizeWhenNoArrow_ = on; }

    // ui::NavigationControllerDelegate
    void navigationControllerWillShowViewController(ui::NavigationController& nav,
                                                    const std::shared_ptr<ui::ViewController>& controller,
                                                    bool animated) override;

private:
    PopoverController() = default;
    void observe();
    gfx::Rect getSourceViewRect() const;
    void finishDismissal();

    std::shared_ptr<ui::ViewController> content_;
    std::shared_ptr<PopoverContainerView> view_;
    std::shared_ptr<ui::Button> dismissButton_;
    bool popoverVisible_ = false;
    unsigned popoverArrowDirection_ = ui::PopoverArrowDirectionUnknown;
    std::shared_ptr<PopoverControllerDelegate> delegate_;
    gfx::Size popoverContentSize_;
    PopoverContainerViewProperties::Ptr containerViewProperties_;
    std::shared_ptr<void> context_;
    bool showFromTargetCenter_ = false;
    bool centraliseInScreen_ = false;
    bool dismissing_ = false;
    bool doesNotRequireDismiss_ = false;
    bool includeBorder_ = true;
    bool includeShadow_ = false;
    bool clipsToBounds_ = true;
    bool repositionForKeyboard_ = true;
    std::string upArrowImageName_ = "popover-arrow-up.png";
    std::string downArrowImageName_ = "popover-arrow-down.png";
    std::string leftArrowImageName_ = "popover-arrow-left.png";
    std::string rightArrowImageName_ = "popover-arrow-right.png";
    std::string contentImageName_;
    int tag_ = 0;
    std::shared_ptr<ui::View> fromView_;
    std::shared_ptr<ui::View> inView_;
    bool preventResizeWhenNoArrow_ = false;
    std::shared_ptr<PopoverController> self_; // while shown
    unsigned fade_ = 0;                       // which fade a completion belongs to
};
