#include "Platform/Foundation/Scanner.h"

#include <climits>
#include <gtest/gtest.h>

TEST(Scanner, IntegersSkipWhitespaceSaturateAndLeaveThePositionOnFailure) {
    struct Case {
        const char* text;
        bool ok;
        int value;
        std::size_t location;
    } cases[] = {
        {"42abc", true, 42, 2},
        {"  -7 ", true, -7, 4},
        {"+3", true, 3, 2},
        {"\r\n 9", true, 9, 4},
        {"abc", false, 0, 0},
        {"-", false, 0, 0},
        {"99999999999", true, INT_MAX, 11},
        {"-99999999999", true, INT_MIN, 12},
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        fnd::Scanner scanner(c.text);
        int value = 0;
        EXPECT_EQ(scanner.scanInt(&value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(scanner.location(), c.location) << c.text;
    }
}

TEST(Scanner, StringsAndCharacterSets) {
    fnd::Scanner scanner(" --> ,.\\x");
    EXPECT_FALSE(scanner.scanString("->"));
    EXPECT_TRUE(scanner.scanString("-->"));
    std::string run;
    EXPECT_TRUE(scanner.scanCharactersFromSet(",.\\", &run));
    EXPECT_EQ(run, ",.\\");
    EXPECT_FALSE(scanner.scanCharactersFromSet(",."));
    EXPECT_FALSE(scanner.isAtEnd());
    EXPECT_TRUE(scanner.scanString("x"));
    EXPECT_TRUE(scanner.isAtEnd());
}

TEST(Scanner, HexadecimalFollowsTheColourTextRules) {
    struct Case {
        const char* text;
        bool ok;
        unsigned value;
        std::size_t location;
    } cases[] = {
        {"FF0000", true, 0xFF0000, 6},
        {"0x00FF00", true, 0x00FF00, 8},
        {"0X00ff00", true, 0x00FF00, 8},
        {" 0000ff;", true, 0x0000FF, 7},
        {"\n\t80", true, 0x80, 4},
        {"ffffff", true, 0xFFFFFF, 6},
        {"12345678", true, 0x12345678, 8},
        {"123456789", true, UINT_MAX, 9},
        {"fffffffffffffffffffff", true, UINT_MAX, 21},
        {"#FF0000", false, 0, 0},
        {"GG", false, 0, 0},
        {"", false, 0, 0},
        {"   ", false, 0, 0},
        {"-1", false, 0, 0},
        {"0xZZ", true, 0, 1},
        {"0x", true, 0, 1},
        {"abcdefgh", true, 0xABCDEF, 6},
    };
    for (const auto& c : cases) {
        fnd::Scanner scanner(c.text);
        unsigned value = 12345;
        EXPECT_EQ(scanner.scanHexInt(&value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(scanner.location(), c.location) << c.text;
    }
}

TEST(Scanner, DoublesAtTheStartAndThenTheRest) {
    struct Case {
        const char* text;
        bool ok;
        double value;
        std::size_t location;
    } cases[] = {
        {"3.14abc", true, 3.14, 4}, {"  -0.5", true, -0.5, 6},  {".5", true, 0.5, 2},
        {"1e3 x", true, 1000, 3},   {"2e", true, 2, 1},         {"\u00A07", true, 7, 3},
        {"abc", false, 0, 0},       {"", false, 0, 0},          {"-", false, 0, 0},
        {".", false, 0, 0},         {"inf", false, 0, 0},       {"nan", false, 0, 0},
    };
    for (const auto& c : cases) {
        fnd::Scanner scanner(c.text);
        double value = -99;
        EXPECT_EQ(scanner.scanDouble(&value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(scanner.location(), c.location) << c.text;
    }

    fnd::Scanner pair("12.5, 7");
    double a = 0, b = 0;
    EXPECT_TRUE(pair.scanDouble(&a));
    EXPECT_TRUE(pair.scanString(","));
    EXPECT_TRUE(pair.scanDouble(&b));
    EXPECT_TRUE(pair.isAtEnd());
    EXPECT_EQ(a, 12.5);
    EXPECT_EQ(b, 7);
}
