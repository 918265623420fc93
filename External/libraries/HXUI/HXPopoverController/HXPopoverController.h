#pragma once
// The application's popover: shows a view controller's view in a themed bubble
// (HXPopoverContainerView) that points at a rectangle or a view, with an invisible tap catcher
// behind it that closes it. Follows pushes and pops of navigation content (a push resizes before
// the push is shown, a pop to the root after), and closes, resizes or repositions on the system's
// notices.
//
// While shown the controller keeps itself alive; the delegate is held until the dismissal has
// been reported. Main thread only.

#include "External/libraries/HXUI/HXPopoverController/HXPopoverContainerView.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverControllerDelegate.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverController.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/PopoverArrowDirection.h"
#include "Platform/UIKit/TapGestureRecognizer.h"

#include <memory>

inline constexpr const char* kCurrentPopOverDismissNotification = "kCurrentPopOverDismissNotification";
inline constexpr const char* HXPopoverAdjustForRotationNotification = "HXPopoverAdjustForRotationNotification";

class HXPopoverController : public fnd::Object, public ui::NavigationControllerDelegate {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<HXPopoverController>;
    static constexpr double kFadeDuration = 0.2;
    static constexpr double kResizeDuration = 0.5;

    static Ptr make(const std::shared_ptr<ui::ViewController>& contentViewController);
    ~HXPopoverController() override;

    const std::shared_ptr<ui::ViewController>& contentViewController() const { return content_; }
    void setContentViewController(const std::shared_ptr<ui::ViewController>& controller);
    gfx::Size determineContentSize(const std::shared_ptr<ui::ViewController>& controller) const;

    void presentPopoverFromView(const std::shared_ptr<ui::View>& fromView, const std::shared_ptr<ui::View>& inView,
                                unsigned permittedArrowDirections, bool animated);
    void presentPopoverFromRect(gfx::Rect rect, const std::shared_ptr<ui::View>& inView, unsigned permitted, bool animated);
    void presentPopoverFromRect(gfx::Rect rect, gfx::Rect displayArea, const std::shared_ptr<ui::View>& inView,
                                unsigned permitted, bool animated);
    void presentPopoverInRect(gfx::Rect rect, const std::shared_ptr<ui::View>& inView, bool animated);

    void dismissPopoverAnimated(bool animated);
    void forceDismiss() { dismissPopoverAnimated(false); }
    void actionDismiss(fnd::Object* sender = nullptr);
    void resizeToContent() { resizeToContentAnimated(false); }
    void resizeToContentAnimated(bool animated);
    void repositionPopover();
    void repositionPopoverFromRect(gfx::Rect rect, unsigned permitted);
    void adjustForRotation();
    void readdToView(const std::shared_ptr<ui::View>& view);
    void removeView(const std::shared_ptr<ui::View>& view);
    static gfx::Rect displayAreaForView(const ui::View& view);
    gfx::Rect getSourceViewRect() const;
    void updatePopoverContentForNavigationController(ui::NavigationController& nav,
                                                     const std::shared_ptr<ui::ViewController>& showing);
    // Installs the default skin on the bubble's appearance records.
    static void setupDefaultTheme();

    const std::shared_ptr<HXPopoverContainerView>& view() const { return view_; }
    const std::shared_ptr<ui::View>& dismissView() const { return dismissView_; }
    bool popoverVisible() const { return popoverVisible_; }
    unsigned popoverArrowDirection() const { return popoverArrowDirection_; }
    std::shared_ptr<HXPopoverControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<HXPopoverControllerDelegate> d) { delegate_ = std::move(d); }
    gfx::Size popoverContentSize() const { return popoverContentSize_; }
    void setPopoverContentSize(gfx::Size s) { popoverContentSize_ = s; }
    const std::shared_ptr<void>& context() const { return context_; }
    void setContext(std::shared_ptr<void> c) { context_ = std::move(c); }
    bool showFromCenter() const { return showFromCenter_; }
    void setShowFromCenter(bool on) { showFromCenter_ = on; }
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
    int tag() const { return tag_; }
    void setTag(int tag);
    const std::shared_ptr<ui::View>& fromView() const { return fromView_; }
    const std::shared_ptr<ui::View>& inView() const { return inView_; }

    void navigationControllerWillShowViewController(ui::NavigationController& nav,
                                                    const std::shared_ptr<ui::ViewController>& controller,
                                                    bool animated) override;
    void navigationControllerDidShowViewController(ui::NavigationController& nav,
                                                   const std::shared_ptr<ui::ViewController>& controller,
                                                   bool animated) override;

private:
    HXPopoverController() = default;
    void observe();
    void finishDismissal();
    // Whether the view the popover points at is still on screen where the popover lives.
    bool anchorIsShown() const;
    static std::shared_ptr<ui::View> firstRootView();

    std::shared_ptr<ui::ViewController> content_;
    std::shared_ptr<HXPopoverContainerView> view_;
    std::shared_ptr<ui::View> dismissView_;
    bool popoverVisible_ = false;
    unsigned popoverArrowDirection_ = 0;
    std::shared_ptr<HXPopoverControllerDelegate> delegate_;
    gfx::Size popoverContentSize_;
    std::shared_ptr<void> context_;
    bool showFromCenter_ = false;
    bool dismissing_ = false;
    bool doesNotRequireDismiss_ = false;
    bool includeBorder_ = true;
    bool includeShadow_ = false;
    bool clipsToBounds_ = true;
    bool repositionForKeyboard_ = true;
    int tag_ = 0;
    std::shared_ptr<ui::View> fromView_;
    std::shared_ptr<ui::View> inView_;
    std::shared_ptr<HXPopoverController> self_;
};
