#include "External/libraries/Core/DDSOSLog.h"
#include "External/libraries/Core/DateFormatter.h"
#include "External/libraries/Core/LogFormatter.h"
#include "External/libraries/Core/TimeFormatter.h"

#include "External/libraries/Core/SOSLog.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/TimeZone.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace {

using fnd::Date;

// Saturday 5 January 2013, 14:03:07.250 UTC.
const Date kSaturday = Date::fromUnix(1357394587.25);

TEST(TimeFormatterTest, ClockTexts) {
    struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},      {59.9, "00:59"},   {61, "01:01"},       {3599, "59:59"},
        {3600, "1:00:00"}, {3725, "1:02:05"}, {36000, "10:00:00"}, {360000, "100:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeFormatter(c.seconds).toString(), c.text) << c.seconds;
}

TEST(TimeFormatterTest, ChosenFields) {
    struct {
        double seconds;
        bool h, m, s;
        const char* text;
    } cases[] = {
        {3725, true, true, true, "01:02:05"}, {3725, true, true, false, "01:02"},
        {3725, false, true, true, "02:05"}, // whole hours dropped, not added to the minutes
        {59.9, false, true, true, "00:59"},   {3725, true, false, false, ""},
        {3725, true, false, true, ""},        {3725, false, true, false, ""},
        {3725, false, false, true, ""},       {3725, false, false, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeFormatter(c.seconds).toString(c.h, c.m, c.s), c.text)
            << c.seconds << " " << c.h << c.m << c.s;
}

TEST(TimeFormatterTest, DurationsThatAreNotNumbersReadAsZero) {
    EXPECT_EQ(TimeFormatter(std::nan("")).toString(), "00:00");
    EXPECT_EQ(TimeFormatter(1e300).toString(), "100000:00:00");
}

// The shared date formatter cache, started afresh in UTC with the device in US English.
class DateFormatterCacheTest : public testing::Test {
protected:
    void SetUp() override {
        zone_ = fnd::TimeZone::defaultIdentifier();
        fnd::TimeZone::setDefault("UTC");
        fnd::Locale::setCurrentIdentifier("en_US");
        DateFormatter::resetForTesting();
    }
    void TearDown() override {
        DateFormatter::resetForTesting();
        fnd::TimeZone::setDefault(zone_);
        fnd::Locale::setCurrentIdentifier("en_US");
    }
    std::string zone_;
};

TEST_F(DateFormatterCacheTest, FormatsAndParsesThroughOneFormatterPerFormat) {
    DateFormatter& cache = DateFormatter::sharedInstance();
    EXPECT_EQ(cache.formatDateAsDayMonth(kSaturday), "05-Jan");
    EXPECT_EQ(cache.formatDateAsDayMonthYear(Date::fromUnix(1356861600)), "30-Dec-2013"); // week year
    EXPECT_EQ(cache.formatDate(kSaturday, "yyyy-MM-dd HH:mm:ss"), "2013-01-05 14:03:07");
    EXPECT_EQ(cache.dateFromString("2013-01-05 14:03:07", "yyyy-MM-dd HH:mm:ss"), Date::fromUnix(1357394587));
    EXPECT_EQ(cache.formatterCount(), 3u);
}

TEST_F(DateFormatterCacheTest, NothingInNothingOutAndNoFormatterMade) {
    DateFormatter& cache = DateFormatter::sharedInstance();
    EXPECT_EQ(cache.formatDate(std::nullopt, "dd-MMM"), "");
    EXPECT_EQ(cache.dateFromString("", "dd-MMM"), std::nullopt);
    EXPECT_EQ(cache.formatterCount(), 0u);
    EXPECT_EQ(cache.dateFromString("yesterday", "yyyy-MM-dd"), std::nullopt);
}

TEST_F(DateFormatterCacheTest, TheFirstUseOfAFormatDecidesItsLocale) {
    fnd::Locale::setCurrentIdentifier("fr_FR");
    DateFormatter& cache = DateFormatter::sharedInstance();

    // Printed first: the device's French stays, so English server dates no longer parse.
    EXPECT_EQ(cache.formatDate(kSaturday, "dd-MMM"), "05-janv.");
    EXPECT_EQ(cache.dateFromString("05-Jan", "dd-MMM"), std::nullopt);

    // Parsed first: English, and printing in that format stays English.
    EXPECT_TRUE(cache.dateFromString("05-Jan-2013", "dd-MMM-yyyy"));
    EXPECT_EQ(cache.formatDate(kSaturday, "dd-MMM-yyyy"), "05-Jan-2013");
}

TEST_F(DateFormatterCacheTest, UsableFromSeveralThreadsAtOnce) {
    DateFormatter& cache = DateFormatter::sharedInstance();
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                if (cache.formatDate(kSaturday, "yyyy-MM-dd HH:mm:ss:SSS") != "2013-01-05 14:03:07:250")
                    ++wrong;
                if (cache.dateFromString("2013-01-05", "yyyy-MM-dd") != Date::fromUnix(1357344000)) ++wrong;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(cache.formatterCount(), 2u);
}

TEST(LogFormatterTest, LinesCarryTheTimeSinceThePreviousOne) {
    std::string zone = fnd::TimeZone::defaultIdentifier();
    fnd::TimeZone::setDefault("UTC");
    LogFormatter formatter;
    fnd::TimeZone::setDefault(zone);

    LogMessage first{kSaturday, "/src/External/libraries/Core/FileStore.cpp", 120, "main", "opened"};
    LogMessage second{kSaturday.addingSeconds(1.5), "Relay.cpp", 7, "worker 3", "sent 2 events"};

    // Against no previous line the interval counts from the reference date.
    std::string firstLine = formatter.formatLogMessage(first);
    EXPECT_EQ(firstLine, "2013-01-05 14:03:07:250(+379087387.25) FileStore.cpp:120[main] opened");
    EXPECT_EQ(formatter.lastDate(), kSaturday);
    EXPECT_EQ(formatter.formatLogMessage(second),
              "2013-01-05 14:03:08:750(+1.50) Relay.cpp:7[worker 3] sent 2 events");
    EXPECT_EQ(formatter.lastDate(), second.timestamp);

    formatter.setLastDate(kSaturday.addingSeconds(10));
    LogMessage earlier{kSaturday, "dir/", 1, "", ""};
    EXPECT_EQ(formatter.formatLogMessage(earlier), "2013-01-05 14:03:07:250(+-10.00) dir:1[] ");
}

TEST(DDSOSLogTest, FormatsThroughItsLogFormatterAndSendsNothing) {
    // Anything the console or the logger let out would reach the log facility.
    int lines = 0;
    auto previous = fnd::setLogSink([&](fnd::LogLevel, std::string_view, std::string_view) { ++lines; });
    const auto level = fnd::logLevel();
    fnd::setLogLevel(fnd::LogLevel::Debug);

    DDSOSLog& logger = DDSOSLog::sharedInstanceWithIPAddress("127.0.0.1");
    EXPECT_EQ(&logger, &DDSOSLog::sharedInstance()) << "one instance";
    auto formatter = logger.logFormatter();
    ASSERT_TRUE(formatter) << "made with a LogFormatter";
    formatter->setLastDate(std::nullopt);
    logger.logMessage({kSaturday, "Vault.cpp", 3, "main", "hello"});
    EXPECT_EQ(formatter->lastDate(), kSaturday) << "the line went through the formatter";

    logger.setIpAddress("10.0.0.2");
    EXPECT_EQ(logger.ipAddress(), "") << "the address goes to the console only";
    SOSLog::connectTo("10.0.0.2");
    SOSLog::setLogLevel(4, "Vault");
    SOSLog::logWithMessage(3, "a", "Vault.cpp", 1);
    SOSLog::logFromFile(3, "Vault.cpp", 1, "b");

    // Without a formatter a message is simply dropped.
    logger.setLogFormatter(nullptr);
    logger.logMessage({kSaturday, "Vault.cpp", 4, "main", "dropped"});
    logger.setLogFormatter(formatter);

    fnd::setLogLevel(level);
    fnd::setLogSink(previous);
    EXPECT_EQ(lines, 0);
}

} // namespace
