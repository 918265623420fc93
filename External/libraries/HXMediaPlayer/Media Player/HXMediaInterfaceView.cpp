#include "External/libraries/HXMediaPlayer/Media Player/HXMediaInterfaceView.h"

#include "External/libraries/HXMediaPlayer/Media Player/HXMediaSubtitleView.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/Core/TimeFormatter.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverActionsViewController.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Event.h"
#include "Platform/UIKit/LongPressGestureRecognizer.h"
#include "Platform/UIKit/TapGestureRecognizer.h"

#include <cmath>
#include <cstdio>
#include <optional>

FND_DEFINE_CLASS(HXMediaInterfaceView, "HXMediaInterfaceView", ui::View, c) {
    (void)c;
}

namespace {

constexpr const char* kHideSelector = "hideControlsAnimated";
constexpr const char* kToggleSelector = "touchedToggleControls";
constexpr const char* kBufferSelector = "delayedBufferSpin";
constexpr const char* kLayoutSelector = "delayedLayout";

gfx::Size imageSize(const gfx::Image::Ptr& image) {
    return image ? image->size() : gfx::Size{};
}

// The status bar's height as the interface is turned, never less than the bar's own 20 points.
double statusBarHeight() {
    const auto frame = ui::Application::sharedApplication().statusBarFrame();
    return std::max(ui::Application::kStatusBarHeight, std::min(frame.size.width, frame.size.height));
}

} // namespace

std::shared_ptr<HXMediaInterfaceView> HXMediaInterfaceView::create(gfx::Rect frame) {
    auto view = std::make_shared<HXMediaInterfaceView>(frame);
    view->wire();
    return view;
}

HXMediaInterfaceView::HXMediaInterfaceView(gfx::Rect frame) : ui::View(frame) {
    const bool iPad = DeviceType::isiPadUI();
    transportButtonMask_ = 15 | (iPad ? TransportFullscreen : TransportOrientationLock);
    setBackgroundColor(std::nullopt);
    theme_ = std::make_shared<HXThemeBundle>("default", "player");
    theme_->apply();
    const gfx::Rect full = bounds();
    const unsigned flexible = ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight;

    tapView_ = std::make_shared<ui::View>(full);
    tapView_->setAutoresizingMask(flexible);
    addSubview(tapView_);
    controlsView_ = std::make_shared<ControlsContainerView>(full);
    controlsView_->setAutoresizingMask(flexible);
    addSubview(controlsView_);

    // Top bar: Done, and the position slider between the two times in the title area.
    topBar_ = std::make_shared<ui::NavigationBar>(gfx::Rect{{0, 0}, {full.size.width, 44}});
    topBar_->setTranslucent(true);
    theme_->applyStyleToNavigationBar(*topBar_, std::string("HXMediaUINavigationBarStyle"),
                                      std::string("HXMediaUINavigationBarTranslucent"));
    navigationItem_ = std::make_shared<ui::NavigationItem>();
    sliderContainerView_ = std::make_shared<ui::View>(gfx::Rect{{0, 0}, {320, 44}});
    sliderContainerView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    positionSlider_ = std::make_shared<HXMediaSlider>(gfx::Rect{{0, 0}, {200, 14}}, theme_);
    positionSlider_->setMinimumValue(0);
    positionSlider_->setMaximumValue(1);
    positionSlider_->setValue(0);
    auto timeLabel = [] {
        auto label = std::make_shared<ui::Label>();
        label->setTextColor(gfx::Color{1, 1, 1, 1});
        label->setBackgroundColor(std::nullopt);
        label->setFont(gfx::Font::boldSystemFont(12));
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setText("00:00");
        return label;
    };
    timeLabel_ = timeLabel();
    durationLabel_ = timeLabel();
    sliderContainerView_->addSubview(positionSlider_);
    sliderContainerView_->addSubview(timeLabel_);
    sliderContainerView_->addSubview(durationLabel_);
    navigationItem_->setTitleView(sliderContainerView_);

    // Transport bar.
    transportBackground_ =
        std::make_shared<ui::ImageView>(theme_->imageNamed("player-controls-bg.png")->stretchable(200, 0));
    transportBackground_->setUserInteractionEnabled(true);
    labelBackground_ = std::make_shared<ui::ImageView>(theme_->imageNamed("player-filename-bg.png"));
    headerLabel_ = std::make_shared<ui::Label>();
    headerLabel_->setTextColor(gfx::Color{1, 1, 1, 1});
    headerLabel_->setBackgroundColor(std::nullopt);
    headerLabel_->setShadowColor(gfx::Color{0, 0, 0, 1});
    headerLabel_->setShadowOffset({0, 1});
    headerLabel_->setTextAlignment(gfx::TextAlignment::Center);
    headerLabel_->setFont(gfx::Font::boldSystemFont(headerLabelFontSize_));

    playButton_ = makeButton("player-button-play.png", "player-button-pause.png");
    prevButton_ = makeButton("player-button-rewind.png", nullptr);
    nextButton_ = makeButton("player-button-fast-forward.png", nullptr);
    fullscreenButton_ = makeButton("player-button-full-screen.png", "player-button-minimise.png");
    orientationLockButton_ =
        makeButton("player-button-orientation-unlock.png", "player-button-orientation-lock.png");
    timeJumpButton_ = makeButton("player-button-30-secs.png", nullptr);
    back30SecButton_ = makeButton("player-button-30-secs.png", nullptr);
    streamSelectButton_ = makeButton("player-stream-select.png", "player-stream-select-on.png");
    streamSelectButton_->setImage(theme_->imageNamed("player-stream-select-on.png"),
                                  ui::ControlStateSelected | ui::ControlStateHighlighted);
    repeatButton_ = makeButton("player-playlist-repeat.png", nullptr);
    shuffleButton_ = makeButton("player-playlist-shuffle.png", "player-playlist-shuffle-on.png");
    for (const auto& b : {repeatButton_, shuffleButton_})
        b->setFrame({{0, 0}, imageSize(b->imageForState(ui::ControlStateNormal))});

    volumeSlider_ = std::make_shared<HXMediaVolumeSlider>(gfx::Rect{{0, 0}, {200, 23}});
    airplayContainerView_ = std::make_shared<ui::View>();
    transportBackground_->addSubview(streamSelectButton_);
    transportBackground_->addSubview(volumeSlider_);
    transportBackground_->addSubview(airplayContainerView_);

    bufferView_ = std::make_shared<HXMediaBufferView>(theme_->imageNamed("player-buffer.png"));
    bufferView_->setAutoresizingMask(flexible);

    controlsView_->addSubview(transportBackground_);
    controlsView_->addSubview(labelBackground_);
    controlsView_->addSubview(headerLabel_);
    controlsView_->addSubview(shuffleButton_);
    controlsView_->addSubview(repeatButton_);
    controlsView_->addSubview(topBar_);
    addSubview(bufferView_);
}

HXMediaInterfaceView::~HXMediaInterfaceView() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    delegate_.reset();
    volumeSlider_->setDelegate({});
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<ui::Button> HXMediaInterfaceView::makeButton(const char* image, const char* selectedImage) {
    auto button = std::make_shared<ui::Button>();
    button->setImage(theme_->imageNamed(image), ui::ControlStateNormal);
    if (selectedImage) button->setImage(theme_->imageNamed(selectedImage), ui::ControlStateSelected);
    button->setFrame({{0, 0}, imageSize(button->imageForState(ui::ControlStateNormal))});
    return button;
}

void HXMediaInterfaceView::wire() {
    if (wired_) return;
    wired_ = true;
    auto self = sharedSelf<HXMediaInterfaceView>();
    using V = HXMediaInterfaceView;
    navigationItem_->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done, fnd::TargetAction(self, "actionStop", &V::actionStop)));
    topBar_->setItems({navigationItem_});
    const unsigned up = ui::ControlEventTouchUpInside;
    playButton_->addTarget(fnd::TargetAction(self, "actionPlay", &V::actionPlay), up);
    prevButton_->addTarget(fnd::TargetAction(self, "actionPrev", &V::actionPrev), up);
    nextButton_->addTarget(fnd::TargetAction(self, "actionNext", &V::actionNext), up);
    fullscreenButton_->addTarget(fnd::TargetAction(self, "actionFullscreen:", &V::actionFullscreen), up);
    orientationLockButton_->addTarget(fnd::TargetAction(self, "actionOrientationLock:", &V::actionOrientationLock),
                                      up);
    timeJumpButton_->addTarget(fnd::TargetAction(self, "actionTimeJump", &V::actionTimeJump), up);
    back30SecButton_->addTarget(fnd::TargetAction(self, "actionBack30Sec", &V::actionBack30Sec), up);
    repeatButton_->addTarget(fnd::TargetAction(self, "actionRepeat", &V::actionRepeat), up);
    shuffleButton_->addTarget(fnd::TargetAction(self, "actionShuffle", &V::actionShuffle), up);
    prevButton_->addGestureRecognizer(
        std::make_shared<ui::LongPressGestureRecognizer>(fnd::TargetAction(self, "actionRewind:", &V::actionRewind)));
    nextButton_->addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>(
        fnd::TargetAction(self, "actionFastForward:", &V::actionFastForward)));

    positionSlider_->addTarget(fnd::TargetAction(self, "positionSliderStarted", &V::positionSliderStarted),
                               ui::ControlEventTouchDown);
    positionSlider_->addTarget(fnd::TargetAction(self, "positionChangedValue", &V::positionChangedValue),
                               ui::ControlEventValueChanged);
    positionSlider_->addTarget(fnd::TargetAction(self, "positionSliderEnded", &V::positionSliderEnded),
                               ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside);

    auto single = std::make_shared<ui::TapGestureRecognizer>(fnd::TargetAction(self, "handleSingleTap:", &V::handleSingleTap));
    auto twice = std::make_shared<ui::TapGestureRecognizer>(fnd::TargetAction(self, "handleDoubleTap:", &V::handleDoubleTap));
    twice->setNumberOfTapsRequired(2);
    // The double tap hears a second tap after the single tap has scheduled its toggle, so it can
    // cancel it.
    for (const auto& r : {twice, single}) {
        r->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
        tapView_->addGestureRecognizer(r);
    }
    volumeSlider_->setDelegate(std::static_pointer_cast<HXMediaVolumeSliderDelegate>(self));

    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<V> weak = self;
    center.addObserver(this, ui::ApplicationWillResignActiveNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto me = weak.lock()) me->destroyBufferView();
    });
    center.addObserver(this, ui::ApplicationDidBecomeActiveNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto me = weak.lock()) me->setupBufferView();
    });
}

void HXMediaInterfaceView::setDelegate(const std::shared_ptr<HXMediaInterfaceViewDelegate>& delegate) {
    delegate_ = delegate;
    streamSelectButton_->removeTarget(nullptr, "movieViewSelectedStreams:", ui::ControlEventAllEvents);
    if (!delegate) return;
    std::weak_ptr<HXMediaInterfaceViewDelegate> weak = delegate;
    // The stream button talks to the delegate directly; the view only passes the press on.
    streamSelectButton_->addTarget(
        fnd::TargetAction(sharedSelf<HXMediaInterfaceView>(), "movieViewSelectedStreams:",
                          std::function<void(HXMediaInterfaceView&, fnd::Object*)>(
                              [weak](HXMediaInterfaceView& me, fnd::Object*) {
                                  if (auto d = weak.lock()) d->movieViewSelectedStreams(*me.streamSelectButton_);
                              })),
        ui::ControlEventTouchUpInside);
}

// MARK: - Actions

void HXMediaInterfaceView::actionPlay() {
    resumeControlsHide();
    if (auto d = delegate()) d->movieViewPlay();
}

void HXMediaInterfaceView::actionPrev() {
    resumeControlsHide();
    if (auto d = delegate()) d->movieViewBack();
}

void HXMediaInterfaceView::actionNext() {
    resumeControlsHide();
    if (auto d = delegate()) d->movieViewForward();
}

void HXMediaInterfaceView::actionStop() {
    cancelToggleControls();
    stopped_ = true;
    if (auto d = delegate()) d->movieViewStop();
}

void HXMediaInterfaceView::actionAspect() {
    resumeControlsHide();
    if (auto d = delegate()) d->movieViewAspect();
}

void HXMediaInterfaceView::actionFullscreen(ui::Button* button) {
    if (button) button->setSelected(!button->isSelected());
    resumeControlsHide();
    if (auto d = delegate()) d->movieViewFullscreen();
}

void HXMediaInterfaceView::actionOrientationLock(ui::Button*) {
    if (auto d = delegate()) d->movieViewOrientationLock();
}

void HXMediaInterfaceView::actionShuffle() {
    if (auto d = delegate()) d->movieViewSetShuffleOn(!d->movieViewShuffle());
    refreshShuffleButtonState();
}

void HXMediaInterfaceView::actionRepeat() {
    if (auto d = delegate()) {
        std::int32_t mode = d->movieViewRepeatMode();
        if (mode >= 0 && mode <= 2) mode = (mode + 1) % 3;
        d->movieViewSetRepeatMode(mode);
    }
    refreshRepeatButtonState();
}

void HXMediaInterfaceView::actionFastForward(ui::GestureRecognizer* recognizer) {
    if (!recognizer) return;
    if (recognizer->state() == ui::GestureRecognizer::State::Began) {
        std::puts("Fast forward");
        if (auto d = delegate()) d->movieViewFastForward(true);
    } else if (recognizer->state() == ui::GestureRecognizer::State::Ended) {
        std::puts("Fast forward ended");
        if (auto d = delegate()) d->movieViewFastForward(false);
    }
}

void HXMediaInterfaceView::actionRewind(ui::GestureRecognizer* recognizer) {
    if (!recognizer) return;
    if (recognizer->state() == ui::GestureRecognizer::State::Began) {
        std::puts("Fast forward");
        if (auto d = delegate()) d->movieViewRewind(true);
    } else if (recognizer->state() == ui::GestureRecognizer::State::Ended) {
        std::puts("Fast forward ended");
        if (auto d = delegate()) d->movieViewRewind(false);
    }
}

void HXMediaInterfaceView::doTimeJump(double seconds) {
    resumeControlsHide();
    double target = positionSlider_->value() * double(duration_) + seconds;
    if (target < 0) target = 0;
    if (target > double(duration_)) target = double(duration_);
    if (auto d = delegate()) d->movieViewChangedPosition(target);
}

void HXMediaInterfaceView::actionTimeJump() {
    showTimeJumpPopover();
}

// MARK: - State shown

void HXMediaInterfaceView::moviePlaying() {
    playButton_->setSelected(true);
    doAspectCheck();
}

void HXMediaInterfaceView::moviePaused() {
    playButton_->setSelected(false);
}

void HXMediaInterfaceView::movieStopped() {
    playButton_->setSelected(false);
}

void HXMediaInterfaceView::refreshShuffleButtonState() {
    auto d = delegate();
    shuffleButton_->setSelected(d && d->movieViewShuffle());
}

void HXMediaInterfaceView::refreshRepeatButtonState() {
    auto d = delegate();
    const std::int32_t mode = d ? d->movieViewRepeatMode() : 0;
    switch (mode) {
    case 0: repeatButton_->setSelected(false); break;
    case 1:
        repeatButton_->setImage(theme_->imageNamed("player-playlist-repeat-on.png"), ui::ControlStateSelected);
        repeatButton_->setSelected(true);
        break;
    case 2:
        repeatButton_->setImage(theme_->imageNamed("player-playlist-repeat-one.png"), ui::ControlStateSelected);
        repeatButton_->setSelected(true);
        break;
    default: break;
    }
}

void HXMediaInterfaceView::pulseOrientationLockButton() {
    auto button = orientationLockButton_;
    ui::View::animateWithDuration(
        0.15, 0, 0, [button] { button->setTransform(gfx::AffineTransform::makeScale(1.15, 1.15)); },
        [button](bool) {
            ui::View::animateWithDuration(0.15, [button] { button->setTransform(gfx::AffineTransform::identity()); });
        });
}

void HXMediaInterfaceView::doAspectCheck() {
    auto d = delegate();
    if (!d || !aspectButton_) return;
    auto size = d->movieSize();
    if (!size || size->width <= 0) return;
    const auto f = frame();
    if (f.size.width <= 0) return;
    const double movie = std::round(100 * size->height / size->width);
    const double view = std::round(100 * f.size.height / f.size.width);
    aspectButton_->setAlpha(std::abs(movie - view) < 5 ? 0.0 : 1.0);
}

void HXMediaInterfaceView::setStreamSelectEnabled(bool enabled) {
    streamSelectButton_->setHidden(!enabled);
}

void HXMediaInterfaceView::setStreamSelected(bool selected) {
    streamSelectButton_->setSelected(selected);
    streamSelectButton_->setHighlighted(selected);
}

void HXMediaInterfaceView::setTitle(std::string title) {
    title_ = std::move(title);
    if (!positionIsSliding_) headerLabel_->setText(title_);
}

void HXMediaInterfaceView::updateTitle() {
    headerLabel_->setFont(gfx::Font::boldSystemFont(headerLabelFontSize_));
    headerLabel_->setText(title_);
}

void HXMediaInterfaceView::setDuration(float seconds) {
    duration_ = seconds;
    const float last = lastTime_;
    lastTime_ = -1; // redraw whatever the time
    setCurrentTimeNow(last);
}

void HXMediaInterfaceView::setCurrentTime(double seconds) {
    if (positionIsSliding_) return;
    setCurrentTimeNow(seconds);
}

void HXMediaInterfaceView::setCurrentTimeNow(double t) {
    if (float(t) == lastTime_) return;
    if (t > double(duration_)) t = double(duration_);
    const long whole = long(std::floor(t));
    timeLabel_->setText(TimeFormatter(double(whole)).toString());
    const long remaining = long(std::floor(double(duration_))) - whole;
    durationLabel_->setText(TimeFormatter(double(std::labs(remaining))).toString());
    volumeSlider_->showIfAvailable();
    positionSlider_->setValue(duration_ > 0 ? t / double(duration_) : 0);
    lastTime_ = float(t);
}

void HXMediaInterfaceView::reset() {
    positionSlider_->setValue(0);
    headerLabel_->setText("");
    timeLabel_->setText("00:00");
    durationLabel_->setText("00:00");
    refreshRepeatButtonState();
    refreshShuffleButtonState();
}

void HXMediaInterfaceView::setIsFullScreen(bool on) {
    isFullScreen_ = on;
    fullscreenButton_->setSelected(on);
}

void HXMediaInterfaceView::setOrientationLocked(bool on) {
    orientationLocked_ = on;
    orientationLockButton_->setSelected(on);
}

// MARK: - Showing and hiding

void HXMediaInterfaceView::setControlsHidden(bool hidden, bool animated) {
    updateTitle();
    if (!preventStatusBarHiding_ && isFullScreen_)
        ui::Application::sharedApplication().setStatusBarHidden(
            hidden, animated ? ui::StatusBarAnimation::Fade : ui::StatusBarAnimation::None);
    if (controlsHidden_ == hidden) {
        resumeControlsHide();
        return;
    }
    fnd::NotificationCenter::defaultCenter().post(
        hidden ? HXMediaPlayerInterfaceViewWillHideControls : HXMediaPlayerInterfaceViewWillShowControls, this);
    bringSubviewToFront(controlsView_);
    auto changes = [this, hidden] {
        controlsHidden_ = hidden;
        controlsView_->setAlpha(hidden ? 0 : 1);
        placeSubtitles();
        volumeSlider_->showIfAvailable();
        resumeControlsHide();
        if (auto d = delegate()) {
            if (hidden)
                d->movieViewControlsHidden();
            else
                d->movieViewControlsShown();
        }
    };
    if (animated)
        ui::View::animateWithDuration(0.35, changes);
    else
        changes();
    if (hidden) {
        dismissTimeJumpPopover(animated);
    } else if (airplayView_) {
        transportBackground_->addSubview(airplayContainerView_);
        transportBackground_->bringSubviewToFront(airplayContainerView_);
    }
}

void HXMediaInterfaceView::resumeControlsHide() {
    if (controlsHidden_) return;
    std::weak_ptr<HXMediaInterfaceView> weak = weakSelf<HXMediaInterfaceView>();
    fnd::RunLoop::main().performAfterDelay(kHideDelay, this, kHideSelector, {}, [weak] {
        if (auto me = weak.lock()) me->hideControlsAnimated();
    });
}

void HXMediaInterfaceView::cancelControlsHide() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, kHideSelector);
}

void HXMediaInterfaceView::cancelToggleControls() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, kToggleSelector);
}

void HXMediaInterfaceView::forceControlsVisible() {
    ui::Application::sharedApplication().setStatusBarHidden(false, ui::StatusBarAnimation::None);
    cancelControlsHide();
    controlsHidden_ = false;
    controlsView_->setAlpha(1);
    placeSubtitles();
    if (auto d = delegate()) d->movieViewControlsShown();
    volumeSlider_->showIfAvailable();
    bringSubviewToFront(controlsView_);
}

void HXMediaInterfaceView::showNavigationBar(bool show, bool) {
    showNavigationBar_ = show;
    topBar_->setHidden(!show);
    setNeedsLayout();
}

// MARK: - Transport buttons

void HXMediaInterfaceView::willMoveToSuperview(const ui::View::Ptr& newSuperview) {
    ui::View::willMoveToSuperview(newSuperview);
    if (newSuperview) setupButtons();
}

void HXMediaInterfaceView::setupButtons() {
    for (const auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    const std::int32_t mask = transportButtonMask_;
    if (mask & TransportTimeJump)
        buttons_.push_back(timeJumpButton_);
    else if (mask & TransportBack30Sec)
        buttons_.push_back(back30SecButton_);
    else
        buttons_.push_back(transportPlaceholderButton());
    if (mask & TransportPrevious) buttons_.push_back(prevButton_);
    if (mask & TransportPlay) buttons_.push_back(playButton_);
    if (mask & TransportNext) buttons_.push_back(nextButton_);
    if (mask & TransportFullscreen)
        buttons_.push_back(fullscreenButton_);
    else if (mask & TransportOrientationLock)
        buttons_.push_back(orientationLockButton_);
    else
        buttons_.push_back(transportPlaceholderButton());
    for (const auto& b : buttons_) transportBackground_->addSubview(b);
    setNeedsLayout();
}

void HXMediaInterfaceView::addTransportButton(const ui::View::Ptr& view) {
    buttons_.push_back(view);
    transportBackground_->addSubview(view);
    setNeedsLayout();
}

void HXMediaInterfaceView::setAspectButtonInTransportControls() {
    auto found = std::find(buttons_.begin(), buttons_.end(), ui::View::Ptr(fullscreenButton_));
    if (found == buttons_.end() || !aspectButton_) return;
    fullscreenButton_->removeFromSuperview();
    buttons_.erase(found);
    addTransportButton(aspectButton_);
}

ui::View::Ptr HXMediaInterfaceView::transportPlaceholderButton() const {
    return std::make_shared<ui::View>();
}

void HXMediaInterfaceView::setSubtitleView(const ui::View::Ptr& view) {
    if (subtitleView_) subtitleView_->removeFromSuperview();
    subtitleView_ = view;
    if (view) insertSubviewAtIndex(view, 0);
    placeSubtitles();
}

void HXMediaInterfaceView::placeSubtitles() {
    auto subtitles = std::dynamic_pointer_cast<HXMediaSubtitleView>(subtitleView_);
    if (!subtitles) return;
    // The transport bar lies in the controls view, which covers this view exactly.
    std::optional<double> top;
    if (!controlsHidden_ && !transportBackground_->isHidden()) top = transportBackground_->frame().minY();
    subtitles->setControlsTop(top);
}

void HXMediaInterfaceView::setAirplayView(const ui::View::Ptr& view) {
    if (airplayView_) airplayView_->removeFromSuperview();
    airplayView_ = view;
    if (view) {
        airplayContainerView_->addSubview(view);
        airplayContainerView_->bringSubviewToFront(view);
    }
    setNeedsLayout();
}

// MARK: - Buffering

void HXMediaInterfaceView::setupBufferView() {
    if (bufferView_) return;
    bufferView_ = std::make_shared<HXMediaBufferView>(theme_->imageNamed("player-buffer.png"));
    bufferView_->setAutoresizingMask(autoresizingMask());
    addSubview(bufferView_);
    setNeedsLayout();
}

void HXMediaInterfaceView::destroyBufferView() {
    if (!bufferView_) return;
    bufferView_->stopAnimating();
    bufferView_->removeFromSuperview();
    bufferView_.reset();
}

void HXMediaInterfaceView::bufferingStarted() {
    if (supressBufferSpinner_) {
        destroyBufferView();
        return;
    }
    if (bufferView_ && bufferView_->isAnimating()) return;
    std::weak_ptr<HXMediaInterfaceView> weak = weakSelf<HXMediaInterfaceView>();
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, kBufferSelector);
    fnd::RunLoop::main().performAfterDelay(0.1, this, kBufferSelector, {}, [weak] {
        if (auto me = weak.lock()) me->delayedBufferSpin();
    });
}

void HXMediaInterfaceView::bufferingStopped() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, kBufferSelector);
}

void HXMediaInterfaceView::delayedBufferSpin() {
    setupBufferView();
    bufferView_->startAnimating();
}

// MARK: - Remote control and life

void HXMediaInterfaceView::enablePositionSlider() {
    positionSlider_->setDisabled(false);
    ui::Application::sharedApplication().beginReceivingRemoteControlEvents();
    becomeFirstResponder();
}

void HXMediaInterfaceView::disablePositionSlider() {
    positionSlider_->setDisabled(true);
    ui::Application::sharedApplication().endReceivingRemoteControlEvents();
    resignFirstResponder();
}

void HXMediaInterfaceView::remoteControlReceived(const ui::Event& event) {
    std::puts("remoteControlReceivedWithEvent");
    if (event.type() != ui::Event::Type::RemoteControl) return;
    switch (event.subtype()) {
    case ui::Event::RemoteControlTogglePlayPause: actionPlay(); break;
    case ui::Event::RemoteControlNextTrack: actionNext(); break;
    case ui::Event::RemoteControlPreviousTrack: actionPrev(); break;
    default: break;
    }
}

void HXMediaInterfaceView::accountResuming() {
    if (playButton_->isSelected()) actionPlay();
    std::weak_ptr<HXMediaInterfaceView> weak = weakSelf<HXMediaInterfaceView>();
    fnd::RunLoop::main().performAfterDelay(0.5, this, kLayoutSelector, {}, [weak] {
        if (auto me = weak.lock()) me->delayedLayout();
    });
}

void HXMediaInterfaceView::delayedLayout() {
    setNeedsLayout();
    layoutIfNeeded();
    if (auto parent = superview()) parent->bringSubviewToFront(sharedSelf<ui::View>());
}

void HXMediaInterfaceView::applicationGoingInactive() {
    if (playButton_->isSelected()) actionPlay();
}

void HXMediaInterfaceView::movieViewEOF() {
    if (auto d = delegate()) d->movieViewEOF();
    resumeControlsHide();
}

void HXMediaInterfaceView::finish() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    dismissTimeJumpPopover(false);
}

// MARK: - Position slider

void HXMediaInterfaceView::positionSliderStarted() {
    positionIsSliding_ = true;
    headerLabel_->setFont(gfx::Font::systemFont(scrubbingLabelFontSize_));
    headerLabel_->setText(fnd::localized("FastScrubbing"));
    cancelControlsHide();
}

void HXMediaInterfaceView::positionChangedValue() {
    setCurrentTimeNow(positionSlider_->value() * double(duration_));
}

void HXMediaInterfaceView::positionSliderEnded() {
    headerLabel_->setFont(gfx::Font::boldSystemFont(headerLabelFontSize_));
    headerLabel_->setText(title_);
    positionIsSliding_ = false;
    if (auto d = delegate()) d->movieViewChangedPosition(positionSlider_->value() * double(duration_));
    resumeControlsHide();
}

// MARK: - Touches

void HXMediaInterfaceView::handleSingleTap(ui::GestureRecognizer* recognizer) {
    if (!recognizer || recognizer->state() != ui::GestureRecognizer::State::Ended) return;
    if (!controlsHidden_) {
        const gfx::Point p = recognizer->locationInView(transportBackground_.get());
        if (transportBackground_->pointInside(p, nullptr)) return;
    }
    std::weak_ptr<HXMediaInterfaceView> weak = weakSelf<HXMediaInterfaceView>();
    fnd::RunLoop::main().performAfterDelay(kToggleDelay, this, kToggleSelector, {}, [weak] {
        if (auto me = weak.lock()) me->touchedToggleControls();
    });
}

void HXMediaInterfaceView::handleDoubleTap(ui::GestureRecognizer* recognizer) {
    if (!recognizer || recognizer->state() != ui::GestureRecognizer::State::Ended) return;
    cancelToggleControls();
    if (aspectButton_ && aspectButton_->isHidden()) return;
    actionAspect();
    if (aspectButton_) aspectButton_->setSelectedIndex(aspectButton_->selectedIndex() == 0 ? 1 : 0);
}

ui::View::Ptr HXMediaInterfaceView::hitTest(gfx::Point point, const ui::Event* event) {
    cancelControlsHide();
    return ui::View::hitTest(point, event);
}

void HXMediaInterfaceView::touchesBegan(const ui::TouchSet& touches, const ui::Event* event) {
    if (useCustomGestures_) {
        if (auto d = delegate()) d->movieViewTouchesBegan(event);
        return;
    }
    ui::View::touchesBegan(touches, event);
}

void HXMediaInterfaceView::touchesMoved(const ui::TouchSet& touches, const ui::Event* event) {
    if (useCustomGestures_) {
        if (auto d = delegate()) d->movieViewTouchesMoved(event);
        return;
    }
    ui::View::touchesMoved(touches, event);
}

// MARK: - Layout

void HXMediaInterfaceView::layoutSubviews() {
    const gfx::Rect b = bounds();
    const double W = b.size.width;
    const double H = b.size.height;
    const gfx::Rect whole = gfx::integral(b);
    controlsView_->setFrame(whole);
    tapView_->setFrame(whole);

    double y0 = (isFullScreen_ ? statusBarHeight() : 0) + headerYOffset_;
    double topHeight = topBar_->frame().size.height;
    if (showNavigationBar_) {
        topBar_->setFrame({{0, y0}, {W, 44}});
        topBar_->layoutIfNeeded();
    } else {
        topHeight = 0;
    }

    const gfx::Size strip = imageSize(labelBackground_->image());
    const double yH = y0 + topHeight;
    labelBackground_->setFrame({{0, yH}, {W, strip.height}});
    for (const auto& v : std::initializer_list<ui::View::Ptr>{repeatButton_, headerLabel_, shuffleButton_, labelBackground_})
        v->setHidden(!showHeader_);

    const gfx::Size repeatSize = imageSize(repeatButton_->imageForState(ui::ControlStateNormal));
    const gfx::Size shuffleSize = imageSize(shuffleButton_->imageForState(ui::ControlStateNormal));
    const double labelWidth = W - 2 * (repeatSize.width + shuffleSize.width);
    headerLabel_->setFrame({{(W - labelWidth) / 2, yH}, {labelWidth, strip.height}});
    controlsView_->bringSubviewToFront(headerLabel_);
    shuffleButton_->setFrame(gfx::integral({{W - shuffleSize.width - 10, yH}, {shuffleSize.width, strip.height}}));
    repeatButton_->setFrame(gfx::integral({{10, yH}, {repeatSize.width, strip.height}}));

    const double n = double(buttons_.size());
    const double U = imageSize(transportBackground_->image()).height;
    const double pad = controlPadding_;
    const double buttonsWidth = kButtonPitch * n + pad * (n - 1);
    const double transportWidth = buttonsWidth + transportExtraSize_;
    const gfx::Rect f = frame();
    const bool wide = f.size.width > f.size.height;
    double ty;
    if (W <= 480)
        ty = H - U - (wide ? 10 : 3);
    else
        ty = H - U - 0.1 * H;
    ty += f.size.height < f.size.width ? transportYOffsetLandscape_ : transportYOffset_;
    transportBackground_->setFrame(gfx::integral({{(W - transportWidth) / 2, ty}, {transportWidth, U}}));
    controlsView_->bringSubviewToFront(transportBackground_);

    if (showNavigationBar_) {
        gfx::Rect container = sliderContainerView_->frame();
        if (auto parent = sliderContainerView_->superview())
            container.size.width = parent->bounds().size.width - 2 * container.origin.x;
        sliderContainerView_->setFrame(container);
    }
    const double P = sliderContainerView_->frame().size.width;
    const double sliderWidth = positionSliderWidthOffset_ + P - 100 - 2 * topButtonGutterWidth_ - 2;
    const double sliderX = (P - sliderWidth) / 2 + positionSliderXOffset_;
    const bool modern = DeviceType::is7OrHigher();
    const double sliderY = std::isnan(positionSliderYPosition_) ? (modern ? 10 : 15) : positionSliderYPosition_;
    positionSlider_->setFrame(gfx::integral({{sliderX, sliderY}, {sliderWidth, 14}}));
    const gfx::Rect slider = positionSlider_->frame();
    const double labelY = slider.origin.y + (modern ? 6 : 0);
    timeLabel_->setFrame(gfx::integral({{slider.origin.x - 50, labelY}, {50, 13}}));
    durationLabel_->setFrame(gfx::integral({{slider.origin.x + slider.size.width, labelY}, {50, 13}}));

    const gfx::Rect T = transportBackground_->frame();
    double x = std::abs(std::trunc(T.size.width / 2 - buttonsWidth / 2));
    for (const auto& entry : buttons_) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(entry)) {
            button->setFrame({{x, -1}, imageSize(button->imageForState(ui::ControlStateNormal))});
        } else if (auto alternating = std::dynamic_pointer_cast<HXMediaAlternatingControl>(entry)) {
            alternating->setFrame({{x, -1}, alternating->frame().size});
        }
        x += kButtonPitch + pad;
    }

    const double C = 0.64 * T.size.width;
    const double vx = std::abs(std::trunc(T.size.width / 2 - C / 2));
    const double vy = std::abs(0.64 * T.size.height);
    const double vh = volumeSlider_->sizeThatFits(b.size).height;
    volumeSlider_->setFrame(gfx::integral({{vx, vy}, {C, vh}}));
    const gfx::Rect v = volumeSlider_->frame();
    streamSelectButton_->setFrame(
        gfx::integral({{v.origin.x - 28 - 10, v.origin.y + v.size.height / 2 - 14 + 2}, {28, 28}}));

    if (bufferView_) {
        gfx::Size s = imageSize(bufferView_->image());
        s = {s.width * 0.7, s.height * 0.7};
        bufferView_->setFrame({{W - s.width - 14, H - s.height - 20}, s});
        bringSubviewToFront(bufferView_);
    }
    if (subtitleView_) {
        subtitleView_->setFrame(b);
        placeSubtitles();
    }
    if (airplayView_) {
        airplayContainerView_->addSubview(airplayView_);
        airplayContainerView_->bringSubviewToFront(airplayView_);
        airplayContainerView_->setFrame(gfx::integral(
            {{v.origin.x + v.size.width + 10, v.origin.y + v.size.height / 2 - 13 + 2}, {35, 26}}));
        airplayView_->setFrame({{0, 0}, {35, 26}});
    }
}

// MARK: - Time-jump popover

void HXMediaInterfaceView::showTimeJumpPopover() {
    if (activeTimeSkipPopover_) return;
    auto self = sharedSelf<HXMediaInterfaceView>();
    using V = HXMediaInterfaceView;
    auto menu = std::make_shared<PopoverActionsViewController>();
    menu->setAlignment(1);
    menu->setButtonImage(nullptr);
    menu->setButtonWidth(49);
    menu->setButtonHeight(43);
    menu->setButtonPaddingX(10);
    menu->setButtonPaddingY(0);
    menu->setSeperatorImage(theme_->imageNamed("player-popover-seperator.png"));
    menu->setInfoText("");
    // Each jump keeps the menu open, so the user can jump again.
    auto jump = [&](const char* image, const char* selector, void (V::*action)()) {
        return PopoverAction::actionWithImage(theme_->imageNamed(image), fnd::TargetAction(self, selector, action),
                                              std::weak_ptr<V>(self), false);
    };
    menu->setActions({jump("player-button-back-60.png", "actionBack1Min", &V::actionBack1Min),
                      jump("player-button-back-30.png", "actionBack30Sec", &V::actionBack30Sec),
                      jump("player-button-forward-30.png", "actionForward30Sec", &V::actionForward30Sec),
                      jump("player-button-forward-60.png", "actionForward1Min", &V::actionForward1Min)});
    auto navigation = ui::NavigationController::withRootViewController(menu);
    navigation->setNavigationBarHidden(true);
    menu->view(); // sizes the row, which the popover takes as its content size

    auto popover = PopoverController::make(navigation);
    menu->setPopoverController(popover);
    popover->setDelegate(std::static_pointer_cast<PopoverControllerDelegate>(self));
    popover->setDownArrowImageName("player-popover-arrow-down.png");
    popover->setUpArrowImageName("");
    popover->setLeftArrowImageName("");
    popover->setRightArrowImageName("");
    popover->setIncludeBorder(true);
    popover->setIncludeShadow(false);
    popover->setContentImageName("");
    auto skin = popover->defaultContainerViewProperties();
    skin->contentCornerRadius = 0;
    skin->bgImageName = "player-popover-bg.png";
    skin->downArrowImageName = "player-popover-arrow-down.png";
    // The pictures are the player theme's, not the application's.
    skin->bgImage = theme_->imageNamed("player-popover-bg.png");
    skin->downArrowImage = theme_->imageNamed("player-popover-arrow-down.png");
    skin->leftBgMargin = 5;
    skin->rightBgMargin = 5;
    skin->topBgMargin = 0;
    skin->bottomBgMargin = 12;
    skin->topContentMargin = 0;
    skin->bottomContentMargin = 2;
    skin->leftContentMargin = 0;
    skin->rightContentMargin = 0;
    skin->leftBgCapSize = 25;
    skin->topBgCapSize = 50;
    popover->setContainerViewProperties(skin);
    activeTimeSkipPopover_ = popover;
    resumeControlsHide();
    // Shown over the whole controls (a button would clip it), pointing at the button.
    popover->presentPopoverFromRect(timeJumpButton_->convertRectToView(timeJumpButton_->bounds(), this), self,
                                    ui::PopoverArrowDirectionDown, true);
}

void HXMediaInterfaceView::dismissTimeJumpPopover(bool animated) {
    if (auto popover = activeTimeSkipPopover_) popover->dismissPopoverAnimated(animated);
}

void HXMediaInterfaceView::popoverControllerDidDismissPopover(PopoverController& popover) {
    if (activeTimeSkipPopover_.get() == &popover) activeTimeSkipPopover_.reset();
}
