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
