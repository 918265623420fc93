#include "External/libraries/Core/DateCategories.h"

#include "Platform/Foundation/Calendar.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinute = 60, kHour = 3600, kDay = 86400, kMonth = 30 * kDay;

// n is a whole number >= 2; dates far apart (or broken ones) must not overflow the conversion.
std::string count(double n, const char* unit) {
    return std::to_string(static_cast<long long>(std::isfinite(n) ? std::min(n, 1e15) : 1e15)) + unit;
}

bool within(fnd::Date date, double seconds) {
    return fnd::Date::now().timeIntervalSince(date) < seconds;
}

} // namespace

std::string fuzzyDateSinceDate(fnd::Date date, fnd::Date later) {
    const double a = later.timeIntervalSince(date);
    if (a < 0) return "just then";
    if (a < kMinute) return a == 1 ? "one second ago" : count(std::trunc(a), " seconds ago");
    if (a < 2 * kMinute) return "a minute ago";
    if (a < 45 * kMinute) return count(std::floor(a / kMinute), " minutes ago");
    if (a < 90 * kMinute) return "an hour ago";
    if (a < kDay) {
        double hours = std::floor(a / kHour);
        return hours < 2 ? "an hour ago" : count(hours, " hours ago");
    }
    if (a < 2 * kDay) return "yesterday";
    if (a < kMonth) return count(std::floor(a / kDay), " days ago");
    if (a < 12 * kMonth) {
        double months = std::floor(a / kMonth);
        return months < 2 ? "one month ago" : count(months, " months ago");
    }
    double years = std::floor(a / kMonth / 12);
    return years < 2 ? "one year ago" : count(years, " years ago");
}

bool isSameDay(fnd::Date date, fnd::Date other) {
    fnd::Date start = fnd::Calendar::startOfDay(other);
    return date >= start && date.timeIntervalSince(start) < kDay;
}

bool isInFuture(fnd::Date date) {
    return fnd::Date::now().timeIntervalSince(date) < 0;
}
bool withinTheLastWeek(fnd::Date date) {
    return within(date, 7 * kDay);
}
bool withinTheLastTwoWeeks(fnd::Date date) {
    return within(date, 14 * kDay);
}
bool withinTheLastThreeWeeks(fnd::Date date) {
    return within(date, 21 * kDay);
}
bool withinTheLastMonth(fnd::Date date) {
    return within(date, 28 * kDay);
}
bool withinTheLastTwoMonths(fnd::Date date) {
    return within(date, 56 * kDay);
}
