#include "Platform/Foundation/SecureCompare.h"

#include <gtest/gtest.h>

#include <string>

TEST(SecureCompareTest, EqualOnlyForTheSameBytes) {
    using namespace std::string_literals;
    struct Case {
        std::string a, b;
        bool equal;
    } cases[] = {
        {"", "", true},
        {"1234", "1234", true},
        {"1234", "1235", false},
        {"1234", "123", false},   // a prefix is not the code
        {"123", "1234", false},
        {"", "0", false},
        {"0", "0\0"s, false},     // a trailing zero byte counts
        {"pässwörd", "pässwörd", true},
        {"Password", "password", false},
        {"000000000000", "000000000000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(fnd::secureEquals(c.a, c.b), c.equal);
    }
}
