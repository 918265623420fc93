#include "External/libraries/Core/TimeFormatter.h"

#include <cmath>
#include <cstdio>

namespace {

struct Fields {
    long long total, h, m, s;
};

// The duration in whole seconds (truncated) split into fields. A duration that is not a number
// reads as 0 and one past any real length is held at 100 000 hours, so the conversion stays
// defined.
Fields fields(double interval) {
    double clamped = std::isnan(interval) ? 0 : std::fmax(-360'000'000.0, std::fmin(interval, 360'000'000.0));
    long long t = static_cast<long long>(clamped);
    return {t, t / 3600, (t % 3600) / 60, t % 60};
}

std::string print(const char* format, long long a, long long b, long long c = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

} // namespace

std::string TimeFormatter::toString() const {
    Fields f = fields(timeInterval_);
    if (f.total < 3600) return print("%02lld:%02lld", f.m, f.s);
    return print("%lld:%02lld:%02lld", f.h, f.m, f.s);
}

std::string TimeFormatter::toString(bool hours, bool minutes, bool seconds) const {
    Fields f = fields(timeInterval_);
    if (hours && minutes)
        return seconds ? print("%02lld:%02lld:%02lld", f.h, f.m, f.s) : print("%02lld:%02lld", f.h, f.m);
    if (minutes && seconds) return print("%02lld:%02lld", f.m, f.s);
    return "";
}
