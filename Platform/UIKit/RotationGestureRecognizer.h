#pragma once
// Recognises two fingers turning about each other: it begins once the line between them has
// turned a little, reports the rotation in radians since the start (clockwise positive, as the
// y axis points down) and its velocity in radians per second, and ends when fewer than two
// fingers remain.

#include "Platform/UIKit/GestureRecognizer.h"

namespace ui {

class RotationGestureRecognizer : public GestureRecognizer {
    FND_OBJECT()
public:
    using GestureRecognizer::GestureRecognizer;

    double rotation() const { return rotation_; }
    void setRotation(double radians) { rotation_ = radians; }
    double velocity() const { return velocity_; }

    static constexpr double kHysteresis = 0.1;

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    double angle() const;

    double lastAngle_ = 0;
    double rotation_ = 0;
    double lastTime_ = 0;
    double velocity_ = 0;
};

} // namespace ui
