#pragma once
// One layer of a LayeredNavigationController: a container that wraps exactly one content
// controller and gives it what a screen in a navigation stack expects: an optional navigation bar
// of its own (its chrome) with a back item titled after the layer below, an optional toolbar of
// its own, a drop shadow, and a black overlay that dims the layer while another covers it. The
// layer owns its LayeredNavigationItem. Only the container makes layers (make()).
//
// The layer does not pass appearance notices on to its content: the container sends them.
// A layer without chrome has no bar; bar requests then do nothing.
//
// Main thread only.

#include "Classes/LayeredNavigationController/LayeredNavigationItem.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/Toolbar.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>

class LayeredNavigationController;

class LayerController : public ui::ViewController, public ui::NavigationBarDelegate {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<LayerController>;

    // A layer for the content, its item wired back to it and the content's title followed.
    static Ptr make(const ui::ViewController::Ptr& content, bool maximumWidth);
    // Use make(): the constructor leaves the item without its layer.
    LayerController(ui::ViewController::Ptr content, bool maximumWidth);
    ~LayerController() override;

    const LayeredNavigationItem::Ptr& layeredNavigationItem() const { return layeredNavigationItem_; }
    const LayeredNavigationItem::Ptr& parentLayeredNavigationItem() const { return parentLayeredNavigationItem_; }
    void setParentLayeredNavigationItem(LayeredNavigationItem::Ptr item) {
        parentLayeredNavigationItem_ = std::move(item);
    }
    bool maximumWidth() const { return maximumWidth_; }
    void setMaximumWidth(bool on) { maximumWidth_ = on; }
    const std::shared_ptr<ui::NavigationBar>& navigationBar() const { return navigationBar_; }
    const ui::View::Ptr& borderView() const { return borderView_; }
    void setBorderView(ui::View::Ptr view) { borderView_ = std::move(view); }
    const ui::ViewController::Ptr& contentViewController() const { return contentViewController_; }
    std::shared_ptr<LayeredNavigationController> navigationController() const { return navigationController_.lock(); }
    void setNavigationController(const std::shared_ptr<LayeredNavigationController>& container) {
        navigationController_ = container;
    }
    const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }
    bool toolbarHidden() const { return toolbarHidden_; }
    const ui::View::Ptr& overlay() const { return overlay_; }
    const ui::View::Ptr& contentView() const { return contentView_; }

    // Places bar, border, content, overlay and toolbar in the layer's bounds.
    void doViewLayout();
    void statusBarChangedFrame();
    // Presented modally on the iPad interface (its bar then sits at the top edge).
    bool isModalOnIPad() const;
    // Takes the layer off screen (content view out, view hidden) or puts it back.
    void setIsOffscreen(bool offscreen);

    bool navigationBarHidden() const { return navigationBarHidden_; }
    // Stores only.
    void setNavigationBarHidden(bool hidden) { navigationBarHidden_ = hidden; }
    // Hides in 0.45 s or shows in 0.35 s when animated.
    void setNavigationBarHidden(bool hidden, bool animated);

    void createToolbar();
    void layoutToolbar();
    void setToolbarHidden(bool hidden) { setToolbarHidden(hidden, false); }
    void setToolbarHidden(bool hidden, bool animated);
    // On the layer's own toolbar when the container gives every layer one, else on the
    // container's shared toolbar.
    void setToolbarItems(std::vector<ui::BarButtonItem::Ptr> items, bool animated = false) override;

    // The bar's back item pops the container's top layer; the bar never pops by itself.
    bool navigationBarShouldPopItem(ui::NavigationBar& bar, const ui::NavigationItem::Ptr& item) override;

    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }
    bool shouldAutomaticallyForwardRotationMethods() const override { return true; }
    std::optional<bool> shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override {
        return true;
    }
    void viewWillLayoutSubviews() override;
    void viewDidUnload() override;
    void willMoveToParentViewController(const ui::ViewController::Ptr& parent) override;
    void didMoveToParentViewController(const ui::ViewController::Ptr& parent) override;

    // Seconds the bar takes to hide and to show.
    static constexpr double kBarHideDuration = 0.45;
    static constexpr double kBarShowDuration = 0.35;
    static constexpr double kToolbarDuration = 0.35;
    static constexpr double kBarHeight = 44;

protected:
    void loadView() override;

private:
    void contentTitleChanged(const std::string& title);

    LayeredNavigationItem::Ptr layeredNavigationItem_;
    LayeredNavigationItem::Ptr parentLayeredNavigationItem_;
    bool maximumWidth_ = false;
    std::shared_ptr<ui::NavigationBar> navigationBar_;
    ui::View::Ptr borderView_;
    ui::ViewController::Ptr contentViewController_;
    std::weak_ptr<LayeredNavigationController> navigationController_;
    bool navigationBarHidden_ = false;
    std::shared_ptr<ui::Toolbar> toolbar_;
    bool toolbarHidden_ = false;
    ui::View::Ptr overlay_;
    ui::View::Ptr contentView_;
    int titleObserver_ = 0;
};
