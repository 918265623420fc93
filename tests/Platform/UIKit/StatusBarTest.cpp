#include "Platform/UIKit/StatusBar.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Context.h"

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

// An opaque bar on whole pixels is drawn from a kept picture: each time it must show what drawing
// the bar afresh shows, and the picture follows the minute and the style. A scale that differs from
// 2 by far less than a pixel's width draws afresh.
TEST_F(StatusBarTest, AKeptPictureOfTheBarShowsWhatDrawingItShows) {
    const gfx::Rect strip(0, 0, 320, 20);
    const auto drawn = [&](bool afresh, ui::StatusBarStyle style) {
        auto context = gfx::Context::makeImage({320, 40}, true, 2);
        context->translate(0, 10);
        if (afresh) context->scaleBy(1, 1 + 1e-12);
        ui::StatusBar::draw(*context, strip, style);
        return context->makeBitmap()->bytes();
    };
    for (const auto style : {ui::StatusBarStyle::Default, ui::StatusBarStyle::BlackOpaque}) {
        SCOPED_TRACE(int(style));
        const auto kept = drawn(false, style);
        EXPECT_EQ(kept, drawn(true, style));
        EXPECT_EQ(drawn(false, style), kept) << "drawn again from the picture";
        clock.advance(60);
        const auto later = drawn(false, style);
        EXPECT_NE(later, kept) << "another minute";
        EXPECT_EQ(later, drawn(true, style));
    }
}

} // namespace
