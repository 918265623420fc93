#pragma once
// A timer tied to the screen's refresh (60 frames a second): calls its action every
// `frameInterval` frames while it is scheduled on a run loop and not paused. The frames come from
// the run loop's clock, so tests drive them with the manual clock.

#include "Platform/Foundation/RunLoop.h"

#include <functional>
#include <memory>

namespace gfx {

class DisplayLink : public std::enable_shared_from_this<DisplayLink> {
public:
    static constexpr double kFramesPerSecond = 60;

    static std::shared_ptr<DisplayLink> make(std::function<void(DisplayLink&)> action);
    ~DisplayLink();

    int frameInterval() const { return frameInterval_; }
    void setFrameInterval(int frames); // at least 1
    bool isPaused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    // The time of the frame being handled, on fnd::Clock::now()'s time line.
    double timestamp() const { return timestamp_; }
    double duration() const { return 1 / kFramesPerSecond; }

    // Starts calling on the loop (once; later calls do nothing).
    void addToRunLoop(fnd::RunLoop& loop);
    // Stops for good and lets go of the action.
    void invalidate();
    bool isValid() const { return valid_; }

    explicit DisplayLink(std::function<void(DisplayLink&)> action) : action_(std::move(action)) {}

private:
    void schedule();

    std::function<void(DisplayLink&)> action_;
    std::shared_ptr<fnd::Timer> timer_;
    fnd::RunLoop* loop_ = nullptr;
    int frameInterval_ = 1;
    bool paused_ = false;
    bool valid_ = true;
    double timestamp_ = 0;
};

} // namespace gfx
