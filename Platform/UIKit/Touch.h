#pragma once
// One finger on the screen, from touch-down to lift-off: the same Touch object goes through the
// phases began, moved (or stationary) and ended or cancelled. Its view is the view hit when it
// began; locations are kept in its window's space and converted on request.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Graphics/Geometry.h"

#include <memory>
#include <vector>

namespace ui {

class GestureRecognizer;
class View;
class Window;

class Touch : public fnd::Object {
    FND_OBJECT()
public:
    enum class Phase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

    Touch() = default;

    // The location in a view's space; a null view means the window's space.
    gfx::Point locationInView(const View* view) const;
    gfx::Point previousLocationInView(const View* view) const;

    Phase phase() const { return phase_; }
    int tapCount() const { return tapCount_; }
    double timestamp() const { return timestamp_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<Window> window() const { return window_.lock(); }

    // For the event sources (backends, tests).
    void setPhase(Phase p) { phase_ = p; }
    void setTapCount(int n) { tapCount_ = n; }
    void setTimestamp(double t) { timestamp_ = t; }
    // Moves the touch: the old location becomes the previous one.
    void moveTo(gfx::Point windowLocation);
    void setView(const std::shared_ptr<View>& v) { view_ = v; }
    void setWindow(const std::shared_ptr<Window>& w) { window_ = w; }
    gfx::Point windowLocation() const { return location_; }

    // The recognisers that follow this touch (chosen when it began).
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers() const;
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);

private:
    Phase phase_ = Phase::Began;
    int tapCount_ = 1;
    double timestamp_ = 0;
    gfx::Point location_;
    gfx::Point previous_;
    bool placed_ = false;
    std::weak_ptr<View> view_;
    std::weak_ptr<Window> window_;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
};

} // namespace ui
