#include "Platform/Foundation/DateFormatter.h"

#include "Platform/Foundation/Calendar.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/TimeZone.h"

#include <gtest/gtest.h>

namespace {

using fnd::Date;
using Style = fnd::DateFormatter::Style;

// Saturday 5 January 2013, 14:03:07.250 UTC.
const Date kSaturday = Date::fromUnix(1357394587.25);
// Sunday 30 December 2012, 10:00 UTC: already in week 1 of 2013 by the US week reckoning.
const Date kSundayBeforeNewYear = Date::fromUnix(1356861600);

// Each test starts in UTC with the device in US English and puts both back afterwards.
class DateFormatterTest : public testing::Test {
protected:
    void SetUp() override {
        zone_ = fnd::TimeZone::defaultIdentifier();
        locale_ = fnd::Locale::current().identifier();
        fnd::TimeZone::setDefault("UTC");
        fnd::Locale::setCurrentIdentifier("en_US");
    }
    void TearDown() override {
        fnd::TimeZone::setDefault(zone_);
        fnd::Locale::setCurrentIdentifier(locale_);
    }
    std::string zone_, locale_;
};

TEST_F(DateFormatterTest, FormatsThePatternsTheSystemUses) {
    struct {
        const char* pattern;
        Date date;
        const char* zone;
        const char* expected;
    } cases[] = {
        {"dd-MMM", kSaturday, "UTC", "05-Jan"},
        {"dd-MMM-YYYY", kSaturday, "UTC", "05-Jan-2013"},
        {"dd-MMM-YYYY", kSundayBeforeNewYear, "UTC", "30-Dec-2013"}, // week year
        {"dd-MMM-yyyy", kSundayBeforeNewYear, "UTC", "30-Dec-2012"}, // calendar year
        {"yyyy-MM-dd HH:mm:ss", kSaturday, "UTC", "2013-01-05 14:03:07"},
        {"yyyy-MM-dd HH:mm:ss:SSS", kSaturday, "UTC", "2013-01-05 14:03:07:250"},
        {"yyyy-MM-dd HH:mm:ss.SSS", kSaturday, "UTC", "2013-01-05 14:03:07.250"},
        {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZ", kSaturday, "UTC", "2013-01-05T14:03:07.250+0000"},
        {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZ", kSaturday, "Europe/Paris", "2013-01-05T15:03:07.250+0100"},
        {"yyyy-MM-dd HH:mm:ss", kSaturday, "America/New_York", "2013-01-05 09:03:07"},
        {"dd-MMM-yyy HH:mm:ss", kSaturday, "UTC", "05-Jan-2013 14:03:07"},
    };
    for (const auto& c : cases) {
        fnd::DateFormatter formatter(c.pattern);
        formatter.setTimeZone(c.zone);
        EXPECT_EQ(formatter.stringFromDate(c.date), c.expected) << c.pattern << " in " << c.zone;
    }
}

TEST_F(DateFormatterTest, MediumStylesReadAsTheDevicePrintsThem) {
    struct {
        Style date, time;
        const char* expected;
    } cases[] = {
        {Style::Medium, Style::None, "Jan 5, 2013"},
        {Style::None, Style::Medium, "2:03:07 PM"}, // a plain space before PM
        {Style::Short, Style::None, "1/5/13"},
    };
    for (const auto& c : cases) {
        fnd::DateFormatter formatter;
        formatter.setDateStyle(c.date);
        formatter.setTimeStyle(c.time);
        EXPECT_EQ(formatter.stringFromDate(kSaturday), c.expected);
    }
    // A pattern set afterwards replaces the styles.
    fnd::DateFormatter formatter;
    formatter.setDateStyle(Style::Medium);
    formatter.setDateFormat("yyyy");
    EXPECT_EQ(formatter.stringFromDate(kSaturday), "2013");
    EXPECT_EQ(formatter.dateStyle(), Style::None);
}

TEST_F(DateFormatterTest, LocaleComesFromTheDeviceUnlessSet) {
    fnd::Locale::setCurrentIdentifier("fr_FR");
    fnd::DateFormatter french("dd-MMM");
    EXPECT_EQ(french.locale(), "fr_FR");
    EXPECT_EQ(french.stringFromDate(kSaturday), "05-janv.");
    french.setLocale("en_us"); // the lower-case identifier servers' dates are parsed with
    EXPECT_EQ(french.stringFromDate(kSaturday), "05-Jan");
    ASSERT_TRUE(french.dateFromString("05-Jan"));
}

TEST_F(DateFormatterTest, DefaultTimeZoneIsTakenWhenTheFormatterIsMade) {
    fnd::DateFormatter before("HH:mm");
    fnd::TimeZone::setDefault("Asia/Tokyo");
    fnd::DateFormatter after("HH:mm");
    EXPECT_EQ(before.stringFromDate(kSaturday), "14:03");
    EXPECT_EQ(after.stringFromDate(kSaturday), "23:03");
    EXPECT_EQ(after.timeZone(), "Asia/Tokyo");
    EXPECT_EQ(fnd::TimeZone::secondsFromGMT(kSaturday), 9 * 3600);
}

TEST_F(DateFormatterTest, ParsesWholeTextsOnly) {
    struct {
        const char* pattern;
        const char* text;
        std::optional<Date> expected;
    } cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2013-01-05 14:03:07", Date::fromUnix(1357394587)},
        {"yyyy-MM-dd HH:mm:ss:SSS", "2013-01-05 14:03:07:250", kSaturday},
        {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZ", "2013-01-05T15:03:07.250+0100", kSaturday},
        {"dd-MMM-yyy HH:mm:ss", "05-Jan-2013 14:03:07", Date::fromUnix(1357394587)},
        {"yyyy-MM-dd HH:mm:ss", "", std::nullopt},
        {"yyyy-MM-dd HH:mm:ss", "2013-01-05", std::nullopt},
        {"yyyy-MM-dd HH:mm:ss", "2013-01-05 14:03:07 and more", std::nullopt},
        {"yyyy-MM-dd HH:mm:ss", "2013-13-05 14:03:07", std::nullopt}, // no month 13
        {"yyyy-MM-dd HH:mm:ss", "not a date", std::nullopt},
    };
    for (const auto& c : cases) {
        fnd::DateFormatter formatter(c.pattern);
        formatter.setLocale("en_us");
        EXPECT_EQ(formatter.dateFromString(c.text), c.expected) << c.pattern << " / " << c.text;
    }
}

TEST_F(DateFormatterTest, StartOfDayFollowsTheDefaultTimeZone) {
    // 03:00 UTC on 5 January is still 4 January in New York.
    Date early = Date::fromUnix(1357354800);
    EXPECT_EQ(fnd::Calendar::startOfDay(early), Date::fromUnix(1357344000));
    fnd::TimeZone::setDefault("America/New_York");
    EXPECT_EQ(fnd::Calendar::startOfDay(early), Date::fromUnix(1357275600));
}

} // namespace
