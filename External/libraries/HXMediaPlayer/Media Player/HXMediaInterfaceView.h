#pragma once
// The player's controls over the picture: a top bar with Done and the position slider between the
// elapsed and the remaining time; a header strip with the title between the repeat and shuffle
// buttons; a transport bar with up to five buttons and the volume slider; a buffering spinner;
// and a full-size tap area (a tap shows or hides the controls, a double tap switches the aspect).
//
// Touches become messages to the delegate. Visible controls hide 5 s after the last touch: any
// touch that reaches hit testing cancels the pending hide, and the action it leads to starts a
// new one. The transport buttons are rebuilt from transportButtonMask each time the view is about
// to enter a superview. The geometry is all in layoutSubviews. Main thread only.

#include "External/libraries/HXMediaPlayer/Media Player/ControlsContainerView.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaAlternatingControl.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaBufferView.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaInterfaceViewDelegate.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaSlider.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaVolumeSlider.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverControllerDelegate.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/GestureRecognizer.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationItem.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

inline constexpr const char* HXMediaPlayerInterfaceViewWillHideControls = "HXMediaPlayerInterfaceViewWillHideControls";
inline constexpr const char* HXMediaPlayerInterfaceViewWillShowControls = "HXMediaPlayerInterfaceViewWillShowControls";

class HXMediaInterfaceView : public ui::View,
                             public HXMediaVolumeSliderDelegate,
                             public ui::GestureRecognizerDelegate,
                             public PopoverControllerDelegate {
    FND_OBJECT()
public:
    enum TransportButton : std::int32_t {
        TransportTimeJump = 1,
        TransportPrevious = 2,
        TransportPlay = 4,
        TransportNext = 8,
        TransportFullscreen = 16,
        TransportOrientationLock = 32,
        TransportBack30Sec = 64,
    };
    static constexpr double kHideDelay = 5.0;
    static constexpr double kToggleDelay = 0.2;
    static constexpr double kButtonPitch = 45;

    // The controls, wired (targets, recognisers, delegates need the view owned).
    static std::shared_ptr<HXMediaInterfaceView> create(gfx::Rect frame);
    explicit HXMediaInterfaceView(gfx::Rect frame);
    ~HXMediaInterfaceView() override;

    std::shared_ptr<HXMediaInterfaceViewDelegate> delegate() const { return delegate_.lock(); }
    // Also points the stream-select button at the delegate.
    void setDelegate(const std::shared_ptr<HXMediaInterfaceViewDelegate>& delegate);

    // Button actions.
    void actionPlay();
    void actionPrev();
    void actionNext();
    void actionStop();
    void actionAspect();
    void actionFullscreen(ui::Button* button);
    void actionOrientationLock(ui::Button* button);
    void actionShuffle();
    void actionRepeat();
    void actionFastForward(ui::GestureRecognizer* recognizer);
    void actionRewind(ui::GestureRecognizer* recognizer);
    void actionBack30Sec() { doTimeJump(-30); }
    void actionBack1Min() { doTimeJump(-60); }
    void actionForward30Sec() { doTimeJump(30); }
    void actionForward1Min() { doTimeJump(60); }
    void actionTimeJump();
    void doTimeJump(double seconds);

    // What the controls show.
    void moviePlaying();
    void moviePaused();
    void movieStopped();
    void refreshShuffleButtonState();
    void refreshRepeatButtonState();
    void pulseOrientationLockButton();
    void doAspectCheck();
    void setStreamSelectEnabled(bool enabled);
    void setStreamSelected(bool selected);
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    void updateTitle();
    float duration() const { return duration_; }
    void setDuration(float seconds);
    float lastTime() const { return lastTime_; }
    void setCurrentTime(double seconds);
    void reset();

    // Showing and hiding.
    bool controlsHidden() const { return controlsHidden_; }
    void setControlsHidden(bool hidden, bool animated);
    void hideControlsAnimated() { setControlsHidden(true, true); }
    void touchedToggleControls() { setControlsHidden(!controlsHidden_, true); }
    void resumeControlsHide();
    void cancelControlsHide();
    void cancelToggleControls();
    void forceControlsVisible();
    bool showNavigationBar() const { return showNavigationBar_; }
    void showNavigationBar(bool show, bool animated);

    // Transport buttons.
    void setupButtons();
    void addTransportButton(const ui::View::Ptr& view);
    void setAspectButtonInTransportControls();
    ui::View::Ptr transportPlaceholderButton() const;

    void setSubtitleView(const ui::View::Ptr& view);
    void setAirplayView(const ui::View::Ptr& view);

    // Buffering spinner.
    void setupBufferView();
    void destroyBufferView();
    void bufferingStarted();
    void bufferingStopped();
    void delayedBufferSpin();

    // Remote control.
    bool canBecomeFirstResponder() const override { return true; }
    void enablePositionSlider();
    void disablePositionSlider();
    void remoteControlReceived(const ui::Event& event) override;

    void accountResuming();
    void applicationGoingInactive();
    void movieViewEOF();
    // Cancels every call scheduled on the view and closes the time-jump popover (its owner goes
    // away; an open popover would keep the controls).
    void finish();

    // Position slider events.
    void positionSliderStarted();
    void positionChangedValue();
    void positionSliderEnded();

    // The taps of the tap area.
    void handleSingleTap(ui::GestureRecognizer* recognizer);
    void handleDoubleTap(ui::GestureRecognizer* recognizer);

    ui::View::Ptr hitTest(gfx::Point point, const ui::Event* event) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event* event) override;

    // HXMediaVolumeSliderDelegate
    void volumeWasChanged() override {}
    // GestureRecognizerDelegate
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override {
        return true;
    }
    // PopoverControllerDelegate: the time-jump popover went away (however it was closed).
    void popoverControllerDidDismissPopover(PopoverController& popover) override;

    // Fields.
    std::int32_t transportButtonMask() const { return transportButtonMask_; }
    void setTransportButtonMask(std::int32_t mask) { transportButtonMask_ = mask; }
    const std::shared_ptr<HXThemeBundle>& theme() const { return theme_; }
    const std::shared_ptr<ui::NavigationBar>& topBar() const { return topBar_; }
    const std::shared_ptr<ui::NavigationItem>& navigationItem() const { return navigationItem_; }
    const ui::View::Ptr& sliderContainerView() const { return sliderContainerView_; }
    const std::shared_ptr<HXMediaSlider>& positionSlider() const { return positionSlider_; }
    const std::shared_ptr<ui::ImageView>& transportBackground() const { return transportBackground_; }
    const std::shared_ptr<ui::ImageView>& labelBackground() const { return labelBackground_; }
    const std::shared_ptr<HXMediaBufferView>& bufferView() const { return bufferView_; }
    const std::shared_ptr<ui::Label>& headerLabel() const { return headerLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& durationLabel() const { return durationLabel_; }
    const std::shared_ptr<ui::Button>& playButton() const { return playButton_; }
    const std::shared_ptr<ui::Button>& prevButton() const { return prevButton_; }
    const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
    const std::shared_ptr<ui::Button>& fullscreenButton() const { return fullscreenButton_; }
    const std::shared_ptr<ui::Button>& orientationLockButton() const { return orientationLockButton_; }
    const std::shared_ptr<ui::Button>& timeJumpButton() const { return timeJumpButton_; }
    const std::shared_ptr<ui::Button>& back30SecButton() const { return back30SecButton_; }
    const std::shared_ptr<ui::Button>& streamSelectButton() const { return streamSelectButton_; }
    const std::shared_ptr<ui::Button>& repeatButton() const { return repeatButton_; }
    const std::shared_ptr<ui::Button>& shuffleButton() const { return shuffleButton_; }
    const std::shared_ptr<HXMediaAlternatingControl>& aspectButton() const { return aspectButton_; }
    void setAspectButton(std::shared_ptr<HXMediaAlternatingControl> button) { aspectButton_ = std::move(button); }
    const std::shared_ptr<ui::Control>& stopButton() const { return stopButton_; }
    void setStopButton(std::shared_ptr<ui::Control> button) { stopButton_ = std::move(button); }
    const std::shared_ptr<HXMediaVolumeSlider>& volumeSlider() const { return volumeSlider_; }
    const ui::View::Ptr& airplayContainerView() const { return airplayContainerView_; }
    const ui::View::Ptr& airplayView() const { return airplayView_; }
    const ui::View::Ptr& subtitleView() const { return subtitleView_; }
    const std::vector<ui::View::Ptr>& buttons() const { return buttons_; }
    const ui::View::Ptr& tapView() const { return tapView_; }
    const std::shared_ptr<ControlsContainerView>& controlsView() const { return controlsView_; }
    const std::shared_ptr<PopoverController>& activeTimeSkipPopover() const { return activeTimeSkipPopover_; }

    bool isFullScreen() const { return isFullScreen_; }
    void setIsFullScreen(bool on);
    bool stopped() const { return stopped_; }
    bool positionIsSliding() const { return positionIsSliding_; }
    bool supressBufferSpinner() const { return supressBufferSpinner_; }
    void setSupressBufferSpinner(bool on) { supressBufferSpinner_ = on; }
    bool useCustomGestures() const { return useCustomGestures_; }
    void setUseCustomGestures(bool on) { useCustomGestures_ = on; }
    bool preventStatusBarHiding() const { return preventStatusBarHiding_; }
    void setPreventStatusBarHiding(bool on) { preventStatusBarHiding_ = on; }
    bool orientationLocked() const { return orientationLocked_; }
    void setOrientationLocked(bool on);
    bool showHeader() const { return showHeader_; }
    void setShowHeader(bool on) { showHeader_ = on; setNeedsLayout(); }
    unsigned headerLabelFontSize() const { return headerLabelFontSize_; }
    void setHeaderLabelFontSize(unsigned size) { headerLabelFontSize_ = size; }
    unsigned scrubbingLabelFontSize() const { return scrubbingLabelFontSize_; }
    void setScrubbingLabelFontSize(unsigned size) { scrubbingLabelFontSize_ = size; }
    float transportExtraSize() const { return transportExtraSize_; }
    void setTransportExtraSize(float v) { transportExtraSize_ = v; }
    float controlPadding() const { return controlPadding_; }
    void setControlPadding(float v) { controlPadding_ = v; }
    float topButtonGutterWidth() const { return topButtonGutterWidth_; }
    void setTopButtonGutterWidth(float v) { topButtonGutterWidth_ = v; }
    std::int32_t transportYOffset() const { return transportYOffset_; }
    void setTransportYOffset(std::int32_t v) { transportYOffset_ = v; }
    std::int32_t transportYOffsetLandscape() const { return transportYOffsetLandscape_; }
    void setTransportYOffsetLandscape(std::int32_t v) { transportYOffsetLandscape_ = v; }
    std::int32_t headerYOffset() const { return headerYOffset_; }
    void setHeaderYOffset(std::int32_t v) { headerYOffset_ = v; }
    std::int32_t positionSliderWidthOffset() const { return positionSliderWidthOffset_; }
    void setPositionSliderWidthOffset(std::int32_t v) { positionSliderWidthOffset_ = v; }
    std::int32_t positionSliderXOffset() const { return positionSliderXOffset_; }
    void setPositionSliderXOffset(std::int32_t v) { positionSliderXOffset_ = v; }
    float positionSliderYPosition() const { return positionSliderYPosition_; }
    void setPositionSliderYPosition(float v) { positionSliderYPosition_ = v; }

protected:
    void layoutSubviews() override;
    void willMoveToSuperview(const ui::View::Ptr& newSuperview) override;

private:
    void wire();
    std::shared_ptr<ui::Button> makeButton(const char* image, const char* selectedImage);
    void setCurrentTimeNow(double seconds); // _setCurrentTime:
    void delayedLayout();
    void showTimeJumpPopover();
    void dismissTimeJumpPopover(bool animated);
    // Keeps the subtitles above the transport controls while those show.
    void placeSubtitles();

    std::int32_t transportButtonMask_ = 0;
    std::shared_ptr<HXThemeBundle> theme_;
    std::shared_ptr<ui::NavigationBar> topBar_;
    std::shared_ptr<ui::NavigationItem> navigationItem_;
    ui::View::Ptr sliderContainerView_;
    bool showNavigationBar_ = true;
    std::shared_ptr<HXMediaSlider> positionSlider_;
    std::shared_ptr<ui::ImageView> transportBackground_;
    std::shared_ptr<ui::ImageView> labelBackground_;
    std::shared_ptr<HXMediaBufferView> bufferView_;
    std::shared_ptr<ui::Label> headerLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> durationLabel_;
    std::shared_ptr<ui::Button> playButton_;
    std::shared_ptr<ui::Button> prevButton_;
    std::shared_ptr<ui::Button> nextButton_;
    std::shared_ptr<ui::Button> fullscreenButton_;
    std::shared_ptr<ui::Button> orientationLockButton_;
    std::shared_ptr<ui::Button> timeJumpButton_;
    std::shared_ptr<ui::Button> back30SecButton_;
    std::shared_ptr<ui::Button> streamSelectButton_;
    std::shared_ptr<ui::Button> repeatButton_;
    std::shared_ptr<ui::Button> shuffleButton_;
    std::shared_ptr<HXMediaAlternatingControl> aspectButton_;
    std::shared_ptr<ui::Control> stopButton_;
    std::shared_ptr<HXMediaVolumeSlider> volumeSlider_;
    ui::View::Ptr airplayContainerView_;
    ui::View::Ptr airplayView_;
    ui::View::Ptr subtitleView_;
    std::vector<ui::View::Ptr> buttons_;
    ui::View::Ptr tapView_;
    std::shared_ptr<ControlsContainerView> controlsView_;
    std::weak_ptr<HXMediaInterfaceViewDelegate> delegate_;
    std::string title_;
    float duration_ = 0;
    float lastTime_ = 0;
    bool controlsHidden_ = false;
    bool isFullScreen_ = false;
    bool stopped_ = false;
    bool positionIsSliding_ = false;
    bool supressBufferSpinner_ = false;
    bool useCustomGestures_ = false;
    bool preventStatusBarHiding_ = false;
    bool orientationLocked_ = false;
    bool showHeader_ = true;
    unsigned headerLabelFontSize_ = 14;
    unsigned scrubbingLabelFontSize_ = 11;
    float transportExtraSize_ = 40;
    float controlPadding_ = 12;
    float topButtonGutterWidth_ = 0;
    std::int32_t transportYOffset_ = 0;
    std::int32_t transportYOffsetLandscape_ = 0;
    std::int32_t headerYOffset_ = 0;
    std::int32_t positionSliderWidthOffset_ = 0;
    std::int32_t positionSliderXOffset_ = 0;
    float positionSliderYPosition_ = std::numeric_limits<float>::quiet_NaN();
    std::shared_ptr<PopoverController> activeTimeSkipPopover_;
    bool wired_ = false;
};
