#include "External/libraries/HXMediaPlayer/Media Player/Subtitle.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> linesOf(const Subtitle& subtitle, std::size_t index) {
    return subtitle.items().at(index)->lines();
}

} // namespace

TEST(Subtitle, TimingLinesAcceptTheToleratedSeparators) {
    struct Case {
        const char* line;
        double show, hide;
    } cases[] = {
        {"00:01:02,500 --> 00:01:05.000", 62.5, 65.0},
        {"00:01:02\\500-->00:01:05,,000", 62.5, 65.0},
        {"  1:2:3.004   -->   4:05:06,7", 3723.004, 14706.007},
        {"100:00:01,000 --> 00:00:02,000", 1.0, 2.0}, // a start hour of 100 or more wraps
        {"199:00:01,000 --> 00:00:02,000", 99 * 3600 + 1.0, 2.0},
    };
    for (const auto& c : cases) {
        Subtitle subtitle(std::string("1\n") + c.line + "\nText\n");
        ASSERT_EQ(subtitle.items().size(), 1u) << c.line;
        EXPECT_DOUBLE_EQ(subtitle.items()[0]->timeShowText(), c.show) << c.line;
        EXPECT_DOUBLE_EQ(subtitle.items()[0]->timeHideText(), c.hide) << c.line;
    }
    for (const char* notTiming : {"00:01:02 --> 00:01:05,000", "00:01:02,500 -> 00:01:05,000", "hello", ""}) {
        Subtitle subtitle(std::string("1\n") + notTiming + "\nText\n");
        EXPECT_TRUE(subtitle.items().empty()) << notTiming;
    }
}

TEST(Subtitle, CueTextFollowsTheFileStructure) {
    const std::string text = "\xEF\xBB\xBF" // a byte-order mark before the first number
                             "1\r\n"
                             "00:00:01,000 --> 00:00:02,000 X1:40 X2:600\r\n"
                             "Hello\r\n"
                             "world\r\n"
                             "\r\n"
                             "2\r\n"
                             "00:00:03,000 --> 00:00:04,000\r\n"
                             "7 dwarfs\r\n"
                             "\r\n"
                             "3\r\n"
                             "\r\n"
                             "00:00:05,000 --> 00:00:06,000\r\n"
                             "In 2012\r\n"
                             "2012";
    Subtitle subtitle(text);
    ASSERT_EQ(subtitle.items().size(), 3u);
    // Text after the times on the timing line is the first line; "\r" goes; the number line before
    // the next timing line is dropped.
    EXPECT_EQ(linesOf(subtitle, 0), (std::vector<std::string>{" X1:40 X2:600", "Hello", "world"}));
    // A number line followed by a blank line before the next timing line stays as text.
    EXPECT_EQ(linesOf(subtitle, 1), (std::vector<std::string>{"7 dwarfs", "3"}));
    // The text ends with no cue after it, so an integer-led last line is the cue's own text.
    EXPECT_EQ(linesOf(subtitle, 2), (std::vector<std::string>{"In 2012", "2012"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(subtitle.items()[i]->identifier(), i + 1);
    EXPECT_EQ(subtitle.rawSubtitleText(), text);
}

TEST(Subtitle, LineEndsOfEitherKind) {
    Subtitle unix("1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n");
    Subtitle oldMac("1\r00:00:01,000 --> 00:00:02,000\rA\r\r2\r00:00:03,000 --> 00:00:04,000\rB\r");
    for (const Subtitle* s : {&unix, &oldMac}) {
        ASSERT_EQ(s->items().size(), 2u);
        EXPECT_EQ(linesOf(*s, 0), std::vector<std::string>{"A"});
        EXPECT_EQ(linesOf(*s, 1), std::vector<std::string>{"B"});
    }
}

TEST(Subtitle, TimingLineAtTheEndMakesNoCue) {
    Subtitle subtitle("1\n00:00:01,000 --> 00:00:02,000\nA\n2\n00:00:03,000 --> 00:00:04,000");
    ASSERT_EQ(subtitle.items().size(), 1u);
    EXPECT_EQ(linesOf(subtitle, 0), std::vector<std::string>{"A"});
}

TEST(Subtitle, LookupByTime) {
    Subtitle subtitle("1\n00:01:01,200 --> 00:01:03,400\nFirst\n\n"
                      "2\n00:01:02,000 --> 00:01:10,000\nOverlapping\n\n");
    struct Case {
        float time;
        int expected; // identifier, 0 for none
    } cases[] = {{61.1f, 0}, {61.2f, 1}, {62.0f, 1}, {63.4f, 1},
                 {63.5f, 2}, {70.0f, 2}, {70.5f, 0}, {-1.0f, 0}};
    for (const auto& c : cases) {
        auto item = subtitle.itemForTime(c.time);
        EXPECT_EQ(item ? item->identifier() : 0, c.expected) << c.time;
    }
}

TEST(Subtitle, TextWithoutTimingLinesHasNoCues) {
    for (const char* text : {"", "just words\nand more", "\n\n\n"}) {
        Subtitle subtitle(text);
        EXPECT_TRUE(subtitle.items().empty());
        EXPECT_EQ(subtitle.itemForTime(1.0f), nullptr);
    }
}

TEST(Subtitle, AbsurdEndTimeDoesNotBlowUpTheIndex) {
    // A damaged file claims a cue lasting two billion hours; it must still be found, in file order.
    Subtitle subtitle("1\n00:00:05,000 --> 2000000000:00:00,000\nForever\n\n"
                      "2\n00:00:01,000 --> 00:00:09,000\nShort\n\n"
                      "3\n00:00:00,000 --> 999999:00:00,000\nAlso long\n");
    ASSERT_EQ(subtitle.items().size(), 3u);
    EXPECT_EQ(subtitle.itemForTime(2.0f)->identifier(), 2);
    EXPECT_EQ(subtitle.itemForTime(6.0f)->identifier(), 1);
    EXPECT_EQ(subtitle.itemForTime(0.5f)->identifier(), 3);
    EXPECT_EQ(subtitle.itemForTime(1e9f)->identifier(), 1);
}

TEST(Subtitle, TextAsHTML) {
    EXPECT_EQ(SubtitleItem(0, 1, {"Hello", "world"}, 1).textAsHTML(), "<br>Hello<br>world");
    EXPECT_EQ(SubtitleItem(0, 1, {}, 1).textAsHTML(), "");
}
