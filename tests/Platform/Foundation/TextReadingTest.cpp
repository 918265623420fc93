#include "Platform/Foundation/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace fnd::text;

TEST(TextReading, IntegersReadTheLeadingNumberAndSaturate) {
    struct Case {
        const char* text;
        long long expected32;
        long long expected64;
    };
    const Case cases[] = {
        {"12abc", 12, 12},
        {"  -3", -3, -3},
        {"\n\t+7 apples", 7, 7},
        {"", 0, 0},
        {"abc", 0, 0},
        {"-", 0, 0},
        {"1.9", 1, 1},
        {"0x1A", 0, 0},
        {"007", 7, 7},
        {"- 5", 0, 0},
        {"\u00A042", 42, 42}, // no-break space is white space too
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", 2147483647, 2147483648LL},
        {"-2147483648", -2147483648LL, -2147483648LL},
        {"-2147483649", -2147483648LL, -2147483649LL},
        {"99999999999999999999", 2147483647, std::numeric_limits<long long>::max()},
        {"-99999999999999999999", -2147483648LL, std::numeric_limits<long long>::min()},
        {"-9223372036854775808", -2147483648LL, std::numeric_limits<long long>::min()},
        {"8080/tcp", 8080, 8080},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(intValue(c.text), c.expected32) << '"' << c.text << '"';
        EXPECT_EQ(integerValue(c.text), c.expected64) << '"' << c.text << '"';
    }
}

TEST(TextReading, DoublesReadTheLeadingDecimalNumber) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"1e3", 1000},  {"1.5kg", 1.5},      {"  -0.25", -0.25}, {".5", 0.5}, {"3.", 3},
        {"2e", 2},      {"2e+", 2},          {"2E-2x", 0.02},    {"", 0},     {"ERR", 0},
        {"inf", 0},     {"nan", 0},          {"0x10", 0},        {"+.", 0},   {"12,5", 12},
        {"1,234.5", 1}, {"\n 6.25\n", 6.25}, {"100%", 100},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(doubleValue(c.text), c.expected) << '"' << c.text << '"';

    EXPECT_EQ(doubleValue("1e400"), HUGE_VAL);
    EXPECT_EQ(doubleValue("-1e400"), -HUGE_VAL);
    EXPECT_EQ(doubleValue("1e-400"), 0.0);
    EXPECT_FLOAT_EQ(floatValue("0.1"), 0.1f);
    EXPECT_EQ(floatValue("1e300"), std::numeric_limits<float>::infinity());
}

TEST(TextReading, BooleansFollowThePlatformRule) {
    struct Case {
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {"YES", true}, {"yes", true},   {"Y", true},   {"true", true},   {"TRUE", true},
        {"t", true},   {"1", true},     {"9", true},   {"007", true},    {"-5", true},
        {"+1", true},  {"  yes", true}, {"\ny", true}, {"000t", true},   {"NO", false},
        {"no", false}, {"0", false},    {"", false},   {"false", false}, {"0.5", false},
        {"on", false}, {"  ", false},   {"-0", false}, {"x1", false},    {"- 1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boolValue(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextReading, UTF8DecodingNeverStallsOnBadBytes) {
    // Valid sequences of every length, then bad ones: a lone continuation byte, an overlong
    // slash, a surrogate, a truncated sequence at the end.
    std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80\xC0\xAF\xED\xA0\x80\xE2\x82";
    std::u32string decoded;
    for (std::size_t pos = 0; pos < text.size();)
        decoded += decodeUTF8(text, pos);
    std::u32string expected = U"a\u00E9\u20AC\U0001F600";
    EXPECT_EQ(decoded.substr(0, 4), expected);
    for (char32_t c : decoded.substr(4))
        EXPECT_EQ(c, 0xFFFDu);

    std::string round;
    for (char32_t c : expected)
        appendUTF8(round, c);
    EXPECT_EQ(round, text.substr(0, 10));
}
