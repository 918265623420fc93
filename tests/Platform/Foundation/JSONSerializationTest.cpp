#include "Platform/Foundation/JSONSerialization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using fnd::JSONSerialization;
using fnd::Value;

TEST(JSONSerialization, ReadsEveryKindOfValue) {
    auto value = JSONSerialization::JSONObjectWithData(
        R"({"n":null,"t":true,"f":false,"i":-42,"big":9223372036854775807,"huge":18446744073709551615,)"
        R"("r":1.5,"e":1e3,"s":"é\u00e9\n","a":[1,[2,{}]],"o":{"k":"v"},"dup":1,"dup":2})");
    ASSERT_TRUE(value);
    const Value& v = *value;
    EXPECT_TRUE(v["n"].isNull());
    EXPECT_EQ(v["t"], Value(true));
    EXPECT_EQ(v["f"], Value(false));
    EXPECT_EQ(v["i"], Value(-42));
    EXPECT_EQ(v["big"], Value(std::numeric_limits<std::int64_t>::max())); // 64-bit kept exactly
    EXPECT_TRUE(v["huge"].isReal());
    EXPECT_EQ(v["r"], Value(1.5));
    EXPECT_EQ(v["e"], Value(1000.0));
    EXPECT_EQ(v["s"], Value("éé\n"));
    EXPECT_EQ(v["a"], Value(fnd::Array{1, fnd::Array{2, fnd::Dictionary{}}}));
    EXPECT_EQ(v["o"], Value(fnd::Dictionary{{"k", "v"}}));
    EXPECT_EQ(v["dup"], Value(2));
    EXPECT_EQ(JSONSerialization::JSONObjectWithData("\"top\""), Value("top"));
    EXPECT_EQ(JSONSerialization::JSONObjectWithData(" 7 "), Value(7));
}

TEST(JSONSerialization, RefusesWhatIsNotOneValidDocument) {
    for (const char* text : {"", " ", "{", "[1,]", "{\"a\" 1}", "{'a':1}", "[1] [2]", "nul", "01", "[1e]",
                             "\"\xff\"", "\"a\tb\"", "<html></html>", "[1]//c", "NaN"})
        EXPECT_FALSE(JSONSerialization::JSONObjectWithData(text)) << text;
}

TEST(JSONSerialization, BoundsNesting) {
    const std::size_t limit = fnd::kMaxJSONDepth;
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(JSONSerialization::JSONObjectWithData(nested(limit)));
    EXPECT_FALSE(JSONSerialization::JSONObjectWithData(nested(limit + 1)));
    // Far deeper input ends at the bound, without exhausting the stack.
    EXPECT_FALSE(JSONSerialization::JSONObjectWithData(std::string(1'000'000, '[')));
}

TEST(JSONSerialization, WritesCompactTextAndRefusesWhatJSONCannotCarry) {
    const Value value(fnd::Dictionary{{"b", fnd::Array{1, 2.5, true, nullptr, "x\"y"}},
                                      {"a", std::int64_t{1} << 40},
                                      {"c", fnd::Dictionary{}}});
    EXPECT_EQ(JSONSerialization::stringWithJSONObject(value), R"({"a":1099511627776,"b":[1,2.5,true,null,"x\"y"],"c":{}})");
    EXPECT_EQ(JSONSerialization::JSONObjectWithData(*JSONSerialization::dataWithJSONObject(value)), value);
    EXPECT_FALSE(JSONSerialization::stringWithJSONObject(Value(fnd::Data{1})));
    EXPECT_FALSE(JSONSerialization::stringWithJSONObject(Value(fnd::Array{fnd::Date::fromUnix(0)})));
    EXPECT_FALSE(JSONSerialization::stringWithJSONObject(Value(std::nan(""))));
    EXPECT_EQ(JSONSerialization::stringWithJSONObject(Value("a\xff")), "\"a\xEF\xBF\xBD\""); // replaced
}
