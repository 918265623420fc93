#pragma once
// Clock-style texts for a duration, as shown for videos and transfers: "04:05", "1:02:03".
// One instance per text; use it from one thread at a time.

#include <string>

class TimeFormatter {
public:
    explicit TimeFormatter(double timeInterval) : timeInterval_(timeInterval) {}

    double timeInterval() const { return timeInterval_; }
    void setTimeInterval(double seconds) { timeInterval_ = seconds; }

    // "mm:ss" below one hour, else "h:mm:ss".
    std::string toString() const;
    // Hours and minutes (and seconds) → "hh:mm:ss" or "hh:mm"; else minutes and seconds → "mm:ss";
    // else "". Without hours, whole hours are dropped, not added to the minutes (3725 s → "02:05").
    std::string toString(bool hours, bool minutes, bool seconds) const;

private:
    double timeInterval_ = 0;
};
