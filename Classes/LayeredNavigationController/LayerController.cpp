#include "Classes/LayeredNavigationController/LayerController.h"

#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/UIKit/UI Categories/UINavigationBar+Style.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Path.h"
#include "Platform/UIKit/Application.h"

#include <algorithm>

FND_DEFINE_CLASS(LayerController, "LayerController", ui::ViewController, c) {}

namespace {

// Layout may run inside an animation; an unchanged frame must not replace a running move.
void place(const ui::View::Ptr& view, const gfx::Rect& frame) {
    if (view && view->frame() != frame) view->setFrame(frame);
}

// The status bar's extent, never less than 20 points.
double statusBarThickness() {
    return std::max(ui::Application::kStatusBarHeight, ui::Application::sharedApplication().statusBarHeight());
}

} // namespace

LayerController::Ptr LayerController::make(const ui::ViewController::Ptr& content, bool maximumWidth) {
    auto layer = std::make_shared<LayerController>(content, maximumWidth);
    layer->layeredNavigationItem_->setLayerController(layer);
    std::weak_ptr<LayerController> weak = layer;
    if (content)
        layer->titleObserver_ = content->addTitleObserver([weak](ui::ViewController& c) {
            if (auto self = weak.lock()) self->contentTitleChanged(c.title());
        });
    fnd::NotificationCenter::defaultCenter().addObserver(
        layer.get(), ui::ApplicationWillChangeStatusBarFrameNotification, nullptr, [weak](const fnd::Notification&) {
            if (auto self = weak.lock()) self->statusBarChangedFrame();
        });
    return layer;
}

LayerController::LayerController(ui::ViewController::Ptr content, bool maximumWidth)
    : layeredNavigationItem_(std::make_shared<LayeredNavigationItem>()), maximumWidth_(maximumWidth),
      contentViewController_(std::move(content)) {}

LayerController::~LayerController() {
    if (contentViewController_ && titleObserver_) contentViewController_->removeTitleObserver(titleObserver_);
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    if (contentViewController_) center.removeObserver(contentViewController_.get());
}

void LayerController::contentTitleChanged(const std::string& title) {
    if (navigationBar_ && navigationBar_->topItem()) navigationBar_->topItem()->setTitle(title);
}

// View ----------------------------------------------------------------------------------------------

void LayerController::loadView() {
    auto view = std::make_shared<ui::View>();
    view->setBackgroundColor(gfx::Color::clear());
    setView(view);

    if (layeredNavigationItem_->hasChrome()) {
        navigationBar_ = std::make_shared<ui::NavigationBar>();
        navigationBar_->setDelegate(sharedSelf<LayerController>());
        // The item below names the back button.
        if (parentLayeredNavigationItem_)
            navigationBar_->pushNavigationItem(
                std::make_shared<ui::NavigationItem>(parentLayeredNavigationItem_->activeTitle()), false);
        auto own = std::make_shared<ui::NavigationItem>(layeredNavigationItem_->activeTitle());
        own->setLeftBarButtonItem(layeredNavigationItem_->leftBarButtonItem());
        own->setRightBarButtonItem(layeredNavigationItem_->rightBarButtonItem());
        own->setTitleView(layeredNavigationItem_->titleView());
        own->setHidesBackButton(layeredNavigationItem_->hidesBackButton());
        navigationBar_->pushNavigationItem(own, false);
        view->addSubview(navigationBar_);
    }

    if (!contentView_ && contentViewController_ &&
        contentViewController_->parentViewController().get() == this)
        contentView_ = contentViewController_->view();
    if (contentView_) view->addSubview(contentView_);

    if (navigationBar_) view->bringSubviewToFront(navigationBar_);

    overlay_ = std::make_shared<ui::View>(view->bounds());
    overlay_->setBackgroundColor(gfx::Color::black());
    overlay_->setAlpha(0);
    overlay_->setUserInteractionEnabled(false);
    view->addSubview(overlay_);
}

void LayerController::viewDidUnload() {
    borderView_.reset();
    contentView_.reset();
}

void LayerController::viewWillLayoutSubviews() {
    if (layeredNavigationItem_->displayShadow()) {
        auto& layer = *view()->layer();
        layer.setShadowRadius(10);
        layer.setShadowOffset({-2, -3});
        layer.setShadowOpacity(0.5);
        layer.setShadowColor(gfx::Color::black());
        layer.setShadowPath(gfx::Path::rect(view()->bounds()));
    }
    doViewLayout();
}

void LayerController::doViewLayout() {
    if (!isViewLoaded()) return;
    const auto bounds = view()->bounds();
    const double W = bounds.width(), H = bounds.height();
    if (navigationBar_) {
        navigationBar_->sizeToFit();
        double y = -kBarHeight;
        if (!navigationBarHidden_) {
            auto container = navigationController();
            y = (isModalOnIPad() ? 0 : statusBarThickness()) + (container ? container->navBarYOffset() : 0);
        }
        place(navigationBar_, {0, y, W, kBarHeight});
        if (borderView_) {
            const double barHeight = navigationBar_->frame().height();
            place(borderView_, {-1, y + barHeight, W + 2, H - barHeight});
        }
        view()->bringSubviewToFront(navigationBar_);
        if (overlay_) view()->bringSubviewToFront(overlay_);
    }
    place(contentView_, {0, 0, W, H});
    place(overlay_, {0, 0, W, H});
    layoutToolbar();
}

void LayerController::statusBarChangedFrame() {
    auto weak = weakSelf<LayerController>();
    ui::View::animateWithDuration(ui::Application::sharedApplication().statusBarOrientationAnimationDuration() + 0.05,
                                  [weak] {
                                      if (auto self = weak.lock()) self->doViewLayout();
                                  });
}

bool LayerController::isModalOnIPad() const {
    return presentingViewController() != nullptr && DeviceType::isiPadUI();
}

void LayerController::setIsOffscreen(bool offscreen) {
    auto v = view();
    if (offscreen) {
        if (contentView_) contentView_->removeFromSuperview();
        v->setHidden(true);
        return;
    }
    if (contentView_ && contentView_->superview() != v) {
        v->addSubview(contentView_);
        contentView_->setFrame({0, 0, v->bounds().width(), v->bounds().height()});
    }
    if (navigationBar_) v->bringSubviewToFront(navigationBar_);
    if (toolbar_) v->bringSubviewToFront(toolbar_);
    if (overlay_) v->bringSubviewToFront(overlay_);
    v->setHidden(false);
}

void LayerController::setNavigationBarHidden(bool hidden, bool animated) {
    navigationBarHidden_ = hidden;
    if (!animated) {
        doViewLayout();
        return;
    }
    auto weak = weakSelf<LayerController>();
    ui::View::animateWithDuration(hidden ? kBarHideDuration : kBarShowDuration, [weak] {
        if (auto self = weak.lock()) self->doViewLayout();
    });
}

bool LayerController::navigationBarShouldPopItem(ui::NavigationBar&, const ui::NavigationItem::Ptr&) {
    if (auto container = navigationController()) container->popViewControllerAnimated(true);
    return false;
}

// Toolbar -------------------------------------------------------------------------------------------

void LayerController::createToolbar() {
    if (toolbar_) return;
    toolbar_ = std::make_shared<ui::Toolbar>();
    toolbar_->setItems(toolbarItems());
    setShadowOffset(*toolbar_, {0, -2});
    applyShadow(*toolbar_);
    view()->addSubview(toolbar_);
    layoutToolbar();
}

void LayerController::layoutToolbar() {
    if (!toolbar_ || !isViewLoaded()) return;
    auto v = view();
    v->bringSubviewToFront(toolbar_);
    const auto bounds = v->bounds();
    const double h = toolbar_->sizeThatFits(bounds.size).height;
    const double y = toolbarHidden_ ? bounds.height() + 10 : bounds.height() - h;
    place(toolbar_, {0, y, bounds.width(), h});
}

void LayerController::setToolbarHidden(bool hidden, bool animated) {
    if (!hidden && !toolbar_) createToolbar();
    toolbarHidden_ = hidden;
    if (!animated) {
        layoutToolbar();
        return;
    }
    auto weak = weakSelf<LayerController>();
    ui::View::animateWithDuration(kToolbarDuration, [weak] {
        if (auto self = weak.lock()) self->layoutToolbar();
    });
}

void LayerController::setToolbarItems(std::vector<ui::BarButtonItem::Ptr> items, bool animated) {
    auto container = navigationController();
    if (container && container->toolbarPosition() == 1) {
        createToolbar();
        toolbar_->setItems(items, animated);
        ui::ViewController::setToolbarItems(std::move(items), animated);
        return;
    }
    ui::ViewController::setToolbarItems(items, animated);
    if (container) container->setToolbarItems(std::move(items), animated);
}

// Containment ---------------------------------------------------------------------------------------

void LayerController::willMoveToParentViewController(const ui::ViewController::Ptr& parent) {
    ui::ViewController::willMoveToParentViewController(parent);
    if (!contentViewController_) return;
    if (parent) {
        // The layer's view (and bar) first, so bar items the content sets while loading land.
        auto v = view();
        addChildViewController(contentViewController_);
        contentView_ = contentViewController_->view();
        v->addSubview(contentView_);
        contentView_->setFrame({0, 0, v->bounds().width(), v->bounds().height()});
        if (navigationBar_) v->bringSubviewToFront(navigationBar_);
        if (overlay_) v->bringSubviewToFront(overlay_);
        return;
    }
    contentViewController_->willMoveToParentViewController(nullptr);
    if (contentView_) contentView_->removeFromSuperview();
    contentView_.reset();
}

void LayerController::didMoveToParentViewController(const ui::ViewController::Ptr& parent) {
    ui::ViewController::didMoveToParentViewController(parent);
    if (parent) {
        if (contentViewController_) contentViewController_->didMoveToParentViewController(sharedSelf<LayerController>());
        return;
    }
    if (contentViewController_ && contentViewController_->parentViewController().get() == this)
        contentViewController_->removeFromParentViewController();
    navigationController_.reset();
}
