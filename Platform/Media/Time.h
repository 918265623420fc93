#pragma once
// A media time as a rational number of seconds, value / timescale: the platform's media time
// value. Times made with a timescale of 0 or below are invalid, as is Time::invalid().

#include <cmath>
#include <cstdint>
#include <limits>

namespace av {

struct Time {
    std::int64_t value = 0;
    std::int32_t timescale = 0;
    bool valid = false;

    static Time make(std::int64_t value, std::int32_t timescale) { return {value, timescale, timescale > 0}; }
    // The seconds in the timescale, rounded to the nearest unit; invalid for a time that is not finite.
    static Time makeWithSeconds(double seconds, std::int32_t timescale) {
        if (!std::isfinite(seconds) || timescale <= 0) return invalid();
        return make(std::llround(seconds * timescale), timescale);
    }
    static Time invalid() { return {}; }

    bool isValid() const { return valid; }
    // Seconds as a double; NaN for an invalid time.
    double seconds() const {
        return valid ? double(value) / timescale : std::numeric_limits<double>::quiet_NaN();
    }
    bool operator==(const Time&) const = default;
};

} // namespace av
