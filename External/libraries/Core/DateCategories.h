#pragma once
// Relative date texts and "how recent" questions about a date, as the lists of media and the
// security log show them. "Now" is fnd::Clock's, so tests run them on the manual clock.

#include "Platform/Foundation/Date.h"

#include <string>

// A text for the time from `date` to `later`: "just then", "one second ago", "12 seconds ago",
// "a minute ago", "5 minutes ago", "an hour ago", "3 hours ago", "yesterday", "4 days ago",
// "one month ago", "5 months ago", "one year ago", "3 years ago". Months are 30 days and years
// 360 days.
std::string fuzzyDateSinceDate(fnd::Date date, fnd::Date later);

// True when `date` lies at or after the start of `other`'s day (in the default time zone) and
// less than 24 hours after it.
bool isSameDay(fnd::Date date, fnd::Date other);

// A date in the future counts as lying within every one of these periods.
bool isInFuture(fnd::Date date);
bool withinTheLastWeek(fnd::Date date);       // 7 days
bool withinTheLastTwoWeeks(fnd::Date date);   // 14 days
bool withinTheLastThreeWeeks(fnd::Date date); // 21 days
bool withinTheLastMonth(fnd::Date date);      // 28 days, not 30
bool withinTheLastTwoMonths(fnd::Date date);  // 56 days
