#include "External/libraries/HXMediaPlayer/Library/Subtitles/Subtitle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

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
        // Hours of three digits or more, read alike on both sides.
        {"123:00:00,000 --> 123:00:05,000", 123 * 3600.0, 123 * 3600 + 5.0},
        {"99:59:59,000 --> 100:00:01,000", 99 * 3600 + 3599.0, 100 * 3600 + 1.0},
        {"1000:00:01,000 --> 1000:00:02,500", 1000 * 3600 + 1.0, 1000 * 3600 + 2.5},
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

TEST(Subtitle, CuesPastAHundredHoursAreFoundWhereTheySay) {
    Subtitle subtitle("1\n123:00:00,000 --> 123:00:05,000\nLate\n");
    ASSERT_EQ(subtitle.items().size(), 1u);
    EXPECT_EQ(subtitle.itemForTime(123 * 3600.0f + 2), subtitle.items()[0]);
    EXPECT_EQ(subtitle.itemForTime(23 * 3600.0f + 2), nullptr);
}

TEST(Subtitle, LookupsAgreeWithAWalkOverEveryCue) {
    // Random cues, short and long, many starting or ending on the same times, some never shown.
    std::uint32_t seed = 7;
    auto random = [&](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    auto stamp = [](long long ms) {
        char text[32];
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld,%03lld", ms / 3600000, ms / 60000 % 60,
                      ms / 1000 % 60, ms % 1000);
        return std::string(text);
    };
    std::string srt;
    for (int n = 1; n <= 400; ++n) {
        long long show = random(4) == 0 ? random(20) * 1000 : random(600000);
        long long length = random(8) == 0 ? random(100) * 3600000LL : random(10) == 0 ? -500 : random(20000);
        srt += std::to_string(n) + "\n" + stamp(show) + " --> " + stamp(std::max(0LL, show + length)) +
               "\nCue " + std::to_string(n) + "\n\n";
    }
    Subtitle subtitle(srt);
    ASSERT_EQ(subtitle.items().size(), 400u);
    auto walk = [&](float t) -> std::shared_ptr<SubtitleItem> {
        for (const auto& item : subtitle.items())
            if (float(item->timeShowText()) <= t && t <= float(item->timeHideText())) return item;
        return nullptr;
    };
    std::vector<float> times = {-1.0f, 0.0f, 1e9f, 400 * 3600.0f};
    for (const auto& item : subtitle.items()) // every cut, and just beside it
        for (float t : {float(item->timeShowText()), float(item->timeHideText())})
            times.insert(times.end(), {t, std::nextafter(t, -1e30f), std::nextafter(t, 1e30f)});
    for (int n = 0; n < 2000; ++n)
        times.push_back(float(random(700000)) / 1000.0f);
    for (float t : times)
        ASSERT_EQ(subtitle.itemForTime(t), walk(t)) << t;
}

TEST(Subtitle, ManyCuesOfHoursEachKeepASmallIndex) {
    // Each cue lasts 5:59:59 or a thousand hours; an index by second would hold billions of entries.
    std::string srt;
    for (int n = 1; n <= 3000; ++n)
        srt += std::to_string(n) + "\n00:00:" + std::to_string(10 + n % 40) + ",000 --> " +
               (n % 2 ? "05:59:59,000" : "1000:00:00,000") + "\nLong " + std::to_string(n) + "\n\n";
    Subtitle subtitle(srt);
    ASSERT_EQ(subtitle.items().size(), 3000u);
    EXPECT_EQ(subtitle.itemForTime(5.0f), nullptr);
    EXPECT_EQ(subtitle.itemForTime(11.0f)->identifier(), 1);
    EXPECT_EQ(subtitle.itemForTime(10.5f)->identifier(), 40) << "the first cue showing from 10 s";
    EXPECT_EQ(subtitle.itemForTime(7 * 3600.0f)->identifier(), 2);
    EXPECT_EQ(subtitle.itemForTime(1000 * 3600.0f)->identifier(), 2);
    EXPECT_EQ(subtitle.itemForTime(1000 * 3600.0f + 1), nullptr);
}

TEST(Subtitle, TextAsHTML) {
    EXPECT_EQ(SubtitleItem(0, 1, {"Hello", "world"}, 1).textAsHTML(), "<br>Hello<br>world");
    EXPECT_EQ(SubtitleItem(0, 1, {}, 1).textAsHTML(), "");
}
