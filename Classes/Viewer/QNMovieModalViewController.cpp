#include "Classes/Viewer/QNMovieModalViewController.h"

#include "Classes/Viewer/SystemTray.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"
#include "External/libraries/HXUI/UIImage+HXUIImageCrop.h"
#include "External/libraries/UIKit/UI Categories/UIView+Extension.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/BasicAnimation.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Window.h"

#include <cmath>
#include <numbers>

FND_DEFINE_CLASS(QNMovieModalViewController, "QNMovieModalViewController", ui::ViewController, c) {}

namespace {
// Time jump, previous, play, next and full screen.
constexpr std::int32_t kModalTransportButtons = 47;

bool barIsLandscape(ui::InterfaceOrientation o) {
    return o == ui::InterfaceOrientation::LandscapeLeft || o == ui::InterfaceOrientation::LandscapeRight;
}

gfx::Transform3D openDoor(double angle) {
    gfx::Transform3D t = gfx::Transform3D::identity();
    t.m34 = QNMovieModalViewController::kDoorPerspective;
    return t.rotated(angle, 0, 1, 0);
}
} // namespace

QNMovieModalViewController::QNMovieModalViewController(std::shared_ptr<HXMediaPlayerViewController> player)
    : moviePlayer_(std::move(player)) {
    setWantsFullScreenLayout(true);
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const char* name : {HXMediaPlayerUserStoppedNotification, HXMediaPlayerPlaylistFinishedNotification})
        center.addObserver(this, name, moviePlayer_.get(), [this](const fnd::Notification&) { movieFinished(); });
}

QNMovieModalViewController::~QNMovieModalViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    ui::Application::sharedApplication().setStatusBarHidden(false, ui::StatusBarAnimation::Fade);
    if (systemTray_) systemTray_->unattachFromView();
    if (moviePlayer_) moviePlayer_->close();
}

void QNMovieModalViewController::loadView() {
    auto view = std::make_shared<ui::View>();
    view->setBackgroundColor(gfx::Color::black());
    view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    setView(view);
}

gfx::Image::Ptr QNMovieModalViewController::pictureOf(const ui::View::Ptr& view) {
    if (!view) return nullptr;
    view->setFrame(this->view()->bounds());
    view->layoutIfNeeded();
    return asImage(*view);
}

void QNMovieModalViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (hasAppeared_ || !moviePlayer_) return;
    hasAppeared_ = true;
    auto& app = ui::Application::sharedApplication();
    app.setStatusBarHidden(true, ui::StatusBarAnimation::Fade);
    auto host = view();
    movieView_ = moviePlayer_->view();
    movieView_->setFrame(host->bounds());
    movieView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    if (auto playerView = moviePlayer_->mediaPlayerView())
        if (auto interface = playerView->interfaceView()) interface->setTransportButtonMask(kModalTransportButtons);
    addChildViewController(moviePlayer_);
    host->addSubview(movieView_);
    moviePlayer_->play();
    systemTray_ = std::make_shared<SystemTray>();
    systemTray_->attachToView(movieView_);
    // The screen underneath, as the doors will show it.
    auto windows = app.windows();
    auto root = windows.empty() ? nullptr : windows.front()->rootViewController();
    windowImage_ = pictureOf(root ? root->view() : nullptr);
    auto self = sharedSelf<QNMovieModalViewController>();
    transitionFromImage(windowImage_, movieView_, false, [self] {
        self->doingTransition_ = false;
        if (self->moviePlayer_ && self->moviePlayer_->orientationLock() != 0) self->animateToMovieOrientation();
    });
}

void QNMovieModalViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    ui::Application::sharedApplication().setStatusBarHidden(true, ui::StatusBarAnimation::Fade);
}

void QNMovieModalViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    if (systemTray_) {
        systemTray_->unattachFromView();
        systemTray_.reset();
    }
}

void QNMovieModalViewController::transitionFromImage(const gfx::Image::Ptr& image, const ui::View::Ptr& target,
                                                     bool reversed, std::function<void()> completion) {
    auto host = view();
    const gfx::Rect bounds = host->bounds();
    target->setFrame(bounds);
    host->addSubview(target);

    auto container = std::make_shared<ui::View>(bounds);
    container->setUserInteractionEnabled(false);
    host->addSubview(container);
    doorsContainer_ = container;
    const gfx::Size size = image ? image->size() : bounds.size;
    const double w = size.width * 0.5, h = size.height;
    auto makeDoor = [&](gfx::Rect crop, gfx::Rect frame, gfx::Point anchor) {
        auto door = std::make_shared<ui::ImageView>(image ? cropToRect(*image, crop) : nullptr);
        door->setBackgroundColor(image ? std::nullopt : std::optional(gfx::Color::black()));
        door->setFrame(frame);
        door->layer()->setAnchorPoint(anchor);
        auto shade = std::make_shared<ui::View>(gfx::Rect(0, 0, w, h));
        shade->setBackgroundColor(gfx::Color::black());
        shade->setAlpha(0);
        door->addSubview(shade);
        container->addSubview(door);
        return std::make_pair(door, shade);
    };
    // Each door turns about its outer edge: the left one covers 0 to w, the right one w to 2w.
    auto [left, leftShade] = makeDoor({0, 0, w, h}, {-w * 0.5, 0, w, h}, {0, 0.5});
    auto [right, rightShade] = makeDoor({w, 0, w, h}, {w + w * 0.5, 0, w, h}, {1, 0.5});

    auto apply = [=, left = left, right = right, leftShade = leftShade, rightShade = rightShade](bool open) {
        left->layer()->setTransform(open ? openDoor(-std::numbers::pi / 2) : gfx::Transform3D::identity());
        right->layer()->setTransform(open ? openDoor(std::numbers::pi / 2) : gfx::Transform3D::identity());
        leftShade->setAlpha(open ? kShadeAlpha : 0);
        rightShade->setAlpha(open ? kShadeAlpha : 0);
        container->setTransform(open ? gfx::AffineTransform::makeScale(kContainerOpenScale, kContainerOpenScale)
                                     : gfx::AffineTransform::identity());
        target->setTransform(open ? gfx::AffineTransform::identity()
                                  : gfx::AffineTransform::makeScale(kMovieStartScale, kMovieStartScale));
    };
    const bool from = reversed, to = !reversed;
    apply(from);
    // The doors' turns are layer animations of their own; the views' changes ride the block.
    for (const auto& [door, angle] : {std::make_pair(left, -std::numbers::pi / 2), std::make_pair(right, std::numbers::pi / 2)}) {
        auto turn = gfx::BasicAnimation::make("transform");
        turn->setFromValue(from ? openDoor(angle) : gfx::Transform3D::identity());
        turn->setToValue(to ? openDoor(angle) : gfx::Transform3D::identity());
        turn->setDuration(kDoorsDuration);
        door->layer()->addAnimation(turn, "doors");
    }
    auto self = sharedSelf<QNMovieModalViewController>();
    ui::View::animateWithDuration(
        kDoorsDuration, 0, 0, [apply, to] { apply(to); },
        [self, container, completion = std::move(completion)](bool) {
            container->removeFromSuperview();
            if (self->doorsContainer_ == container) self->doorsContainer_.reset();
            if (completion) completion();
        });
}

void QNMovieModalViewController::movieFinished() {
    doingTransition_ = true;
    transitionOut();
}

void QNMovieModalViewController::transitionOut() {
    if (!moviePlayer_ || !movieView_) return;
    moviePlayer_->pause();
    // The device turned while the movie played: the doors close over the screen as it is now.
    if (!windowImage_ || windowImage_->size().width != view()->bounds().width())
        if (auto presenter = presentingViewController()) windowImage_ = pictureOf(presenter->view());
    auto self = sharedSelf<QNMovieModalViewController>();
    transitionFromImage(windowImage_, movieView_, true, [self] {
        self->doingTransition_ = false;
        auto player = std::move(self->moviePlayer_);
        self->moviePlayer_.reset();
        if (player) {
            player->close();
            player->removeFromParentViewController();
        }
        if (self->movieView_) self->movieView_->removeFromSuperview();
        self->movieView_.reset();
        if (auto presenter = self->presentingViewController())
            presenter->dismissViewControllerAnimated(false);
        else
            self->dismissViewControllerAnimated(false);
    });
}

bool QNMovieModalViewController::shouldAutorotate() const {
    if (doingTransition_) return false;
    return !moviePlayer_ || moviePlayer_->orientationLock() == 0;
}

unsigned QNMovieModalViewController::supportedInterfaceOrientations() const {
    if (moviePlayer_ && !doingTransition_) return moviePlayer_->supportedInterfaceOrientations();
    return ui::InterfaceOrientationMaskAll;
}

void QNMovieModalViewController::animateToOrientation(int orientation) {
    // The device takes the orientation and the key window's interface turns to it when its top
    // controller allows.
    ui::Device::currentDevice().setOrientation(static_cast<ui::DeviceOrientation>(orientation));
    ui::ViewController::attemptRotationToDeviceOrientation();
}

void QNMovieModalViewController::animateToMovieOrientation() {
    if (!moviePlayer_) return;
    const unsigned mask = moviePlayer_->supportedInterfaceOrientations();
    const bool landscape = mask & ui::InterfaceOrientationMaskLandscape;
    const bool portrait = mask & (ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown);
    const bool barLandscape = barIsLandscape(ui::Application::sharedApplication().statusBarOrientation());
    if (landscape && !portrait && !barLandscape)
        animateToOrientation(4);
    else if (!landscape && portrait && barLandscape)
        animateToOrientation(1);
}

void QNMovieModalViewController::animateToInterfaceOrientation() {
    const auto held = ui::Device::currentDevice().orientation();
    const bool heldPortrait = held == ui::DeviceOrientation::Portrait || held == ui::DeviceOrientation::PortraitUpsideDown;
    const bool heldLandscape =
        held == ui::DeviceOrientation::LandscapeLeft || held == ui::DeviceOrientation::LandscapeRight;
    const bool barLandscape = barIsLandscape(ui::Application::sharedApplication().statusBarOrientation());
    if (heldPortrait && barLandscape)
        animateToOrientation(1);
    else if (heldLandscape && !barLandscape)
        animateToOrientation(4);
}
