#include "Classes/Import/ImageImportViewController.h"

#include "Classes/LayeredNavigationController/LayeredNavigationItem.h"
#include "Classes/LayeredNavigationController/UIViewController+LayeredNavigation.h"
#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NavigationItem.h"

FND_DEFINE_CLASS(ImageImportViewController, "ImageImportViewController", LayeredNavigationController, c) {}

std::shared_ptr<ImageImportViewController> ImageImportViewController::make(const Sources& sources) {
    auto chooser = std::make_shared<ImageImportViewController>();
    chooser->initWithViewControllers(sources);
    return chooser;
}

ImageImportViewController::ImageImportViewController() = default;

ImageImportViewController::~ImageImportViewController() {
    sourceControllers_.clear();
    selectedImage_.reset();
}

double ImageImportViewController::headerHeight() { return DeviceType::isiPadUI() ? 120 : 80; }

void ImageImportViewController::initWithViewControllers(const Sources& sources) {
    setWantsFullScreenLayout(true);
    sourceControllers_ = sources;
    auto self = sharedSelf<ImageImportViewController>();
    std::vector<ui::ViewController::Ptr> segments;
    for (const auto& source : sources) {
        if (!source) continue;
        if (const auto& root = source->rootViewController()) {
            root->setTitle(source->title());
            segments.push_back(root);
        }
        source->setSourceDelegate(self);
    }
    segmentedController_ = std::make_shared<SegmentedViewController>(segments);
    segmentedController_->setDelegate(self);
    segmentedController_->setEditing(false, false);
    const bool pad = DeviceType::isiPadUI();
    initWithRootViewController(
        segmentedController_,
        [pad](const LayeredNavigationItem::Ptr& item) {
            item->setHasChrome(true);
            item->setWidth(pad ? 600 : 280);
            item->setNextItemDistance(0);
        },
        self);
    // The sources bring their own bars where they need any; the shared toolbar stays away.
    setToolbarHidden(true);
}

void ImageImportViewController::viewDidAppear(bool animated) {
    LayeredNavigationController::viewDidAppear(animated);
    // The container clears its layer's items while it puts its first child in place.
    applyDoneButton(segmentedController_);
    applyCancelButton(segmentedController_);
    applyTitle();
    if (auto top = topViewController(); top && top != segmentedController_) applyDoneButton(top);
}

void ImageImportViewController::loadView() {
    LayeredNavigationController::loadView();
    // Nothing of the chooser shows outside it (a form sheet on the iPad).
    view()->setClipsToBounds(true);
    headerView_ = std::make_shared<ImageImportHeaderView>();
    headerView_->setDelegate(sharedSelf<ImageImportViewController>());
    view()->addSubview(headerView_);
    segmentedController_->updateSegmentedControl();
    segmentedController_->setSelectedIndex(0);
}

void ImageImportViewController::viewDidLayoutSubviews() {
    LayeredNavigationController::viewDidLayoutSubviews();
    layOutHeader();
}

void ImageImportViewController::layOutHeader() {
    const double height = headerHeight();
    setNavBarYOffset(height);
    auto v = view();
    const double y = DeviceType::isiPadUI() ? 0 : ui::Application::sharedApplication().statusBarHeight();
    headerView_->setFrame({0, y, v->bounds().width(), height});
    if (auto superview = headerView_->superview()) superview->bringSubviewToFront(headerView_);
    headerView_->layoutIfNeeded();
}

void ImageImportViewController::cancel() {
    if (auto d = importDelegate()) d->imageImportDidCancel(*this);
}

void ImageImportViewController::done() {
    auto keep = sharedSelf<ImageImportViewController>();
    if (auto d = importDelegate()) d->imageImport(*this, headerView_ ? headerView_->image() : selectedImage_);
}

void ImageImportViewController::imageImageSourceDidPickImage(const gfx::Image::Ptr& image) {
    // A source that could not make its picture leaves the candidate as it is.
    if (!image) return;
    view();
    headerView_->setImage(image);
    selectedImage_ = image;
}

void ImageImportViewController::applyDoneButton(const ui::ViewController::Ptr& controller) {
    auto item = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done,
        fnd::TargetAction(sharedSelf<ImageImportViewController>(), "done", &ImageImportViewController::done));
    if (auto layered = layeredNavigationItem(*segmentedController_)) layered->setRightBarButtonItem(item);
    if (!controller) return;
    controller->navigationItem()->setRightBarButtonItem(item);
    if (auto layered = layeredNavigationItem(*controller)) layered->setRightBarButtonItem(item);
}

void ImageImportViewController::applyCancelButton(const ui::ViewController::Ptr& controller) {
    auto item = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Cancel,
        fnd::TargetAction(sharedSelf<ImageImportViewController>(), "cancel", &ImageImportViewController::cancel));
    if (auto layered = layeredNavigationItem(*segmentedController_)) layered->setLeftBarButtonItem(item);
    if (!controller) return;
    controller->navigationItem()->setLeftBarButtonItem(item);
    if (auto layered = layeredNavigationItem(*controller)) layered->setLeftBarButtonItem(item);
}

void ImageImportViewController::applyTitle() {
    const std::string title = fnd::localized("SelectThumbnail");
    segmentedController_->setTitle(title);
    if (auto layered = layeredNavigationItem(*segmentedController_)) layered->setTitle(title);
}

void ImageImportViewController::segmentedViewControllerDidChangeSegment(SegmentedViewController& container) {
    auto shown = container.sharedSelf<SegmentedViewController>();
    applyDoneButton(shown);
    applyCancelButton(shown);
    applyTitle();
}

void ImageImportViewController::layeredNavigationControllerWillShowViewController(LayeredNavigationController&,
                                                                                  const ui::ViewController::Ptr& controller,
                                                                                  bool) {
    applyDoneButton(controller);
    const auto controllers = viewControllers();
    if (!controllers.empty() && controllers.front() == controller) {
        applyCancelButton(controller);
        applyTitle();
    }
}
