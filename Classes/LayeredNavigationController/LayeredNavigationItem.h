#pragma once
// Where one layer of a LayeredNavigationController rests and where it is now, how wide it is, how
// far the next layer rests from it, which chrome it has and how it behaves while dragged. It also
// stands in for a navigation item towards the layer's content: a title, title view, bar button
// item or back-button change reaches the layer's own navigation bar at once (when the layer has
// one and its view is loaded; otherwise the value is only stored).
//
// Positions are in the container view's coordinates, in points; only x ever changes.
//
// Main thread only.

#include "Platform/Foundation/Object.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <string>

class LayerController;

class LayeredNavigationItem : public fnd::Object {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<LayeredNavigationItem>;

    // The distance to the next layer when none is set.
    static constexpr double kDefaultNextItemDistance = 64;

    LayeredNavigationItem() = default;
    ~LayeredNavigationItem() override;

    // Geometry.
    gfx::Point initialViewPosition() const { return initialViewPosition_; }
    void setInitialViewPosition(gfx::Point p) { initialViewPosition_ = p; }
    gfx::Point currentViewPosition() const { return currentViewPosition_; }
    void setCurrentViewPosition(gfx::Point p) { currentViewPosition_ = p; }
    gfx::Point inactiveOffset() const { return inactiveOffset_; }
    void setInactiveOffset(gfx::Point p) { inactiveOffset_ = p; }
    // 0 or less: not set; a push gives the layer its width then.
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    // Negative: the default distance.
    double nextItemDistance() const { return nextItemDistance_; }
    void setNextItemDistance(double distance) { nextItemDistance_ = distance; }

    // The bar's contents.
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    // The own title when it is not empty, else the title of the layer's content.
    std::string activeTitle() const;
    const ui::View::Ptr& titleView() const { return titleView_; }
    void setTitleView(ui::View::Ptr view);
    const ui::BarButtonItem::Ptr& leftBarButtonItem() const { return leftBarButtonItem_; }
    void setLeftBarButtonItem(ui::BarButtonItem::Ptr item) { setLeftBarButtonItem(std::move(item), false); }
    void setLeftBarButtonItem(ui::BarButtonItem::Ptr item, bool animated);
    const ui::BarButtonItem::Ptr& rightBarButtonItem() const { return rightBarButtonItem_; }
    void setRightBarButtonItem(ui::BarButtonItem::Ptr item) { setRightBarButtonItem(std::move(item), false); }
    void setRightBarButtonItem(ui::BarButtonItem::Ptr item, bool animated);
    bool hidesBackButton() const { return hidesBackButton_; }
    // Stores only.
    void setHidesBackButton(bool hides) { hidesBackButton_ = hides; }
    // Stores and hides or shows the bar's back button, always animated.
    void setHidesBackButton(bool hides, bool animated);

    // Chrome and dragging.
    bool hasChrome() const { return hasChrome_; }
    void setHasChrome(bool on) { hasChrome_ = on; }
    bool displayShadow() const { return displayShadow_; }
    void setDisplayShadow(bool on) { displayShadow_ = on; }
    bool toolbarFollows() const { return toolbarFollows_; }
    void setToolbarFollows(bool on) { toolbarFollows_ = on; }
    bool canMoveOnChromeOnly() const { return canMoveOnChromeOnly_; }
    void setCanMoveOnChromeOnly(bool on) { canMoveOnChromeOnly_ = on; }
    bool canRevealRightMargin() const { return canRevealRightMargin_; }
    void setCanRevealRightMargin(bool on) { canRevealRightMargin_ = on; }
    bool movesToLeftWhenInactive() const { return movesToLeftWhenInactive_; }
    void setMovesToLeftWhenInactive(bool on) { movesToLeftWhenInactive_ = on; }

    // The layer that owns the item.
    std::shared_ptr<LayerController> layerController() const { return layerController_.lock(); }
    void setLayerController(const std::shared_ptr<LayerController>& layer) { layerController_ = layer; }

private:
    // The top item of the owning layer's bar; none without chrome or before the view loads.
    ui::NavigationItem::Ptr barTopItem() const;

    gfx::Point initialViewPosition_;
    gfx::Point currentViewPosition_;
    gfx::Point inactiveOffset_;
    std::string title_;
    ui::View::Ptr titleView_;
    double width_ = -1;
    double nextItemDistance_ = -1;
    bool hasChrome_ = true;
    bool displayShadow_ = true;
    std::weak_ptr<LayerController> layerController_;
    ui::BarButtonItem::Ptr leftBarButtonItem_;
    ui::BarButtonItem::Ptr rightBarButtonItem_;
    bool hidesBackButton_ = false;
    bool toolbarFollows_ = false;
    bool canMoveOnChromeOnly_ = false;
    bool canRevealRightMargin_ = false;
    bool movesToLeftWhenInactive_ = true;
};
