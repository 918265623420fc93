#pragma once
// The brightness tray that hides below the bottom edge of a screen. Dragging up on the screen's
// bottom 44 points (where its toolbar sits) pushes the whole screen up by up to 50 points and
// uncovers the tray in the space that opens below it; letting go more than 35 points up leaves it
// open, any other release slides it shut. A tap anywhere on the pushed-up screen closes it, and
// turning the device closes it at once.
//
// The tray lives in the superview of the view it is attached to, just under that view's bottom
// edge; its 50-point body stays anchored to the bottom so the growing tray uncovers it from the
// top. Main thread only.

#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/PanGestureRecognizer.h"
#include "Platform/UIKit/View.h"

#include <memory>

class SystemTrayControlBrightness;

class SystemTray : public ui::View, public ui::GestureRecognizerDelegate {
    FND_OBJECT()
public:
    static constexpr double kTrayHeight = 50;
    static constexpr double kStripHeight = 44;
    static constexpr double kOpenBeyond = 35;
    static constexpr double kSlideDuration = 0.25;
    static constexpr double kDismissAlpha = 0.5;

    // Callers pass the zero rectangle: the tray frames itself while it is pulled.
    explicit SystemTray(gfx::Rect frame = {});
    ~SystemTray() override;

    // Puts the tray's pan recogniser on the view; the view is the screen that moves.
    void attachToView(const std::shared_ptr<ui::View>& view);
    // Takes the recogniser off the parent view, the tray out of its superview, and forgets both.
    void unattachFromView();

    void expand(bool expand, bool animated) { this->expand(expand, animated, false); }
    // Opens or closes; with force false nothing happens when already in that state.
    void expand(bool expand, bool animated, bool force);
    void actionDismiss(ui::Button* sender);
    void panGesture(ui::PanGestureRecognizer* recognizer);
    // Frames the tray for a screen pushed up by -t points (t from 0 to -50).
    void layoutContentView(double t);
    void statusBarOrientationDidChange();

    bool isExpanded() const { return isExpanded_; }
    const std::shared_ptr<ui::PanGestureRecognizer>& panGestureRecognizer() const { return panGesture_; }
    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
    const std::shared_ptr<SystemTrayControlBrightness>& controlBrightness() const { return controlBrightness_; }
    std::shared_ptr<ui::View> parentView() const { return parentView_.lock(); }
    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
    const std::shared_ptr<ui::ImageView>& shadowImageView() const { return shadowImageView_; }
    const std::shared_ptr<ui::Button>& dismissButton() const { return dismissButton_; }

    // GestureRecognizerDelegate
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override {
        return false;
    }

protected:
    void layoutSubviews() override;

private:
    // The parent's frame as laid out, leaving out the push the tray gives it.
    gfx::Rect parentRestingFrame() const;

    std::shared_ptr<ui::PanGestureRecognizer> panGesture_;
    std::shared_ptr<ui::ImageView> backgroundImageView_;
    std::shared_ptr<SystemTrayControlBrightness> controlBrightness_;
    // The parent view is held while attached: the tray's frame and the dismiss button follow it.
    std::weak_ptr<ui::View> parentView_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::ImageView> shadowImageView_;
    bool isExpanded_ = false;
    std::shared_ptr<ui::Button> dismissButton_;
    bool wired_ = false;
};
