#include "Classes/LayeredNavigationController/SegmentedViewController.h"

#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/LayeredNavigationController/UIViewController+LayeredNavigation.h"
#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Application.h"

#include <algorithm>
#include <any>

FND_DEFINE_CLASS(SegmentedViewController, "SegmentedViewController", ui::ViewController, c) {
    c.factory();
}

namespace {

double segmentedStatusBarThickness() {
    return std::max(ui::Application::kStatusBarHeight, ui::Application::sharedApplication().statusBarHeight());
}

// Gives the container to a child that asks for it (none: takes it away).
void tellChild(const ui::ViewController::Ptr& child, const std::shared_ptr<SegmentedViewController>& container) {
    if (auto aware = std::dynamic_pointer_cast<SegmentedViewControllerChild>(child))
        aware->setSegmentedViewController(container);
}

} // namespace

SegmentedViewController::SegmentedViewController()
    : segmentedControlContainer_(std::make_shared<ui::View>()),
      segmentedControl_(std::make_shared<SegmentedViewHeaderControl>()), contentView_(std::make_shared<ui::View>()) {
    setWantsFullScreenLayout(true);
    segmentedControlContainer_->addSubview(segmentedControl_);
    fnd::NotificationCenter::defaultCenter().addObserver(this, ui::ApplicationWillChangeStatusBarFrameNotification,
                                                         nullptr,
                                                         [this](const fnd::Notification&) { statusBarChangedFrame(); });
}

SegmentedViewController::SegmentedViewController(const std::vector<ui::ViewController::Ptr>& controllers)
    : SegmentedViewController() {
    viewControllers_ = controllers;
}

SegmentedViewController::~SegmentedViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void SegmentedViewController::loadView() {
    ui::ViewController::loadView();
    auto v = view();
    v->addSubview(contentView_);
    v->addSubview(segmentedControlContainer_);
    segmentedControl_->removeTarget(this, {}, ui::ControlEventValueChanged);
    segmentedControl_->addTarget(fnd::TargetAction(sharedSelf<SegmentedViewController>(), "segmentedControlIndexChanged:",
                                                   &SegmentedViewController::segmentedControlIndexChanged),
                                 ui::ControlEventValueChanged);
}

void SegmentedViewController::addViewController(const ui::ViewController::Ptr& controller) {
    if (controller) viewControllers_.push_back(controller);
}

// Selection -----------------------------------------------------------------------------------------

void SegmentedViewController::setSelectedIndex(int index) {
    const int last = static_cast<int>(viewControllers_.size()) - 1;
    selectedIndex_ = index >= 0 && index < last ? index : last;
    segmentedControl_->setSelectedSegmentIndex(selectedIndex_);
    updateViewController();
}

void SegmentedViewController::segmentedControlIndexChanged(SegmentedViewHeaderControl* control) {
    if (!control) return;
    selectedIndex_ = control->selectedSegmentIndex();
    updateViewController();
    if (auto d = delegate()) d->segmentedViewControllerDidChangeSegment(*this);
}

void SegmentedViewController::updateSegmentedControl() {
    segmentedControl_->removeAllSegments();
    for (std::size_t i = 0; i < viewControllers_.size(); ++i) {
        const auto& title = viewControllers_[i]->title();
        segmentedControl_->insertSegmentWithTitle(title.empty() ? "Unknown" : title, i, false);
    }
    // The segments are new: the child shown keeps its segment chosen (a restored pane other than
    // the first would otherwise show none until tapped).
    if (selectedIndex_ >= 0 && selectedIndex_ < static_cast<int>(viewControllers_.size()))
        segmentedControl_->setSelectedSegmentIndex(selectedIndex_);
}

void SegmentedViewController::updateViewController() {
    if (auto current = currentViewController_) {
        current->willMoveToParentViewController(nullptr);
        // The view goes while the screen is still a child, so that it disappears: shown again
        // later it appears again and puts its bar buttons and toolbar back.
        if (current->isViewLoaded()) current->view()->removeFromSuperview();
        current->removeFromParentViewController();
        tellChild(current, nullptr);
    }
    if (auto item = layeredNavigationItem(*this)) {
        item->setLeftBarButtonItem(nullptr, true);
        item->setRightBarButtonItem(nullptr, true);
    }
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(viewControllers_.size())) {
        currentViewController_.reset();
        return;
    }
    currentViewController_ = viewControllers_[static_cast<std::size_t>(selectedIndex_)];
    auto self = sharedSelf<SegmentedViewController>();
    tellChild(currentViewController_, self);
    if (self) addChildViewController(currentViewController_);
    auto childView = currentViewController_->view();
    childView->setFrame(contentView_->bounds());
    contentView_->addSubview(childView);
    if (self) currentViewController_->didMoveToParentViewController(self);
    setToolbarItems(currentViewController_->toolbarItems(), false);
    followChildTitle();
}

void SegmentedViewController::followChildTitle() {
    // A child names itself on this container's navigation item as it appears (the view's move into
    // the window sends it its appearance), but a layer's bar shows the container's own title and
    // its layered item's: both follow, or the bar keeps the segment shown before.
    const std::string named = navigationItem()->title();
    if (named.empty()) return;
    setTitle(named);
    if (auto item = layeredNavigationItem(*this)) item->setTitle(named);
}

void SegmentedViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    followChildTitle();
}

// Header --------------------------------------------------------------------------------------------

bool SegmentedViewController::headerHidden() const {
    if (hidesHeaderWhenSingleItem_ && viewControllers_.size() < 2) return true;
    return headerHidden_;
}

double SegmentedViewController::headerHeight() const {
    if (headerHidden()) return 0;
    segmentedControl_->sizeToFit();
    return segmentedControl_->frame().height();
}

void SegmentedViewController::setHeaderHidden(bool hidden, bool animated) {
    const double duration = animated ? kHeaderDuration : 0;
    auto weak = weakSelf<SegmentedViewController>();
    if (hideByFading_) {
        ui::View::animateWithDuration(duration, [weak, hidden] {
            if (auto self = weak.lock()) self->segmentedControlContainer_->setAlpha(hidden ? 0 : 1);
        });
        return;
    }
    headerHidden_ = hidden;
    ui::View::animateWithDuration(duration, [weak] {
        if (auto self = weak.lock()) self->viewWillLayoutSubviews();
    });
}

void SegmentedViewController::setEditing(bool editing, bool animated) {
    ui::ViewController::setEditing(editing, animated);
    auto weak = weakSelf<SegmentedViewController>();
    ui::View::animateWithDuration(animated ? kHeaderDuration : 0, [weak] {
        if (auto self = weak.lock()) self->viewWillLayoutSubviews();
    });
}

void SegmentedViewController::statusBarChangedFrame() {
    auto weak = weakSelf<SegmentedViewController>();
    ui::View::animateWithDuration(ui::Application::sharedApplication().statusBarOrientationAnimationDuration() + 0.05,
                                  [weak] {
                                      auto self = weak.lock();
                                      if (!self || !self->isViewLoaded()) return;
                                      self->viewWillLayoutSubviews();
                                      self->view()->setNeedsLayout();
                                      self->view()->layoutIfNeeded();
                                  });
}

void SegmentedViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    if (!isViewLoaded()) return;
    const auto bounds = view()->bounds();
    double y = autoAdjustYOffset_ ? segmentedStatusBarThickness() + kNavigationBarHeight : 0;
    if (presentingViewController() && DeviceType::isiPadUI()) {
        auto parent = parentViewController();
        auto grandparent = parent ? parent->parentViewController() : nullptr;
        if (grandparent && grandparent->modalPresentationStyle() != ui::ModalPresentationStyle::FullScreen)
            y -= segmentedStatusBarThickness();
    }
    if (autoAdjustYOffset_)
        if (auto container = layeredNavigationController(*this)) y += container->navBarYOffset();

    segmentedControlContainer_->setAlpha(isEditing() ? 0 : 1);
    if (headerHidden()) {
        // Up by what it draws, not only by its frame: the notch under the chosen segment hangs
        // below the bar and would stay over the status bar.
        const double h = segmentedControl_->frame().height();
        segmentedControlContainer_->setFrame({0, -(h + segmentedControl_->backgroundMargin().bottom), bounds.width(), h});
    } else {
        segmentedControl_->sizeToFit();
        const double h = segmentedControl_->frame().height();
        segmentedControlContainer_->setFrame({0, y, bounds.width(), h});
        segmentedControl_->setFrame(segmentedControlContainer_->bounds());
    }
    contentView_->setFrame({0, isEditing() ? -headerHeight() : 0, bounds.width(), bounds.height()});
    if (currentViewController_ && currentViewController_->isViewLoaded())
        currentViewController_->view()->setFrame(contentView_->bounds());
}

// Standing in for the child -------------------------------------------------------------------------

ui::ViewController::Ptr SegmentedViewController::navigationController() const {
    if (auto container = layeredNavigationController(*this)) return container;
    return ui::ViewController::navigationController();
}

void SegmentedViewController::setToolbarItems(std::vector<ui::BarButtonItem::Ptr> items, bool animated) {
    if (layeredNavigationController(*this)) setLayeredToolbarItems(*this, items, animated);
    ui::ViewController::setToolbarItems(std::move(items), animated);
}

void SegmentedViewController::willMoveToParentViewController(const ui::ViewController::Ptr& parent) {
    ui::ViewController::willMoveToParentViewController(parent);
    updateViewController();
    updateSegmentedControl();
}
