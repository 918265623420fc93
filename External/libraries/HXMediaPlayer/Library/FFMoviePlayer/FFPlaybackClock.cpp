#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFPlaybackClock.h"

#include "Platform/Foundation/Clock.h"

#include <cmath>

std::int64_t FFPlaybackClock::nowMicroseconds() {
    return std::int64_t(std::llround(fnd::Clock::now() * 1'000'000.0));
}

void FFPlaybackClock::startAt(std::int64_t pts) {
    base_ = nowMicroseconds() - pts;
}

std::int64_t FFPlaybackClock::delayUntil(std::int64_t pts) const {
    return base_ ? *base_ + pts - nowMicroseconds() : 0;
}

void FFPlaybackClock::follow(std::int64_t pts, double soundSeconds) {
    if (base_) *base_ += std::int64_t((double(pts) / 1e6 - soundSeconds) * 1e6);
}
