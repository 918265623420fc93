#pragma once
// Recognises two fingers moving apart or together: it begins once their distance has changed by a
// few points, reports the scale (the distance now over the distance at the start, times the scale
// set last) and its velocity in scale per second, and ends when fewer than two fingers remain.

#include "Platform/UIKit/GestureRecognizer.h"

namespace ui {

class PinchGestureRecognizer : public GestureRecognizer {
    FND_OBJECT()
public:
    using GestureRecognizer::GestureRecognizer;

    double scale() const;
    // Restarts the measure from the fingers' present distance at this scale.
    void setScale(double scale);
    double velocity() const { return velocity_; }

    static constexpr double kHysteresis = 8;

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    double spread() const; // distance between the first two fingers

    double startSpread_ = 0;
    double baseScale_ = 1;
    double lastScale_ = 1;
    double lastTime_ = 0;
    double velocity_ = 0;
};

} // namespace ui
