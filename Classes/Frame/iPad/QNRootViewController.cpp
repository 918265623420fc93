#include "Classes/Frame/iPad/QNRootViewController.h"

#include "Classes/Frame/iPad/iPadDetailViewController.h"
#include "Classes/Info Slides/BackgroundView.h"
#include "Classes/LayeredNavigationController/AppFrame.h"
#include "Classes/Browsing/MediaViewController.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXPopoverController/HXPopoverController.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Touch.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(QNRootViewController, "QNRootViewController", ui::ViewController, c) { c.factory(); }

namespace {

bool isPortraitOrientation(ui::InterfaceOrientation o) { return !ui::isLandscape(o); }

double statusBarThickness() {
    return std::max(ui::Application::kStatusBarHeight, ui::Application::sharedApplication().statusBarHeight());
}

} // namespace

QNRootViewController::QNRootViewController() = default;

QNRootViewController::~QNRootViewController() {
    FND_LOG_DEBUG("ipad", "rootViewController dealloc");
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

ui::InterfaceOrientation QNRootViewController::currentOrientation() {
    return ui::Application::sharedApplication().statusBarOrientation();
}

void QNRootViewController::loadView() {
    if (!DeviceType::isiPadUI()) setWantsFullScreenLayout(true);
    detailFullscreenPortrait_ = true;
    detailFullscreen_ = false;
    allowResizeInPortrait_ = false;
    rootView_ = std::make_shared<QNRootView>();
    setView(rootView_);
    rootView_->setDelegate(std::static_pointer_cast<QNRootViewDelegate>(sharedSelf<QNRootViewController>()));
    hasAnimatedIn_ = !animate_;
    observe();
    if (DeviceType::isiPadUI()) {
        pan_ = std::make_shared<ui::PanGestureRecognizer>(
            fnd::TargetAction(sharedSelf<QNRootViewController>(), "gesturePan:", &QNRootViewController::gesturePan));
        pan_->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(sharedSelf<QNRootViewController>()));
        pan_->setCancelsTouchesInView(true);
        rootView_->addGestureRecognizer(pan_);
    }
}

void QNRootViewController::observe() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    center.addObserver(this, kSidebarToggleNotification, nullptr, [this](const fnd::Notification&) { actionSidebarButton(); });
    center.addObserver(this, kRootViewControllerShowMasterPopoverNotification, nullptr,
                       [this](const fnd::Notification&) { showMasterPopover(); });
    center.addObserver(this, kRootViewControllerHideMasterPopoverNotification, nullptr,
                       [this](const fnd::Notification&) { hideMasterPopover(true); });
    center.addObserver(this, kHXThemeDidChangeNotification, nullptr, [this](const fnd::Notification&) { UIThemeChanged(); });
    // Locked (or logged out) with the side bar laid over the pane: it closes now, or the interface
    // shown again at the next login would still count it as open and the side-bar button would
    // do nothing.
    center.addObserver(this, kTBAccountResignedActiveNotification, nullptr,
                       [this](const fnd::Notification&) { hideMasterPopover(false); });
    center.addObserver(this, ui::ApplicationDidBecomeActiveNotification, nullptr,
                       [this](const fnd::Notification&) { applicationDidBecomeActive(); });
}

// Children ------------------------------------------------------------------------------------------

void QNRootViewController::setViewControllers(const std::vector<ui::ViewController::Ptr>& controllers) {
    for (const auto& child : childViewControllers()) {
        child->willMoveToParentViewController(nullptr);
        if (child->isViewLoaded()) child->view()->removeFromSuperview();
        child->removeFromParentViewController();
    }
    auto self = sharedSelf<QNRootViewController>();
    for (const auto& controller : controllers) {
        if (!controller) continue;
        controller->view()->setFrame(view()->bounds());
        view()->addSubview(controller->view());
        addChildViewController(controller);
        controller->didMoveToParentViewController(self);
    }
}

ui::ViewController::Ptr QNRootViewController::detailViewController() const {
    const auto& children = childViewControllers();
    return children.size() > 1 ? children[1] : nullptr;
}

ui::ViewController::Ptr QNRootViewController::masterViewController() const {
    const auto& children = childViewControllers();
    return children.empty() ? nullptr : children[0];
}

std::shared_ptr<iPadDetailViewController> QNRootViewController::detailPane() const {
    return std::dynamic_pointer_cast<iPadDetailViewController>(detailViewController());
}

// Placing the panes --------------------------------------------------------------------------------

void QNRootViewController::updateLayout(ui::InterfaceOrientation o, bool forced) {
    auto master = masterViewController();
    auto detail = detailViewController();
    if (!master || !detail || !DeviceType::isiPadUI()) return;
    if (forced || int(o) != lastLayoutOrientation_) {
        if (ui::isLandscape(o)) {
            hideMasterPopover(false);
            master->view()->setHidden(false);
            master->view()->setFrame(gfx::Rect(0, kTop, kLandscapeSideBarWidth, kLandscapeHeight));
            const double x = detailFullscreen_ ? 0 : master->view()->frame().width();
            detail->view()->setFrame(gfx::Rect(x, kTop, detailFullscreen_ ? kLandscapeWidth : kLandscapeWidth - x,
                                               kLandscapeHeight));
        } else {
            // While the overlay shows, the side bar keeps its overlay frame.
            if (!showingMasterPopover_)
                master->view()->setFrame(gfx::Rect(0, kTop, kPortraitSideBarWidth, kPortraitHeight));
            const double x = detailFullscreenPortrait_ ? 0 : kPortraitSideBarWidth;
            detail->view()->setFrame(gfx::Rect(x, kTop, detailFullscreenPortrait_ ? kPortraitWidth : kPortraitWidth - x,
                                               kPortraitHeight));
        }
    }
    lastLayoutOrientation_ = int(o);
}

void QNRootViewController::rootViewLayoutSubviews() {
    if (inRotate_) updateLayout(currentOrientation(), true);
}

void QNRootViewController::applicationDidBecomeActive() { updateLayout(currentOrientation(), false); }

// The side-bar button and the portrait overlay ----------------------------------------------------

void QNRootViewController::actionSidebarButton() {
    if (isPortraitOrientation(currentOrientation())) {
        showMasterPopover();
        return;
    }
    detailFullscreen_ = !detailFullscreen_;
    startMovingDetail();
    layoutSidebarAnimated(true);
}

void QNRootViewController::showMasterPopover() {
    const auto o = currentOrientation();
    if (showingMasterPopover_) {
        FND_LOG_DEBUG("ipad", "already showing");
        return;
    }
    if (isPortraitOrientation(o) && !detailFullscreenPortrait_) {
        FND_LOG_DEBUG("ipad", "already showing sidebar in portrait by shifting to the right");
        return;
    }
    if (ui::isLandscape(o)) {
        FND_LOG_DEBUG("ipad", "already showing sidebar in landscape");
        return;
    }
    auto master = masterViewController();
    if (!master) return;
    dismissMasterPopoverButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    dismissMasterPopoverButton_->setFrame(view()->bounds());
    dismissMasterPopoverButton_->addTarget(fnd::TargetAction(sharedSelf<QNRootViewController>(),
                                                             "dismissMasterPopoverButtonAction",
                                                             &QNRootViewController::dismissMasterPopoverButtonAction),
                                           ui::ControlEventTouchUpInside);
    view()->addSubview(dismissMasterPopoverButton_);
    auto sideBar = master->view();
    sideBar->setHidden(false);
    const double y = statusBarThickness();
    sideBar->setFrame(gfx::Rect(-kOverlayWidth, y, kOverlayWidth, kPortraitHeight));
    view()->bringSubviewToFront(sideBar);
    auto layer = sideBar->layer();
    layer->setShadowOffset({5, 0});
    layer->setShadowOpacity(0.5);
    layer->setShadowColor(gfx::Color::black());
    layer->setShadowRadius(5);
    ui::View::animateWithDuration(kOverlayInDuration, 0, ui::ViewAnimationOptionCurveEaseOut, [sideBar, y] {
        sideBar->setFrame(gfx::Rect(0, y, kOverlayWidth, kPortraitHeight));
    });
    showingMasterPopover_ = true;
}

void QNRootViewController::hideMasterPopover(bool animated) {
    if (!showingMasterPopover_) return;
    showingMasterPopover_ = false;
    auto master = masterViewController();
    if (master) {
        auto sideBar = master->view();
        const double y = statusBarThickness();
        std::weak_ptr<QNRootViewController> weak = sharedSelf<QNRootViewController>();
        ui::View::animateWithDuration(
            animated ? kOverlayOutDuration : 0,
            [sideBar, y] {
                sideBar->layer()->setShadowOpacity(0);
                sideBar->setFrame(gfx::Rect(-kOverlayWidth, y, kOverlayWidth, kPortraitHeight));
            },
            [weak](bool) {
                auto self = weak.lock();
                if (!self) return;
                if (auto detail = self->detailViewController()) self->view()->bringSubviewToFront(detail->view());
                self->updateLayout(currentOrientation(), true);
            });
    }
    if (dismissMasterPopoverButton_) dismissMasterPopoverButton_->removeFromSuperview();
    dismissMasterPopoverButton_ = nullptr;
}

// Resizing the detail pane ------------------------------------------------------------------------

void QNRootViewController::startMovingDetail() {
    fnd::NotificationCenter::defaultCenter().post(kUIResizeStart, this);
}

double QNRootViewController::moveDetail(double d) {
    auto detail = detailViewController();
    if (!detail) return 0;
    const gfx::Rect f = detail->view()->frame();
    const double x0 = f.x();
    const gfx::Rect container = view()->frame();
    const double minimum =
        container.height() > container.width() ? kPortraitMinimumWidth : view()->bounds().width() - kLandscapeSideBarWidth;
    double w;
    if (isNudgeResize_) {
        d *= kNudgeFactor;
        w = detailFullscreen_ ? kLandscapeWidth : minimum;
    } else {
        // Past the ends the pane follows the finger less and less.
        if (x0 > kDampingStartX && d > 0) {
            const double f2 = (x0 - kDampingStartX) * kDampingPerPoint;
            if (f2 > 1) d /= f2;
        } else if (x0 < 0 && d < 0) {
            const double f2 = std::abs(x0) * kDampingPerPoint;
            if (f2 > 1) d /= f2;
        }
        w = minimum;
    }
    const double x = x0 + d;
    const double reach = view()->bounds().width() - x;
    if (w <= reach) w = reach;
    detail->view()->setFrame(gfx::Rect(x, f.y(), w, f.height()));
    return d;
}

void QNRootViewController::updateFlags() {
    auto detail = detailViewController();
    if (!detail) return;
    const gfx::Rect container = view()->frame();
    const double x = detail->view()->frame().x();
    if (container.height() > container.width())
        detailFullscreenPortrait_ = x < kPortraitSnapX;
    else
        detailFullscreen_ = x < kLandscapeSnapX;
}

void QNRootViewController::finishedMovingDetail() {
    if (!isNudgeResize_) updateFlags();
    layoutSidebarAnimated(true);
}

void QNRootViewController::layoutSidebarAnimated(bool) {
    std::weak_ptr<QNRootViewController> weak = sharedSelf<QNRootViewController>();
    ui::View::animateWithDuration(
        kResizeDuration, 0, ui::ViewAnimationOptionBeginFromCurrentState,
        [weak] {
            if (auto self = weak.lock()) self->updateLayout(currentOrientation(), true);
        },
        [weak](bool) {
            // The end is announced even when the container went away meanwhile, so that every
            // start has its end.
            auto self = weak.lock();
            fnd::NotificationCenter::defaultCenter().post(kUIResizeEnd, self.get());
        });
}

bool QNRootViewController::detailTouchBegan(gfx::Point p) {
    isMovingDetail_ = false;
    lastDetailTouchPoint_ = p;
    return true;
}

bool QNRootViewController::detailTouchMoved(gfx::Point p) {
    const double delta = p.x - lastDetailTouchPoint_.x;
    lastDetailTouchPoint_ = p;
    if (!isMovingDetail_) startMovingDetail();
    isMovingDetail_ = true;
    moveDetail(delta);
    return true;
}

bool QNRootViewController::detailTouchEnded(gfx::Point) {
    if (isMovingDetail_) finishedMovingDetail();
    isMovingDetail_ = false;
    return true;
}

void QNRootViewController::gesturePan(fnd::Object* sender) {
    auto* recognizer = dynamic_cast<ui::PanGestureRecognizer*>(sender);
    if (!recognizer) return;
    const gfx::Point p = recognizer->translationInView(view().get());
    switch (recognizer->state()) {
    case ui::GestureRecognizer::State::Began:
        detailTouchBegan(p);
        break;
    case ui::GestureRecognizer::State::Changed:
        detailTouchMoved(p);
        break;
    // A cancelled drag ends like a released one, so the pane snaps and the resize is closed.
    case ui::GestureRecognizer::State::Ended:
    case ui::GestureRecognizer::State::Cancelled:
    case ui::GestureRecognizer::State::Failed:
        detailTouchEnded(p);
        break;
    default:
        break;
    }
}

bool QNRootViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    const gfx::Rect b = view()->bounds();
    if (b.width() < b.height() && !allowResizeInPortrait_) return false;
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    auto pane = detailPane();
    if (!pan || !pane || !pane->isViewLoaded()) return false;
    auto bar = pane->detailView()->breadcrumbBar();
    if (bar->bounds().contains(recognizer.locationInView(bar.get()))) {
        isNudgeResize_ = false;
        const gfx::Point v = pan->velocityInView(view().get());
        return v.x != 0 && std::abs(v.y) <= std::abs(2 * v.x);
    }
    auto media = pane->currentMediaViewController();
    if (media && media->selection().active()) return false;
    isNudgeResize_ = true;
    return pan->translationInView(view().get()).x >= 0;
}

bool QNRootViewController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
    auto touched = touch.view();
    if (!touched || std::dynamic_pointer_cast<ui::Button>(touched)) return false;
    auto detail = detailViewController();
    return detail && detail->isViewLoaded() && touched->isDescendantOfView(detail->view().get());
}

// Appearance and rotation ---------------------------------------------------------------------------

void QNRootViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (presentedViewController()) {
        updateLayout(currentOrientation(), true);
        return;
    }
    auto master = masterViewController();
    auto detail = detailViewController();
    if (master && detail) {
        lastLayoutOrientation_ = -1;
        for (const auto& subview : std::vector<ui::View::Ptr>(view()->subviews()))
            subview->removeFromSuperview();
        view()->addSubview(rootView_->backgroundView());
        view()->addSubview(master->view());
        view()->addSubview(detail->view());
        // The panes are never hidden for an entrance: nothing would show them again (the frame
        // is rebuilt on a theme change), and the application asks for no entrance.
        hasAnimatedIn_ = true;
    }
}

void QNRootViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation o, double duration) {
    inRotate_ = true;
    ui::ViewController::willRotateToInterfaceOrientation(o, duration);
}

void QNRootViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o, double duration) {
    ui::ViewController::willAnimateRotationToInterfaceOrientation(o, duration);
    // Turning to landscape closes the overlay at once; the panes take the new orientation's places.
    updateLayout(o, true);
    fnd::NotificationCenter::defaultCenter().post(HXPopoverAdjustForRotationNotification);
}

void QNRootViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) {
    ui::ViewController::didRotateFromInterfaceOrientation(from);
    inRotate_ = false;
}
