#pragma once
// Recognises fingers dragged across the view: it begins once they have moved a few points from
// where they went down, changes with every move and ends when the last one lifts. The
// translation is how far the middle of the fingers has come since they went down (or since
// setTranslation); the velocity is measured over the last tenth of a second of moves, in points
// per second. Fingers added or lifted during the pan do not make the translation jump.

#include "Platform/UIKit/GestureRecognizer.h"

#include <deque>

namespace ui {

class PanGestureRecognizer : public GestureRecognizer {
    FND_OBJECT()
public:
    using GestureRecognizer::GestureRecognizer;

    std::size_t minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(std::size_t n) { minimumTouches_ = std::max<std::size_t>(1, n); }
    std::size_t maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(std::size_t n) { maximumTouches_ = std::max<std::size_t>(1, n); }

    // In a view's space (null: the window's).
    gfx::Point translationInView(const View* view) const;
    void setTranslation(gfx::Point translation, const View* view);
    gfx::Point velocityInView(const View* view) const;

    // How far the fingers move before a pan begins.
    static constexpr double kHysteresis = 10;

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    struct Sample {
        double time;
        gfx::Point point;
    };
    gfx::Point travelled() const; // window space, since the start
    void sample(double time);
    void keepMotionSteady(gfx::Point newCentroid);

    std::size_t minimumTouches_ = 1;
    std::size_t maximumTouches_ = std::size_t(-1);
    gfx::Point start_;        // where the middle of the fingers started, window space
    gfx::Point carried_;      // translation carried over rebases, window space
    gfx::Point shift_;        // keeps the sampled motion continuous as fingers come and go
    gfx::Point lastCentroid_; // the middle of the fingers after the last event
    gfx::Point velocity_;     // window space, points per second
    std::deque<Sample> samples_;
};

} // namespace ui
