#pragma once
// Dates as the platform keeps them: seconds since 1 January 2001 00:00:00 UTC, as a double.

#include <compare>

namespace fnd {

struct Date {
    // Seconds from 1 January 1970 to 1 January 2001.
    static constexpr double kUnixToReference = 978307200.0;

    double secondsSinceReference = 0;

    static Date fromReference(double seconds) { return Date{seconds}; }
    static Date fromUnix(double unixSeconds) { return Date{unixSeconds - kUnixToReference}; }
    // The current time from fnd::Clock, so a test's manual clock moves it.
    static Date now();

    double unixSeconds() const { return secondsSinceReference + kUnixToReference; }
    // Seconds from `other` to this date (positive when this one is later).
    double timeIntervalSince(Date other) const { return secondsSinceReference - other.secondsSinceReference; }
    double timeIntervalSinceNow() const { return timeIntervalSince(now()); }
    Date addingSeconds(double s) const { return Date{secondsSinceReference + s}; }

    auto operator<=>(const Date&) const = default;
};

} // namespace fnd
