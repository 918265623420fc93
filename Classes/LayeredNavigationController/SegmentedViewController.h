#pragma once
// Shows one of several child screens at a time, under a header of labelled segments
// (SegmentedViewHeaderControl) that floats over the top of the content below the navigation bar.
// The header hides itself with fewer than two children when asked to. Inside a layered navigation
// the container stands in for its child: it answers the layered container as its navigation
// controller and routes toolbar items to the layer, so the child's buttons reach the layer's bars.
//
// A child that is a SegmentedViewControllerChild is given the container while it shows and none
// when it stops showing; it reads headerHeight and
// headerHidden to keep its content clear of the header. The shown child appears and disappears
// with its view's moves into and out of the window; the title it gives the container's navigation
// item as it appears becomes the container's title, so a layer's bar shows it.
//
// Main thread only.

#include "Classes/LayeredNavigationController/SegmentedViewControllerDelegate.h"
#include "Classes/LayeredNavigationController/SegmentedViewHeaderControl.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <vector>

class SegmentedViewController;

// A child screen that wants to know the container showing it.
class SegmentedViewControllerChild {
public:
    virtual ~SegmentedViewControllerChild() = default;
    // The container while the child shows in it; none once it stops.
    virtual void setSegmentedViewController(std::weak_ptr<SegmentedViewController> container) = 0;
};

class SegmentedViewController : public ui::ViewController {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<SegmentedViewController>;

    // Seconds of the header's and the editing changes.
    static constexpr double kHeaderDuration = 0.35;
    // The height of the navigation bar the header sits under.
    static constexpr double kNavigationBarHeight = 44;

    SegmentedViewController();
    explicit SegmentedViewController(const std::vector<ui::ViewController::Ptr>& controllers);
    ~SegmentedViewController() override;

    // Appends; the header is not rebuilt.
    void addViewController(const ui::ViewController::Ptr& controller);
    const std::vector<ui::ViewController::Ptr>& viewControllers() const { return viewControllers_; }
    void setViewControllers(std::vector<ui::ViewController::Ptr> controllers) { viewControllers_ = std::move(controllers); }

    int selectedIndex() const { return selectedIndex_; }
    // An index before the last selects that child; anything else (negative, the last or beyond)
    // the last. The header follows; the delegate is not told.
    void setSelectedIndex(int index);
    // The header's segments again from the children's titles.
    void updateSegmentedControl();
    // Shows the selected child.
    void updateViewController();
    // The user picked a segment.
    void segmentedControlIndexChanged(SegmentedViewHeaderControl* control);
    void statusBarChangedFrame();

    // 0 while hidden, else the header's fitted height.
    double headerHeight() const;
    // 0 while hidden, else how far the notch hangs below that height: a header view laid at the
    // top of the content starts under it.
    double notchDepth() const { return headerHidden() ? 0 : SegmentedViewHeaderControl::kNotchDepth; }
    // Always hidden with fewer than two children when hidesHeaderWhenSingleItem is set.
    bool headerHidden() const;
    void setHeaderHidden(bool hidden) { setHeaderHidden(hidden, false); }
    // Slides the header out above the top edge, or fades it (then the flag does not change).
    void setHeaderHidden(bool hidden, bool animated);
    bool hidesHeaderWhenSingleItem() const { return hidesHeaderWhenSingleItem_; }
    void setHidesHeaderWhenSingleItem(bool on) { hidesHeaderWhenSingleItem_ = on; }
    bool autoAdjustYOffset() const { return autoAdjustYOffset_; }
    void setAutoAdjustYOffset(bool on) { autoAdjustYOffset_ = on; }
    bool hideByFading() const { return hideByFading_; }
    void setHideByFading(bool on) { hideByFading_ = on; }

    const ui::View::Ptr& segmentedControlContainer() const { return segmentedControlContainer_; }
    const std::shared_ptr<SegmentedViewHeaderControl>& segmentedControl() const { return segmentedControl_; }
    const ui::ViewController::Ptr& currentViewController() const { return currentViewController_; }
    const ui::View::Ptr& contentView() const { return contentView_; }
    std::shared_ptr<SegmentedViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SegmentedViewControllerDelegate>& d) { delegate_ = d; }

    // The layered container when inside one, else the platform's navigation controller.
    ui::ViewController::Ptr navigationController() const;
    // Inside a layered navigation the items also go to the layer.
    void setToolbarItems(std::vector<ui::BarButtonItem::Ptr> items, bool animated = false) override;
    void setEditing(bool editing, bool animated) override;
    using ui::ViewController::setEditing;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void willMoveToParentViewController(const ui::ViewController::Ptr& parent) override;

protected:
    void loadView() override;

private:
    void followChildTitle();

    bool headerHidden_ = false;
    int selectedIndex_ = 0;
    std::vector<ui::ViewController::Ptr> viewControllers_;
    ui::View::Ptr segmentedControlContainer_;
    std::shared_ptr<SegmentedViewHeaderControl> segmentedControl_;
    bool hidesHeaderWhenSingleItem_ = false;
    bool autoAdjustYOffset_ = true;
    bool hideByFading_ = false;
    std::weak_ptr<SegmentedViewControllerDelegate> delegate_;
    ui::ViewController::Ptr currentViewController_;
    ui::View::Ptr contentView_;
};
