#include "External/libraries/Core/DateCategories.h"

#include "Platform/Foundation/TimeZone.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

namespace {

using fnd::Date;

constexpr double kDay = 86400;

TEST(DateCategoriesTest, FuzzyDateTexts) {
    const Date d = Date::fromUnix(1357394587);
    struct {
        double seconds;
        const char* text;
    } cases[] = {
        {-0.5, "just then"},
        {0, "0 seconds ago"},
        {1, "one second ago"},
        {1.5, "1 seconds ago"},
        {59.9, "59 seconds ago"},
        {60, "a minute ago"},
        {90, "a minute ago"},
        {120, "2 minutes ago"},
        {2699, "44 minutes ago"},
        {45 * 60, "an hour ago"},
        {100 * 60, "an hour ago"},
        {7199, "an hour ago"},
        {7200, "2 hours ago"},
        {kDay - 1, "23 hours ago"},
        {25 * 3600, "yesterday"},
        {2 * kDay, "2 days ago"},
        {29 * kDay, "29 days ago"},
        {30 * kDay, "one month ago"},
        {59 * kDay, "one month ago"},
        {60 * kDay, "2 months ago"},
        {359 * kDay, "11 months ago"},
        {360 * kDay, "one year ago"},
        {400 * kDay, "one year ago"},
        {720 * kDay, "2 years ago"},
        {1e300, "1000000000000000 years ago"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fuzzyDateSinceDate(d, d.addingSeconds(c.seconds)), c.text) << c.seconds;
}

TEST(DateCategoriesTest, SameDayFollowsTheDefaultTimeZone) {
    std::string zone = fnd::TimeZone::defaultIdentifier();
    const Date afternoon = Date::fromUnix(1357394400); // 5 January 2013, 14:00 UTC
    const Date midnight = Date::fromUnix(1357344000);  // 5 January 2013, 00:00 UTC
    struct {
        const char* zone;
        Date date;
        bool same;
    } cases[] = {
        {"UTC", midnight, true},
        {"UTC", midnight.addingSeconds(kDay - 1), true},
        {"UTC", midnight.addingSeconds(kDay), false},
        {"UTC", midnight.addingSeconds(-1), false},
        // 14:00 UTC is 09:00 in New York, whose day began at 05:00 UTC.
        {"America/New_York", midnight, false},
        {"America/New_York", midnight.addingSeconds(5 * 3600), true},
        {"America/New_York", midnight.addingSeconds(5 * 3600 + kDay), false},
    };
    for (const auto& c : cases) {
        fnd::TimeZone::setDefault(c.zone);
        EXPECT_EQ(isSameDay(c.date, afternoon), c.same) << c.zone << " " << c.date.unixSeconds();
    }
    fnd::TimeZone::setDefault(zone);
}

TEST(DateCategoriesTest, RecentPeriodsCountFromTheClocksNow) {
    testsupport::ManualClock clock;
    const Date now = Date::now();
    auto ago = [&](double days) { return now.addingSeconds(-days * kDay); };
    struct {
        Date date;
        bool future, week, twoWeeks, threeWeeks, month, twoMonths;
    } cases[] = {
        {now.addingSeconds(60), true, true, true, true, true, true}, // the future counts as recent
        {now, false, true, true, true, true, true},
        {ago(6.9), false, true, true, true, true, true},
        {ago(7), false, false, true, true, true, true},
        {ago(20), false, false, false, true, true, true},
        {ago(27), false, false, false, false, true, true},
        {ago(29), false, false, false, false, false, true}, // a month is 28 days
        {ago(56), false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        double days = now.timeIntervalSince(c.date) / kDay;
        EXPECT_EQ(isInFuture(c.date), c.future) << days;
        EXPECT_EQ(withinTheLastWeek(c.date), c.week) << days;
        EXPECT_EQ(withinTheLastTwoWeeks(c.date), c.twoWeeks) << days;
        EXPECT_EQ(withinTheLastThreeWeeks(c.date), c.threeWeeks) << days;
        EXPECT_EQ(withinTheLastMonth(c.date), c.month) << days;
        EXPECT_EQ(withinTheLastTwoMonths(c.date), c.twoMonths) << days;
    }
    // Time moves on with the clock.
    const Date fresh = now;
    EXPECT_TRUE(withinTheLastWeek(fresh));
    clock.advance(7 * kDay);
    EXPECT_FALSE(withinTheLastWeek(fresh));
}

} // namespace
