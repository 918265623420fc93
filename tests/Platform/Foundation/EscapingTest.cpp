#include "Platform/Foundation/Escaping.h"

#include <gtest/gtest.h>

using namespace fnd::text;

TEST(Escaping, WholeAddressesKeepTheirStructure) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"/Movies/My Trip/clip 1.mp4", "/Movies/My%20Trip/clip%201.mp4"},
        {"http://h:8080/a?q=1&r=2#frag", "http://h:8080/a?q=1&r=2#frag"},
        {"/été/ü", "/%C3%A9t%C3%A9/%C3%BC"},
        {"100%", "100%25"},
        {"a\"b<c>d[e]f\\g^h`i{j|k}l", "a%22b%3Cc%3Ed%5Be%5Df%5Cg%5Eh%60i%7Bj%7Ck%7Dl"},
        {"-_.!~*'();/?:@&=+$,", "-_.!~*'();/?:@&=+$,"},
        {"tab\there\nnewline", "tab%09here%0Anewline"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stringByAddingPercentEscapes(c.text), c.expected) << c.text;
        EXPECT_EQ(stringByReplacingPercentEscapes(c.expected), c.text) << c.expected;
    }
    EXPECT_EQ(stringByAddingPercentEscapes("user+tag@mail.com", Encoding::ASCII), "user+tag@mail.com");
    EXPECT_EQ(stringByAddingPercentEscapes("jörg@mail.com", Encoding::ASCII), std::nullopt);
}

TEST(Escaping, MalformedOrUndecodableEscapesGiveNothing) {
    for (const char* text : {"%", "50%", "%4", "%zz", "%G1", "a%2", "%C3", "%FF%FE"})
        EXPECT_EQ(stringByReplacingPercentEscapes(text), std::nullopt) << text;
    EXPECT_EQ(stringByReplacingPercentEscapes("%c3%a9"), "é");
    EXPECT_EQ(stringByReplacingPercentEscapes("%C3%A9", Encoding::ASCII), std::nullopt);
    EXPECT_EQ(stringByReplacingPercentEscapes("a+b"), "a+b");
}

TEST(Escaping, FormValuesSurviveAnyText) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    const Case cases[] = {
        {"a&b=c", "a%26b%3Dc"},
        {"one two+three", "one+two%2Bthree"},
        {"line1\r\nline2", "line1%0D%0Aline2"},
        {"50% off ~ é", "50%25+off+%7E+%C3%A9"},
        {"safe-._*AZaz09", "safe-._*AZaz09"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formURLEncodedString(c.text), c.encoded) << c.text;
        EXPECT_EQ(formURLDecodedString(c.encoded), c.text) << c.encoded;
    }
    EXPECT_EQ(formURLDecodedString("a%2"), std::nullopt);
}

TEST(Escaping, ComponentsCannotChangeTheAddressStructure) {
    EXPECT_EQ(percentEncodedComponent("a/b?c&d#e%f g~h.i-j_k"), "a%2Fb%3Fc%26d%23e%25f%20g~h.i-j_k");
    EXPECT_EQ(percentEncodedComponent("../x"), "..%2Fx");
    EXPECT_EQ(percentEncodedComponent("ü"), "%C3%BC");
}

TEST(Escaping, MarkupTextCannotOpenTagsOrLeaveAttributes) {
    EXPECT_EQ(markupEscaped("<a href=\"x\">Tom & 'Jerry'</a>"),
              "&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;");
    EXPECT_EQ(markupEscaped("plain \u00e9t\u00e9"), "plain \u00e9t\u00e9");
    EXPECT_EQ(markupEscaped(""), "");
}

TEST(Escaping, PathSegmentsKeepWhatASegmentMayHold) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"ann+tag@example.org", "ann+tag@example.org"},
        {"o'neil!$&*=;:,()~_.-", "o'neil!$&*=;:,()~_.-"},
        {"../a/b", "..%2Fa%2Fb"},
        {"x?y#z%", "x%3Fy%23z%25"},
        {"Ann's iPad", "Ann's%20iPad"},
        {"jörg", "j%C3%B6rg"},
        {"[v6]\\", "%5Bv6%5D%5C"},
    };
    for (const auto& c : cases) EXPECT_EQ(pathSegmentEscaped(c.text), c.expected) << c.text;
}
