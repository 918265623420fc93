#include "Classes/LayeredNavigationController/LayeredNavigationController.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Screen.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(LayeredNavigationController, "LayeredNavigationController", ui::ViewController, c) {}

// Creation ------------------------------------------------------------------------------------------

LayeredNavigationController::Ptr LayeredNavigationController::make(
    const ui::ViewController::Ptr& root, const Configuration& configuration,
    const std::shared_ptr<LayeredNavigationControllerDelegate>& delegate) {
    auto container = std::make_shared<LayeredNavigationController>();
    container->initWithRootViewController(root, configuration, delegate);
    return container;
}

LayeredNavigationController::LayeredNavigationController() = default;

LayeredNavigationController::~LayeredNavigationController() {
    for (const auto& layer : layeredViewControllers_) layer->setNavigationController(nullptr);
    layeredViewControllers_.clear();
    detachGestureRecognizer();
}

void LayeredNavigationController::initWithRootViewController(
    const ui::ViewController::Ptr& root, const Configuration& configuration,
    const std::shared_ptr<LayeredNavigationControllerDelegate>& delegate) {
    forwardAppearanceMethods_ = false;
    delegate_ = delegate;
    toolbarPosition_ = 0;
    auto layer = LayerController::make(root, true);
    const auto& item = layer->layeredNavigationItem();
    item->setNextItemDistance(LayeredNavigationItem::kDefaultNextItemDistance);
    item->setWidth(kDefaultLayerWidth);
    item->setHasChrome(false);
    item->setDisplayShadow(false);
    layer->setNavigationController(sharedSelf<LayeredNavigationController>());
    if (configuration) configuration(item);
    outOfBoundsViewController_.reset();
    userInteractionEnabled_ = true;
    dropLayersWhenPulledRight_ = false;
    allowLeftDrag_ = false;
    layeredViewControllers_.push_back(layer);
    addChildViewController(layer);
    layer->didMoveToParentViewController(sharedSelf<LayeredNavigationController>());
}

// Helpers -------------------------------------------------------------------------------------------

LayerController::Ptr LayeredNavigationController::topLayer() const {
    return layeredViewControllers_.empty() ? nullptr : layeredViewControllers_.back();
}

LayerController::Ptr LayeredNavigationController::layerFromTop(std::size_t index) const {
    if (index >= layeredViewControllers_.size()) return nullptr;
    return layeredViewControllers_[layeredViewControllers_.size() - 1 - index];
}

LayerController::Ptr LayeredNavigationController::layerControllerOf(const ui::ViewController::Ptr& controller) const {
    if (!controller) return nullptr;
    for (const auto& layer : layeredViewControllers_)
        if (layer->contentViewController() == controller) return layer;
    return nullptr;
}

double LayeredNavigationController::containerWidth() const {
    if (isViewLoaded()) {
        const double w = const_cast<LayeredNavigationController*>(this)->view()->bounds().width();
        if (w > 0) return w;
    }
    return getScreenBoundsForCurrentOrientation().width();
}

void LayeredNavigationController::sendNotice(const ui::ViewController::Ptr& controller, Notice notice, bool animated) {
    if (!controller) return;
    // A controller already on its way (or there) ignores a repeated notice.
    switch (notice) {
    case Notice::WillAppear:
        controller->beginAppearanceTransition(true, animated);
        break;
    case Notice::WillDisappear:
        controller->beginAppearanceTransition(false, animated);
        break;
    case Notice::DidAppear:
        if (controller->appearance() == Appearance::Appearing) controller->endAppearanceTransition();
        break;
    case Notice::DidDisappear:
        if (controller->appearance() == Appearance::Disappearing) controller->endAppearanceTransition();
        break;
    }
    for (const auto& child : std::vector<ui::ViewController::Ptr>(controller->childViewControllers()))
        sendNotice(child, notice, animated);
}

// Pushing -------------------------------------------------------------------------------------------

void LayeredNavigationController::pushViewController(const ui::ViewController::Ptr& controller,
                                                     const ui::ViewController::Ptr& anchor, bool maximumWidth,
                                                     bool animated, const Configuration& configuration) {
    if (!controller) return;
    auto self = sharedSelf<LayeredNavigationController>();
    auto layer = LayerController::make(controller, maximumWidth);
    auto anchorLayer = layerControllerOf(anchor);
    animatingIn_ = true;

    // Everything above the anchor goes first; a content that already sits here leaves quietly.
    auto parent = controller->parentViewController();
    const bool alreadyHere = parent && parent->parentViewController() == self;
    popToViewController(anchorLayer ? anchorLayer->contentViewController() : nullptr, alreadyHere ? false : animated);

    auto& application = ui::Application::sharedApplication();
    application.beginIgnoringInteractionEvents();

    const auto& item = layer->layeredNavigationItem();
    const LayeredNavigationItem* a = anchorLayer ? anchorLayer->layeredNavigationItem().get() : nullptr;
    const double distance = !a ? 0 : a->nextItemDistance() >= 0 ? a->nextItemDistance()
                                                                 : LayeredNavigationItem::kDefaultNextItemDistance;
    const double initialX = (a ? a->initialViewPosition().x + a->inactiveOffset().x : 0) + distance;
    item->setInitialViewPosition({initialX, 0});
    item->setCurrentViewPosition({a ? a->currentViewPosition().x + a->width() : 0, 0});
    item->setTitleView(nullptr);
    item->setTitle({});

    item->setHasChrome(a ? a->hasChrome() : !DeviceType::isiPadUI());
    item->setDisplayShadow(true);
    if (DeviceType::isiPadUI()) item->setMovesToLeftWhenInactive(false);

    layer->setParentLayeredNavigationItem(anchorLayer ? anchorLayer->layeredNavigationItem() : nullptr);
    layer->setNavigationController(self);
    if (configuration) configuration(item);

    const double width = containerWidth();
    if (item->width() <= 0) item->setWidth(maximumWidth ? width - initialX : kDefaultLayerWidth);

    auto containerView = view();
    const auto bounds = containerView->bounds();
    const double currentX = item->currentViewPosition().x;
    layer->view()->setFrame({bounds.width() > currentX ? bounds.width() : currentX, 0, item->width(), bounds.height()});
    layeredViewControllers_.push_back(layer);
    addChildViewController(layer);
    containerView->addSubview(layer->view());

    if (forwardAppearanceMethods_) {
        sendNotice(anchorLayer ? anchorLayer->contentViewController() : nullptr, Notice::WillDisappear, animated);
        sendNotice(controller, Notice::WillAppear, animated);
    }

    item->setTitle(controller->title());
    if (!disableDelegateMethods_)
        if (auto d = delegate()) d->layeredNavigationControllerWillShowViewController(*this, controller, animated);

    auto place = [self, layer, width] {
        const auto& it = layer->layeredNavigationItem();
        const double wanted = it->currentViewPosition().x + it->width() - width;
        const double room = self->savePlaceWanted(wanted);
        auto frame = layer->view()->frame();
        frame.origin.x = it->currentViewPosition().x - room;
        layer->view()->setFrame(frame);
        it->setCurrentViewPosition(frame.origin);
    };

    if (!animated) {
        place();
        finishPush(layer, anchorLayer, false);
        return;
    }
    const unsigned options = ui::ViewAnimationOptionLayoutSubviews;
    ui::View::animateWithDuration(kPushDuration, 0, options, place, [self, layer, anchorLayer](bool) {
        self->finishPush(layer, anchorLayer, true);
    });
    ui::View::animateWithDuration(kPushDuration, 0, options, [self, layer, anchorLayer] {
        if (anchorLayer) self->offsetController(anchorLayer, layer);
    });
}

void LayeredNavigationController::finishPush(const LayerController::Ptr& layer, const LayerController::Ptr& anchor,
                                             bool animated) {
    layer->didMoveToParentViewController(sharedSelf<LayeredNavigationController>());
    if (!layer->toolbarItems().empty() && toolbarPosition_ == 0) sharedToolbar()->setItems(layer->toolbarItems(), false);
    animatingIn_ = false;
    updateViewControllerHiddenStates(false);
    ui::Application::sharedApplication().endIgnoringInteractionEvents();
    if (forwardAppearanceMethods_) {
        sendNotice(anchor ? anchor->contentViewController() : nullptr, Notice::DidDisappear, animated);
        sendNotice(layer->contentViewController(), Notice::DidAppear, animated);
    }
}

void LayeredNavigationController::pushViewController(const ui::ViewController::Ptr& controller,
                                                     const ui::ViewController::Ptr& anchor, bool maximumWidth,
                                                     bool animated) {
    pushViewController(controller, anchor, maximumWidth, animated,
                       [](const LayeredNavigationItem::Ptr& item) { item->setNextItemDistance(0); });
}

void LayeredNavigationController::pushViewController(const ui::ViewController::Ptr& controller, bool animated,
                                                     bool maximumWidth, const Configuration& configuration) {
    pushViewController(controller, topViewController(), maximumWidth, animated, configuration);
}

void LayeredNavigationController::pushViewController(const ui::ViewController::Ptr& controller, bool animated) {
    pushViewController(controller, topViewController(), true, animated);
}

double LayeredNavigationController::savePlaceWanted(double wanted) {
    if (wanted <= 0) return 0;
    double shift = 0;
    for (const auto& layer : layeredViewControllers_) {
        const auto& item = layer->layeredNavigationItem();
        if (item->initialViewPosition().x < shift + item->currentViewPosition().x)
            shift = item->initialViewPosition().x - item->currentViewPosition().x;
        if (std::trunc(std::fabs(shift)) >= wanted) break;
    }
    for (std::size_t i = 0; i + 1 < layeredViewControllers_.size(); ++i)
        viewControllerXTranslation(layeredViewControllers_[i], shift, true);
    return std::trunc(std::fabs(shift));
}

// Popping -------------------------------------------------------------------------------------------

void LayeredNavigationController::popViewControllerAnimated(bool animated) {
    if (layeredViewControllers_.size() <= 1) return;
    updateViewControllerHiddenStates(true);
    auto removed = layeredViewControllers_.back();
    layeredViewControllers_.pop_back();
    auto top = layeredViewControllers_.back();
    if (!top->toolbarItems().empty() && toolbarPosition_ == 0) sharedToolbar()->setItems(top->toolbarItems(), false);

    if (forwardAppearanceMethods_) {
        sendNotice(removed->contentViewController(), Notice::WillDisappear, animated);
        sendNotice(top->contentViewController(), Notice::WillAppear, animated);
    }
    if (auto d = delegate()) d->layeredNavigationControllerWillShowViewController(*this, top->contentViewController(), animated);

    auto self = sharedSelf<LayeredNavigationController>();
    if (!animated) {
        // The new top comes back to rest, as after an animated pop.
        resetOffsetForController(top);
        finishPop(removed, top, false);
        return;
    }
    ui::View::animateWithDuration(
        kPopDuration, 0, ui::ViewAnimationOptionLayoutSubviews | ui::ViewAnimationOptionAllowUserInteraction,
        [self, removed, top] {
            auto frame = removed->view()->frame();
            frame.origin.x += frame.width();
            removed->view()->setFrame(frame);
            self->resetOffsetForController(top);
        },
        [self, removed, top](bool) { self->finishPop(removed, top, true); });
}

void LayeredNavigationController::finishPop(const LayerController::Ptr& removed, const LayerController::Ptr& top,
                                            bool animated) {
    if (forwardAppearanceMethods_) {
        sendNotice(removed->contentViewController(), Notice::DidDisappear, animated);
        sendNotice(top->contentViewController(), Notice::DidAppear, animated);
    }
    removed->willMoveToParentViewController(nullptr);
    removed->removeFromParentViewController();
    removed->view()->removeFromSuperview();
    if (auto d = delegate()) d->layeredNavigationControllerDidShowViewController(*this, top->contentViewController(), animated);
}

void LayeredNavigationController::popToViewController(const std::shared_ptr<ui::ViewController>& controller,
                                                      bool animated) {
    while (layeredViewControllers_.size() > 1) {
        const auto& top = layeredViewControllers_.back();
        if (controller && (top->contentViewController() == controller || top == controller)) break;
        popViewControllerAnimated(animated);
    }
}

void LayeredNavigationController::popToRootViewControllerAnimated(bool animated) {
    if (layeredViewControllers_.empty()) return;
    popToViewController(layeredViewControllers_.front(), animated);
}

void LayeredNavigationController::removeRootViewController() {
    FND_ASSERT(layeredViewControllers_.size() >= 2,
               "Can not remove the root view controller if its the only view controller!");
    if (layeredViewControllers_.size() < 2) return;
    layeredViewControllers_.erase(layeredViewControllers_.begin());
}

// Contents ------------------------------------------------------------------------------------------

std::vector<ui::ViewController::Ptr> LayeredNavigationController::viewControllers() const {
    std::vector<ui::ViewController::Ptr> list;
    for (const auto& layer : layeredViewControllers_) list.push_back(layer->contentViewController());
    return list;
}

ui::ViewController::Ptr LayeredNavigationController::topViewController() const {
    auto top = topLayer();
    return top ? top->contentViewController() : nullptr;
}

void LayeredNavigationController::setViewControllers(const std::vector<ui::ViewController::Ptr>& controllers) {
    for (auto layer : std::vector<LayerController::Ptr>(layeredViewControllers_)) {
        if (forwardAppearanceMethods_) sendNotice(layer->contentViewController(), Notice::WillDisappear, false);
        layer->willMoveToParentViewController(nullptr);
        layer->removeFromParentViewController();
        if (layer->isViewLoaded()) layer->view()->removeFromSuperview();
        if (forwardAppearanceMethods_) sendNotice(layer->contentViewController(), Notice::DidDisappear, false);
        std::erase(layeredViewControllers_, layer);
    }
    outOfBoundsViewController_.reset();
    if (controllers.empty()) return;

    forwardAppearanceMethods_ = false;
    disableDelegateMethods_ = true;
    for (const auto& controller : controllers) pushViewController(controller, false);
    const auto& last = controllers.back();
    sendNotice(last, Notice::WillAppear, false);
    if (auto d = delegate()) d->layeredNavigationControllerWillShowViewController(*this, last, false);
    sendNotice(last, Notice::DidAppear, false);
    disableDelegateMethods_ = false;
    forwardAppearanceMethods_ = true;
}

// Bars ----------------------------------------------------------------------------------------------

std::shared_ptr<ui::Toolbar> LayeredNavigationController::sharedToolbar() {
    if (!toolbar_) {
        toolbar_ = std::make_shared<ui::Toolbar>();
        toolbar_->setItems(toolbarItems());
        view()->addSubview(toolbar_);
        layoutToolbar();
    }
    return toolbar_;
}

std::shared_ptr<ui::Toolbar> LayeredNavigationController::toolbar() const {
    if (toolbarPosition_ == 1) {
        auto top = topLayer();
        return top ? top->toolbar() : nullptr;
    }
    return toolbar_;
}

void LayeredNavigationController::setToolbarItems(std::vector<ui::BarButtonItem::Ptr> items, bool animated) {
    if (toolbarPosition_ == 1) {
        if (auto top = topLayer()) top->setToolbarItems(std::move(items));
        return;
    }
    // A layer coming in shows its own items once it is in.
    if (!animatingIn_) sharedToolbar()->setItems(items, animated);
    ui::ViewController::setToolbarItems(std::move(items), animated);
}

void LayeredNavigationController::setToolbarHidden(bool hidden, bool animated) {
    if (toolbarPosition_ == 1) {
        if (auto top = topLayer()) top->setToolbarHidden(hidden, animated);
        return;
    }
    if (!hidden && !toolbar_) sharedToolbar();
    toolbarHidden_ = hidden;
    if (!animated) {
        layoutToolbar();
        return;
    }
    auto weak = weakSelf<LayeredNavigationController>();
    ui::View::animateWithDuration(kToolbarDuration, [weak] {
        if (auto self = weak.lock()) self->layoutToolbar();
    });
}

void LayeredNavigationController::layoutToolbar() {
    if (!toolbar_ || !isViewLoaded()) return;
    auto v = view();
    v->bringSubviewToFront(toolbar_);
    const auto bounds = v->bounds();
    const double h = toolbar_->sizeThatFits(bounds.size).height;
    toolbar_->setFrame({0, toolbarHidden_ ? bounds.height() + 10 : bounds.height() - h, bounds.width(), h});
}

void LayeredNavigationController::layoutToolbarFixedToController(const LayerController::Ptr& layer) {
    if (!toolbar_ || !layer || !layer->layeredNavigationItem()->toolbarFollows()) return;
    auto frame = toolbar_->frame();
    frame.origin.x = layer->view()->frame().x();
    toolbar_->setFrame(frame);
}

std::shared_ptr<ui::NavigationBar> LayeredNavigationController::navigationBar() const {
    auto top = topLayer();
    return top ? top->navigationBar() : nullptr;
}

void LayeredNavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    if (auto top = topLayer()) top->setNavigationBarHidden(hidden, animated);
}

void LayeredNavigationController::setNavigationBarHidden(bool hidden) {
    if (auto top = topLayer()) top->setNavigationBarHidden(hidden);
}

// Layout and state ----------------------------------------------------------------------------------

void LayeredNavigationController::setUserInteractionEnabled(bool on) {
    if (on == userInteractionEnabled_) return;
    userInteractionEnabled_ = on;
    if (!isViewLoaded()) return;
    if (on)
        attachGestureRecognizer();
    else
        detachGestureRecognizer();
}

void LayeredNavigationController::updateViewControllerHiddenStates(bool revealing) {
    if (!isViewLoaded()) return;
    const double width = view()->bounds().width();
    bool covered = false;
    for (std::size_t i = 0; i < layeredViewControllers_.size(); ++i) {
        const auto& layer = layerFromTop(i);
        if (i == 0 || (i == 1 && revealing))
            layer->setIsOffscreen(false);
        else if (covered)
            layer->setIsOffscreen(true);
        const auto frame = layer->view()->frame();
        if (frame.x() == 0 && frame.width() == width) covered = true;
    }
}

void LayeredNavigationController::doLayout() {
    if (!isViewLoaded()) return;
    const auto bounds = view()->bounds();
    for (const auto& layer : layeredViewControllers_) {
        const auto& item = layer->layeredNavigationItem();
        if (item->currentViewPosition().x - item->inactiveOffset().x < item->initialViewPosition().x)
            item->setCurrentViewPosition(item->initialViewPosition());
        auto frame = layer->view()->frame();
        frame.origin = item->currentViewPosition();
        if (layer->maximumWidth()) {
            frame.size.width = bounds.width();
            item->setWidth(bounds.width());
        }
        frame.size.height = bounds.height();
        // Layout may run inside an animation; an unchanged frame must not replace a running move.
        if (frame != layer->view()->frame()) layer->view()->setFrame(frame);
    }
    layoutToolbar();
}

gfx::Rect LayeredNavigationController::getScreenBoundsForOrientation(ui::InterfaceOrientation orientation) {
    auto bounds = ui::Screen::mainScreen()->bounds();
    if (ui::isLandscape(orientation)) std::swap(bounds.size.width, bounds.size.height);
    return bounds;
}

gfx::Rect LayeredNavigationController::getScreenBoundsForCurrentOrientation() {
    return getScreenBoundsForOrientation(ui::Application::sharedApplication().statusBarOrientation());
}

// Life cycle ----------------------------------------------------------------------------------------

void LayeredNavigationController::loadView() {
    ui::ViewController::loadView();
    auto v = view();
    const double height = v->bounds().height();
    for (const auto& layer : layeredViewControllers_) {
        const auto& item = layer->layeredNavigationItem();
        layer->view()->setFrame({item->currentViewPosition().x, item->currentViewPosition().y, item->width(), height});
        v->addSubview(layer->view());
    }
}

void LayeredNavigationController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (userInteractionEnabled_) attachGestureRecognizer();
    view()->setBackgroundColor(gfx::Color::clear());
}

void LayeredNavigationController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    if (!doneFirstLayout_) {
        if (auto top = topLayer()) {
            top->layeredNavigationItem()->setTitle(top->contentViewController()->title());
            if (auto d = delegate())
                d->layeredNavigationControllerWillShowViewController(*this, top->contentViewController(), false);
        }
        doneFirstLayout_ = true;
    }
    doLayout();
}

void LayeredNavigationController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    for (const auto& layer : layeredViewControllers_)
        layer->view()->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight |
                                           ui::ViewAutoresizingFlexibleTopMargin);
    sendNotice(topViewController(), Notice::WillAppear, animated);
}

void LayeredNavigationController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The top content heard will-appear above in any case; it hears did-appear to match.
    sendNotice(topViewController(), Notice::DidAppear, animated);
    doLayout();
    forwardAppearanceMethods_ = true;
}

void LayeredNavigationController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (forwardAppearanceMethods_) sendNotice(topViewController(), Notice::WillDisappear, animated);
}

void LayeredNavigationController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    if (forwardAppearanceMethods_) sendNotice(topViewController(), Notice::DidDisappear, animated);
}

void LayeredNavigationController::willRotateToInterfaceOrientation(ui::InterfaceOrientation o, double duration) {
    if (auto top = topViewController()) top->willRotateToInterfaceOrientation(o, duration);
}

void LayeredNavigationController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                                            double duration) {
    if (auto top = topViewController()) top->willAnimateRotationToInterfaceOrientation(o, duration);
}

void LayeredNavigationController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) {
    ui::ViewController::didRotateFromInterfaceOrientation(from);
    if (auto top = topViewController()) top->didRotateFromInterfaceOrientation(from);
    doLayout();
}

void LayeredNavigationController::viewWillUnload() {
    ui::ViewController::viewWillUnload();
    detachGestureRecognizer();
    firstTouchedView_.reset();
    outOfBoundsViewController_.reset();
}

void LayeredNavigationController::viewDidUnload() {
    ui::ViewController::viewDidUnload();
    dropNotificationView_.reset();
}
