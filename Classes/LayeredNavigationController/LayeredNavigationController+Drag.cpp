// Dragging the layers sideways with one finger, and letting them snap on release.

#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Slider.h"
#include "Platform/UIKit/Touch.h"

#include <cmath>

namespace {

double cur(const LayerController::Ptr& l) { return l ? l->layeredNavigationItem()->currentViewPosition().x : 0; }
double init(const LayerController::Ptr& l) { return l ? l->layeredNavigationItem()->initialViewPosition().x : 0; }
double inact(const LayerController::Ptr& l) { return l ? l->layeredNavigationItem()->inactiveOffset().x : 0; }
double fx(const LayerController::Ptr& l) { return l ? l->view()->frame().x() : 0; }
double fw(const LayerController::Ptr& l) { return l ? l->view()->frame().width() : 0; }

bool inside(const ui::View::Ptr& view, const ui::View::Ptr& container) {
    return view && container && view->isDescendantOfView(container.get());
}

} // namespace

// Recogniser ----------------------------------------------------------------------------------------

void LayeredNavigationController::attachGestureRecognizer() {
    if (panGR_) return;
    auto self = sharedSelf<LayeredNavigationController>();
    panGR_ = std::make_shared<ui::PanGestureRecognizer>(
        fnd::TargetAction(self, "handleGesture:", &LayeredNavigationController::handleGesture));
    panGR_->setMaximumNumberOfTouches(1);
    panGR_->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
    view()->addGestureRecognizer(panGR_);
}

void LayeredNavigationController::detachGestureRecognizer() {
    if (!panGR_) return;
    panGR_->removeTarget(this);
    panGR_->setDelegate({});
    if (auto v = panGR_->view()) v->removeGestureRecognizer(panGR_);
    panGR_.reset();
}

bool LayeredNavigationController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
    auto top = topLayer();
    if (!top) return false;
    if (top->contentViewController() && top->contentViewController()->isEditing()) return false;
    auto touched = touch.view();
    if (top->layeredNavigationItem()->canMoveOnChromeOnly() && !inside(touched, top->navigationBar()) &&
        !inside(touched, toolbar_))
        return false;
    if (dynamic_cast<ui::Slider*>(touched.get())) return false;
    return true;
}

bool LayeredNavigationController::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    if (layeredViewControllers_.size() < 2) return false;
    if (allowLeftDrag_) return true;
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    return !pan || pan->translationInView(view().get()).x >= 0;
}

// The drag ------------------------------------------------------------------------------------------

void LayeredNavigationController::handleGesture(ui::PanGestureRecognizer* recognizer) {
    if (!recognizer || layeredViewControllers_.empty()) return;
    auto containerView = view();
    switch (recognizer->state()) {
    case ui::GestureRecognizer::State::Began: {
        firstTouchedView_ = containerView->hitTest(recognizer->locationInView(containerView.get()), nullptr);
        firstTouchedController_.reset();
        for (std::size_t i = 0; i < layeredViewControllers_.size(); ++i) {
            auto layer = layerFromTop(i);
            if (inside(firstTouchedView_, layer->view())) {
                firstTouchedController_ = layer->contentViewController();
                break;
            }
        }
        if (auto d = delegate()) d->layeredNavigationControllerWillMoveController(*this, firstTouchedController_);
        updateViewControllerHiddenStates(true);
        dragDisappearing_ = topViewController();
        auto second = layerFromTop(1);
        dragAppearing_ = second ? second->contentViewController() : nullptr;
        sendNotice(dragDisappearing_, Notice::WillDisappear, true);
        sendNotice(dragAppearing_, Notice::WillAppear, true);
        break;
    }
    case ui::GestureRecognizer::State::Changed: {
        moveViewControllersXTranslation(recognizer->translationInView(containerView.get()).x);
        if (auto d = delegate()) d->layeredNavigationControllerMovingViewController(*this, firstTouchedController_);
        auto top = topLayer();
        recognizer->setTranslation({0, 0}, top ? top->view().get() : nullptr);
        updateDropLabel();
        break;
    }
    case ui::GestureRecognizer::State::Ended: {
        auto self = sharedSelf<LayeredNavigationController>();
        auto keep = recognizer->sharedSelf<ui::PanGestureRecognizer>();
        ui::View::animateWithDuration(
            kSnapDuration,
            [self, keep] {
                self->moveToSnappingPointsWithGestureRecognizer(*keep);
                // A drag that began outside every layer is judged by the top layer.
                auto touched = self->layerControllerOf(self->firstTouchedController_);
                if (!touched) touched = self->topLayer();
                if (self->layeredViewControllers_.size() >= 2 && self->isControllerSnappedFarRight(touched))
                    if (auto overlay = self->layerFromTop(1)->overlay()) overlay->setAlpha(0);
            },
            [self](bool) { self->finishDrag(true); });
        break;
    }
    case ui::GestureRecognizer::State::Cancelled:
    case ui::GestureRecognizer::State::Failed: {
        // An interrupted drag puts the layers back where they rest and pops nothing.
        auto self = sharedSelf<LayeredNavigationController>();
        ui::View::animateWithDuration(
            kSnapDuration, [self] { self->viewControllersToSnappingPointsMethod(1); },
            [self](bool) { self->finishDrag(false); });
        break;
    }
    default:
        break;
    }
}

void LayeredNavigationController::finishDrag(bool mayPop) {
    if (auto d = delegate()) d->layeredNavigationControllerDidMoveController(*this, firstTouchedController_);
    auto touched = layerControllerOf(firstTouchedController_);
    if (!touched) touched = topLayer();
    auto disappearing = std::move(dragDisappearing_);
    auto appearing = std::move(dragAppearing_);
    if (mayPop && layeredViewControllers_.size() > 1 && isControllerSnappedFarRight(touched)) {
        // The pop finishes what the drag started for the two screens.
        popViewControllerAnimated(true);
    } else {
        updateViewControllerHiddenStates(false);
        // Nothing changed places: the two screens take back what the drag told them.
        sendNotice(disappearing, Notice::WillAppear, true);
        sendNotice(disappearing, Notice::DidAppear, true);
        sendNotice(appearing, Notice::WillDisappear, true);
        sendNotice(appearing, Notice::DidDisappear, true);
    }
    firstTouchedView_.reset();
    firstTouchedController_.reset();
}

void LayeredNavigationController::moveViewControllersXTranslation(double x) {
    LayerController::Ptr above;
    double aboveStart = 0; // the layer above's x before this step moved it
    bool found = false;    // a layer above holds the touched view
    const double boundsWidth = view()->bounds().width();
    for (std::size_t index = layeredViewControllers_.size(); index-- > 0;) {
        auto layer = layeredViewControllers_[index];
        if (index == 0) {
            // The root never moves.
            if (above) offsetController(layer, above);
            break;
        }
        const double c = cur(layer), i = init(layer), W = fw(layer);
        double t = x;
        if (found) {
            // Under the touched layer: keep the resting gap at least, and follow the right edge of
            // the layer above once it has cleared this one.
            const double a = cur(above), gap = init(above) - i;
            double newX = c;
            if (a - c <= gap)
                newX = a - gap;
            else if (aboveStart >= c + W || a >= c + W)
                newX = a - W;
            t = newX - c;
        } else if (layer->maximumWidth() && !layer->layeredNavigationItem()->canRevealRightMargin() && x < 0) {
            if (c + W <= boundsWidth) t = boundsWidth - (c + W);
        }
        const bool touched = !found && inside(firstTouchedView_, layer->view());
        const bool held = outOfBoundsViewController_ && outOfBoundsViewController_ != layer && x >= 0;
        if (!held) {
            const bool unbounded = touched && areViewControllersMaximallyCompressed();
            const bool outOfBounds = viewControllerXTranslation(layer, t, !unbounded);
            layoutToolbarFixedToController(layer);
            if (outOfBounds) {
                outOfBoundsViewController_ = layer;
            } else if (outOfBoundsViewController_ == layer) {
                outOfBoundsViewController_.reset();
                layoutToolbarFixedToController(layer);
                return;
            }
        }
        if (above) offsetController(layer, above);
        if (touched) found = true;
        above = layer;
        aboveStart = c;
    }
}

bool LayeredNavigationController::viewControllerXTranslation(const LayerController::Ptr& layer, double t,
                                                             bool bounded) {
    if (!layer) return false;
    const auto& item = layer->layeredNavigationItem();
    auto view = layer->view();
    auto frame = view->frame();
    const double initial = item->initialViewPosition().x;
    if (bounded) {
        const double x = std::max(item->currentViewPosition().x + t, initial);
        frame.origin = {x, item->currentViewPosition().y};
        view->setFrame(frame);
        item->setCurrentViewPosition(frame.origin);
        return false;
    }
    // Left of its resting place the layer moves at half speed.
    if (frame.x() < initial && t < 0) t /= 2;
    frame.origin.x += t;
    view->setFrame(frame);
    if (frame.x() > initial) {
        item->setCurrentViewPosition(frame.origin);
        return false;
    }
    item->setCurrentViewPosition(item->initialViewPosition());
    return true;
}

bool LayeredNavigationController::areViewControllersMaximallyCompressed() const {
    for (const auto& layer : layeredViewControllers_)
        if (cur(layer) > init(layer)) return false;
    return true;
}

bool LayeredNavigationController::isControllerSnappedFarRight(const LayerController::Ptr& layer) const {
    return fx(layer) >= init(layer) + fw(layer) * 0.5;
}

// Snapping ------------------------------------------------------------------------------------------

void LayeredNavigationController::moveToSnappingPointsWithGestureRecognizer(ui::PanGestureRecognizer& recognizer) {
    const double v = recognizer.velocityInView(view().get()).x;
    int method = 0;
    if (std::trunc(std::fabs(v)) > kFlickVelocity) method = v > 0 ? 2 : 1;
    viewControllersToSnappingPointsMethod(method);
}

void LayeredNavigationController::viewControllersToSnappingPointsMethod(int method) {
    enum class Choice { None, Expand, Compact };
    double shift = 0;
    LayerController::Ptr pending;
    const std::size_t n = layeredViewControllers_.size();
    for (std::size_t index = 0; index < n; ++index) {
        auto layer = layeredViewControllers_[index];
        auto below = index > 0 ? layeredViewControllers_[index - 1] : nullptr;
        Choice choice = Choice::None;
        if (shift == 0) {
            const double offset = cur(layer) - cur(below) - inact(layer); // from the layer below
            const double compact = init(layer) - init(below);
            const double expanded = fw(below) - inact(layer);
            if (std::fabs(std::trunc(offset - compact)) >= 1 && std::fabs(std::trunc(offset - expanded)) >= 1) {
                const bool expand =
                    method == 2 ||
                    (method == 0 && (offset - compact) + inact(below) > (expanded - offset) - inact(below));
                choice = expand ? Choice::Expand : Choice::Compact;
                shift = expand ? expanded - offset : compact - offset;
            }
        }
        if (n >= 2 && index == n - 2 && inact(layer) != 0) {
            // The layer under the top follows whatever the top does, below.
            pending = layer;
            layoutToolbarFixedToController(layer);
            continue;
        }
        if (pending && choice == Choice::Expand) {
            const double slid = inact(pending);
            resetOffsetForController(pending);
            shift -= slid;
        }
        viewControllerXTranslation(layer, shift, true);
        if (choice == Choice::Compact && pending) offsetController(pending, layer);
        layoutToolbarFixedToController(layer);
        if (pending) layoutToolbarFixedToController(pending);
    }
}

void LayeredNavigationController::offsetController(const LayerController::Ptr& layer,
                                                   const LayerController::Ptr& parent) {
    if (!layer || !parent) return;
    const auto& item = layer->layeredNavigationItem();
    auto view = layer->view();
    if (item->movesToLeftWhenInactive()) {
        auto frame = view->frame();
        frame.origin.x = (fx(parent) - fw(layer)) * kParallax;
        view->setFrame(frame);
        item->setCurrentViewPosition(frame.origin);
        item->setInactiveOffset(frame.origin);
    }
    // Fully dimmed until the layer above has left 30 % of its width, clear from 55 %.
    const double w = fw(parent);
    const double dim = w > 0 ? 1 - fx(parent) / w - 0.45 : 0;
    if (auto overlay = layer->overlay()) overlay->setAlpha(std::clamp(dim, 0.0, kMaximumDimming));
}

void LayeredNavigationController::resetOffsetForController(const LayerController::Ptr& layer) {
    if (!layer) return;
    const auto& item = layer->layeredNavigationItem();
    auto view = layer->view();
    auto frame = view->frame();
    frame.origin = item->initialViewPosition();
    view->setFrame(frame);
    if (auto overlay = layer->overlay()) overlay->setAlpha(0);
    item->setCurrentViewPosition(frame.origin);
    item->setInactiveOffset({0, 0});
}

void LayeredNavigationController::viewControllerToInitialPosition(const LayerController::Ptr& layer) {
    if (!layer) return;
    const auto& item = layer->layeredNavigationItem();
    item->setCurrentViewPosition(item->initialViewPosition());
    auto frame = layer->view()->frame();
    frame.origin = item->initialViewPosition();
    layer->view()->setFrame(frame);
}

// Drop label ----------------------------------------------------------------------------------------

bool LayeredNavigationController::layersInDropZone() const {
    if (layeredViewControllers_.size() < 2) return false;
    const auto& root = layeredViewControllers_[0];
    return cur(layeredViewControllers_[1]) - cur(root) - root->layeredNavigationItem()->width() > 300;
}

void LayeredNavigationController::showDropNotification() {
    if (dropNotificationView_ || layeredViewControllers_.empty()) return;
    const auto& root = layeredViewControllers_[0];
    const double height = view()->bounds().height();
    auto label = std::make_shared<ui::Label>(
        gfx::Rect{cur(root) + root->layeredNavigationItem()->width() + 10, (height - 100) / 2, 100, 100});
    label->setText("X");
    label->setTextColor(gfx::Color{1, 0, 0, 1});
    label->setBackgroundColor(gfx::Color::clear());
    view()->insertSubviewAtIndex(label, 0);
    dropNotificationView_ = label;
}

void LayeredNavigationController::hideDropNotification() {
    if (!dropNotificationView_) return;
    dropNotificationView_->removeFromSuperview();
    dropNotificationView_.reset();
}

void LayeredNavigationController::updateDropLabel() {
    if (dropLayersWhenPulledRight_ && layersInDropZone())
        showDropNotification();
    else
        hideDropNotification();
}
