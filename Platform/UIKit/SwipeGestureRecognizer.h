#pragma once
// Recognises a quick stroke in one of the allowed directions: the required fingers travel far
// enough along it, soon enough after going down, without straying far across it. It recognises
// during the move, as soon as the stroke is long enough.

#include "Platform/UIKit/GestureRecognizer.h"

namespace ui {

// Directions (combine with |).
enum SwipeGestureRecognizerDirection : unsigned {
    SwipeGestureRecognizerDirectionRight = 1 << 0,
    SwipeGestureRecognizerDirectionLeft = 1 << 1,
    SwipeGestureRecognizerDirectionUp = 1 << 2,
    SwipeGestureRecognizerDirectionDown = 1 << 3,
};

class SwipeGestureRecognizer : public GestureRecognizer {
    FND_OBJECT()
public:
    using GestureRecognizer::GestureRecognizer;

    unsigned direction() const { return direction_; }
    void setDirection(unsigned direction) { direction_ = direction; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int n) { touchesRequired_ = std::max(1, n); }

    static constexpr double kMinimumDistance = 50;
    static constexpr double kMaximumDeviation = 30; // across the stroke
    static constexpr double kMaximumDuration = 0.5;

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    unsigned direction_ = SwipeGestureRecognizerDirectionRight;
    int touchesRequired_ = 1;
    gfx::Point start_;
    double startTime_ = 0;
};

} // namespace ui
