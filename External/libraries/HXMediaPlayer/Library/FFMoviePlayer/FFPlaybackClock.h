#pragma once
// The time line the movie's pictures are shown on: time stamp t (microseconds) falls due at
// base + t on fnd::Clock. The clock stands still (no base) until the first picture is shown and
// again while the queues refill; with sound it follows the sound's own clock.
//
// Threads: the player's decode thread only.

#include <cstdint>
#include <optional>

class FFPlaybackClock {
public:
    bool isRunning() const { return base_.has_value(); }
    // Runs on with `pts` falling due now.
    void startAt(std::int64_t pts);
    void stop() { base_.reset(); }
    // Microseconds until `pts` falls due; 0 while the clock stands (everything is due at once).
    std::int64_t delayUntil(std::int64_t pts) const;
    // The sound says where the movie stands: a picture due while the sound lags waits for it, a
    // lead of the sound brings the pictures forward.
    void follow(std::int64_t pts, double soundSeconds);

    static std::int64_t nowMicroseconds();

private:
    std::optional<std::int64_t> base_;
};
