#pragma once
// Recognises fingers held still: it begins once the required fingers have stayed down for the
// minimum duration (0.5 s by default, on fnd::Clock) without wandering further than the allowed
// movement, changes as they move afterwards, and ends when they lift. With taps required, that
// many quick taps come first and the press is the next touch.

#include "Platform/UIKit/GestureRecognizer.h"

namespace ui {

class LongPressGestureRecognizer : public GestureRecognizer {
    FND_OBJECT()
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = std::max(0.0, seconds); }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int n) { touchesRequired_ = std::max(1, n); }
    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int n) { tapsRequired_ = std::max(0, n); }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = std::max(0.0, points); }

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    void cancelTimer();
    void pressed();

    double minimumPressDuration_ = 0.5;
    int touchesRequired_ = 1;
    int tapsRequired_ = 0;
    double allowableMovement_ = 10;
    int taps_ = 0;
    gfx::Point start_; // window space
    bool timing_ = false;
};

} // namespace ui
