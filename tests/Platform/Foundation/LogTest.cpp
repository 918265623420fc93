#include "Platform/Foundation/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct LogLine {
    fnd::LogLevel level;
    std::string component, message;
};

class LogTest : public testing::Test {
protected:
    void SetUp() override {
        previousSink_ = fnd::setLogSink(
            [this](fnd::LogLevel level, std::string_view component, std::string_view message) {
                lines_.push_back({level, std::string(component), std::string(message)});
            });
        previousLevel_ = fnd::logLevel();
    }
    void TearDown() override {
        fnd::setLogSink(previousSink_);
        fnd::setLogLevel(previousLevel_);
    }

    std::vector<LogLine> lines_;
    fnd::LogSink previousSink_;
    fnd::LogLevel previousLevel_{};
};

TEST_F(LogTest, MessagesBelowTheLevelAreNeitherFormattedNorWritten) {
    if (std::getenv("TAMBLOR_LOG")) GTEST_SKIP() << "TAMBLOR_LOG fixes the level";
    fnd::setLogLevel(fnd::LogLevel::Warning);
    int evaluated = 0;
    FND_LOG_DEBUG("Player", "frame %d", ++evaluated);
    FND_LOG_INFO("Player", "frame %d", ++evaluated);
    FND_LOG_WARNING("Player", "late by %d ms\n", 40);
    FND_LOG_ERROR("FTP", "%s", "bind failed");
    EXPECT_EQ(evaluated, 0);
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[0].level, fnd::LogLevel::Warning);
    EXPECT_EQ(lines_[0].component, "Player");
    EXPECT_EQ(lines_[0].message, "late by 40 ms"); // one line: the trailing newline goes
    EXPECT_EQ(lines_[1].component, "FTP");
    EXPECT_EQ(lines_[1].message, "bind failed");

    fnd::setLogLevel(fnd::LogLevel::Off);
    FND_LOG_ERROR("FTP", "%s", "bind failed");
    EXPECT_EQ(lines_.size(), 2u);
}

} // namespace
