#include "Platform/Foundation/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

using fnd::format;

namespace {

struct Album {
    std::string title;
    std::string description() const { return "<Album " + title + ">"; }
};

enum class Mode { Grid = 2 };

} // namespace

TEST(Format, ConversionsTheSystemUses) {
    const std::string name = "Holiday";
    EXPECT_EQ(format("%@ has %d items", name, 12), "Holiday has 12 items");
    EXPECT_EQ(format("%i bytes", 1022), "1022 bytes");
    EXPECT_EQ(format("%1.1f KB", 1023.0 / 1024), "1.0 KB");
    EXPECT_EQ(format("%.0f", 2.5), "2");
    EXPECT_EQ(format("%.0f", 3.5), "4");
    EXPECT_EQ(format("%f", 1.5), "1.500000");
    EXPECT_EQ(format("%0.6f", 0.25f), "0.250000");
    EXPECT_EQ(format("%2.2f", 3.14159), "3.14");
    EXPECT_EQ(format("%02d:%02d", 5, 7), "05:07");
    EXPECT_EQ(format("%02x", 0xAB), "ab");
    EXPECT_EQ(format("%02X:%02X", 10, 255), "0A:FF");
    EXPECT_EQ(format("%u", 4000000000u), "4000000000");
    EXPECT_EQ(format("%ld / %lld / %lu / %llu", 7L, -8LL, 9UL, 10ULL), "7 / -8 / 9 / 10");
    EXPECT_EQ(format("%lli", INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(format("%s and %c", "text", 'x'), "text and x");
    EXPECT_EQ(format("100%% done"), "100% done");
    EXPECT_EQ(format("set%@:%@%@", "Title", "forState:", "barMetrics:"), "setTitle:forState:barMetrics:");
    EXPECT_EQ(format("%@/%@%@", std::string_view("http://h"), "video/", "a b"), "http://h/video/a b");
    EXPECT_EQ(format("%@ DL %d %d %f", "x", true, false, 12.5), "x DL 1 0 12.500000");
}

TEST(Format, FlagsWidthsAndPrecisions) {
    struct Case {
        std::string got;
        const char* expected;
    };
    const Case cases[] = {
        {format("[%5d]", 42), "[   42]"},
        {format("[%-5d]", 42), "[42   ]"},
        {format("[%+d]", 42), "[+42]"},
        {format("[% d]", 42), "[ 42]"},
        {format("[%05.1f]", 2.25), "[002.2]"},
        {format("[%#x]", 255), "[0xff]"},
        {format("[%o]", 8), "[10]"},
        {format("[%e]", 1234.5), "[1.234500e+03]"},
        {format("[%g]", 0.0001), "[0.0001]"},
        {format("[%G]", 1e-10), "[1E-10]"},
        {format("[%*d]", 4, 7), "[   7]"},
        {format("[%-*d]", 4, 7), "[7   ]"},
        {format("[%.*f]", 2, 1.0), "[1.00]"},
        {format("[%6@]", "ab"), "[    ab]"},
        {format("[%-6@]", "ab"), "[ab    ]"},
        {format("[%4@]", "été"), "[ été]"}, // width counts characters, not bytes
        {format("[%.2s]", "été"), "[ét]"},  // precision never cuts a character in half
        {format("[%3c]", 'x'), "[  x]"},
        {format("[%c]", 0xE9), "[é]"},
        {format("[%x]", -1), "[ffffffff]"}, // a negative int shows its 32-bit pattern
        {format("[%lx]", -1L), "[ffffffffffffffff]"},
        {format("[%hhx]", -1), "[ff]"},
        {format("[%zu]", std::size_t{5}), "[5]"},
        {format("[%qd]", 5LL), "[5]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(Format, ArgumentsOfAnotherKindAreConvertedNotMisread) {
    EXPECT_EQ(format("%@", 42), "42");
    EXPECT_EQ(format("%@", 2.5), "2.5");
    EXPECT_EQ(format("%@", 3.0), "3");
    EXPECT_EQ(format("%@", 0.1f), "0.1");
    EXPECT_EQ(format("%@", 0.1), "0.1");
    EXPECT_EQ(format("%d", std::string("12")), "12");
    EXPECT_EQ(format("%d", 3.99), "3");
    EXPECT_EQ(format("%f", 2), "2.000000");
    EXPECT_EQ(format("%.1f", 7u), "7.0");
    EXPECT_EQ(format("%d", Mode::Grid), "2");
    EXPECT_EQ(format("%@", Album{"Trip"}), "<Album Trip>");
    EXPECT_EQ(format("%@", std::make_shared<Album>(Album{"Home"})), "<Album Home>");
    EXPECT_EQ(format("%@", std::shared_ptr<Album>()), "(null)");
    EXPECT_EQ(format("%@", std::optional<std::string>()), "(null)");
    EXPECT_EQ(format("%@", static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(format("%@", nullptr), "(null)");
}

TEST(Format, PositionsMissingAndExtraArgumentsAndStrayPercents) {
    EXPECT_EQ(format("%2$@ of %1$@", "10 MB", "5 MB"), "5 MB of 10 MB");
    EXPECT_EQ(format("%1$@ %1$@", "echo"), "echo echo");
    EXPECT_EQ(format("%@ and %@", "one"), "one and ");
    EXPECT_EQ(format("%@", "one", "two"), "one");
    EXPECT_EQ(format("no conversions"), "no conversions");
    EXPECT_EQ(format("50%"), "50%");
    EXPECT_EQ(format("%n%k", 1), "%n%k"); // %n never writes anywhere
    EXPECT_EQ(format(""), "");
    // Text given as an argument is never read as a format itself.
    EXPECT_EQ(format("%@", "%d %@ %n"), "%d %@ %n");
}

TEST(Format, ShortestNumberTexts) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {10, "10"},
        {0.5, "0.5"},
        {-3.25, "-3.25"},
        {0, "0"},
        {100000, "100000"},
        {1e16, "10000000000000000"},
        {1e17, "1e+17"},
        {1e-5, "0.00001"},
        {1e-6, "1e-06"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnd::shortestNumberText(c.value), c.expected) << c.value;
}
