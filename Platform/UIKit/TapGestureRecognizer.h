#pragma once
// Recognises taps: the required number of fingers going down and lifting without wandering, the
// required number of times in a row. The taps of a multiple tap must follow each other closely
// and land near the first one.

#include "Platform/UIKit/GestureRecognizer.h"

namespace ui {

class TapGestureRecognizer : public GestureRecognizer {
    FND_OBJECT()
public:
    using GestureRecognizer::GestureRecognizer;
    ~TapGestureRecognizer() override;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int n) { tapsRequired_ = std::max(1, n); }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int n) { touchesRequired_ = std::max(1, n); }

    // How far a finger may move and still tap, how long the next tap of a multiple tap may be
    // waited for, and how far from the first tap it may land.
    static constexpr double kAllowableMovement = 10;
    static constexpr double kMaximumTapInterval = 0.35;
    static constexpr double kMaximumTapDistance = 45;

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    void fail();

    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    int taps_ = 0;
    std::size_t mostTouches_ = 0; // fingers down together during this tap
    gfx::Point tapStart_;         // window space
    gfx::Point firstTap_;
    bool timing_ = false;
};

} // namespace ui
