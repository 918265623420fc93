#include "Platform/UIKit/StatusBar.h"
#include "Platform/Foundation/DateFormatter.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

class StatusBarTest : public testsupport::InterfaceTest {};

// The time text is kept for the minute it shows: it turns exactly when the clock's minute does,
// and always reads as the clock's time formatted afresh.
TEST_F(StatusBarTest, TimeTextTurnsWithTheMinute) {
    // The manual clock starts 20 seconds into a minute; the steps add up exactly in binary.
    struct Step {
        double advance;
        bool turns;
    } steps[] = {
        {0, false},  {39.75, false}, {0.25, true}, {30, false},  {29.5, false},
        {0.5, true}, {59.75, false}, {0.5, true},  {3600, true}, {0, false},
    };
    std::string shown = ui::StatusBar::timeText();
    for (const Step& s : steps) {
        SCOPED_TRACE(clock.elapsed() + s.advance);
        clock.advance(s.advance);
        const std::string text = ui::StatusBar::timeText();
        EXPECT_EQ(text != shown, s.turns);
        EXPECT_EQ(text, fnd::DateFormatter("h:mm a").stringFromDate(fnd::Clock::date()));
        shown = text;
    }
}

} // namespace
