#include "Classes/Model/SecurityLogger.h"

#include "Classes/Model/QNSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Coder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class SecurityLoggerTest : public ::testing::Test {
protected:
    SecurityLoggerTest() { fnd::Clock::useManualClock(); }
    ~SecurityLoggerTest() override { fnd::Clock::useRealClock(); }
};

TEST_F(SecurityLoggerTest, KeepsTheNewestTwentyFourEventsNewestFirst) {
    SecurityLogger log;
    const fnd::Date start = fnd::Date::now();
    for (int event = 0; event < 25; ++event) {
        log.addEvent(event); // codes past 4 are kept as they are
        fnd::Clock::advance(60);
    }
    ASSERT_EQ(log.entries().size(), 24u);
    EXPECT_EQ(log.entries().front()->loginStatus(), 24);
    EXPECT_EQ(log.entries().back()->loginStatus(), 1); // the first event is gone
    EXPECT_EQ(log.entries().front()->date()->timeIntervalSince(start), 24 * 60.0);
    for (std::size_t i = 1; i < log.entries().size(); ++i)
        EXPECT_EQ(log.entries()[i - 1]->sortByDate(*log.entries()[i]), 1) << i;
}

TEST_F(SecurityLoggerTest, AnArchiveKeepsOrderCodesAndDates) {
    SecurityLogger log;
    for (int event : {int(LogEntry::LoginFailed), int(LogEntry::PinChanged), 77}) {
        log.addEvent(event);
        fnd::Clock::advance(1.5);
    }
    auto copy = fnd::Coder::unarchiveObject<SecurityLogger>(
        fnd::Coder::archivedData(std::make_shared<SecurityLogger>(log)), QNSettings::archiveClasses());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->entries().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(copy->entries()[i]->loginStatus(), log.entries()[i]->loginStatus());
        EXPECT_EQ(copy->entries()[i]->date(), log.entries()[i]->date());
    }
}

TEST_F(SecurityLoggerTest, AnOverlongStoredLogIsTrimmedAtTheNextEvent) {
    std::vector<std::shared_ptr<LogEntry>> stored;
    for (int i = 0; i < 30; ++i)
        stored.push_back(std::make_shared<LogEntry>(1, fnd::Date::fromReference(i)));
    SecurityLogger log;
    log.setEntries(stored);
    log.addEvent(0);
    EXPECT_EQ(log.entries().size(), 24u);
    EXPECT_EQ(log.entries().front()->loginStatus(), 0);
}

TEST_F(SecurityLoggerTest, ComparatorsSortOldestOrNewestFirst) {
    const LogEntry early(0, fnd::Date::fromReference(10));
    const LogEntry late(1, fnd::Date::fromReference(20));
    const LogEntry sameAsLate(2, fnd::Date::fromReference(20));
    EXPECT_EQ(early.sortByDate(late), -1);
    EXPECT_EQ(late.sortByDate(early), 1);
    EXPECT_EQ(late.sortByDate(sameAsLate), 0);
    EXPECT_EQ(early.sortByDateReverse(late), 1);
    EXPECT_EQ(late.sortByDateReverse(early), -1);
    EXPECT_EQ(late.sortByDateReverse(sameAsLate), 0);
}

} // namespace
