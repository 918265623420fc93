#include "Platform/Foundation/RegularExpression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fnd::RegularExpression;

namespace {

// The first capture group of every match that has a non-empty one.
std::vector<std::string> firstGroups(const RegularExpression& re, const std::string& text) {
    std::vector<std::string> out;
    for (const auto& m : re.matches(text))
        if (m.groups.size() > 1 && m.groups[1] && !m.groups[1]->empty()) out.push_back(*m.groups[1]);
    return out;
}

} // namespace

TEST(RegularExpression, CollectsAddressesFromText) {
    auto re = RegularExpression::make(R"((http(s?)://.*?)("|'|\s|\n|$))", RegularExpression::CaseInsensitive);
    ASSERT_TRUE(re);
    using V = std::vector<std::string>;
    EXPECT_EQ(firstGroups(*re, "see HTTP://a.example/x and https://b.example/é?q=1\nnext"),
              (V{"HTTP://a.example/x", "https://b.example/é?q=1"}));
    EXPECT_EQ(firstGroups(*re, "<a href=\"http://c.example/p\">link</a>"), (V{"http://c.example/p"}));
    EXPECT_EQ(firstGroups(*re, "'https://d.example' at the end https://e.example"),
              (V{"https://d.example", "https://e.example"}));
    EXPECT_EQ(firstGroups(*re, "no addresses, ftp://f.example"), V{});
}

TEST(RegularExpression, GroupsThatTookNoPartAreAbsent) {
    auto re = RegularExpression::make("(a)|(b)");
    ASSERT_TRUE(re);
    auto match = re->firstMatch("xbx");
    ASSERT_TRUE(match);
    ASSERT_EQ(match->groups.size(), 3u);
    EXPECT_EQ(match->groups[0], "b");
    EXPECT_EQ(match->groups[1], std::nullopt);
    EXPECT_EQ(match->groups[2], "b");
    EXPECT_FALSE(re->firstMatch("xyz"));
}

TEST(RegularExpression, BadPatternsAndLongTexts) {
    EXPECT_FALSE(RegularExpression::make("(unclosed"));
    EXPECT_FALSE(RegularExpression::make("*"));

    // A match a million characters long must not exhaust the stack.
    auto re = RegularExpression::make(R"((http(s?)://.*?)("|'|\s|\n|$))", RegularExpression::CaseInsensitive);
    ASSERT_TRUE(re);
    const std::string address = "http://" + std::string(1000000, 'a');
    auto all = re->matches("see " + address + " end");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].groups[1], address);

    auto lines = RegularExpression::make("^b$", RegularExpression::AnchorsMatchLines);
    EXPECT_EQ(lines->matches("a\nb\nc").size(), 1u);
    EXPECT_EQ(RegularExpression::make("^b$")->matches("a\nb\nc").size(), 0u);
}
