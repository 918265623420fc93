#include "Platform/Foundation/Base64.h"

#include <gtest/gtest.h>

TEST(Base64, EncodesWithPaddingAndNoLineBreaks) {
    struct Case {
        std::string_view bytes;
        const char* text;
    };
    const Case cases[] = {
        {"", ""},         {"f", "Zg=="},       {"fo", "Zm8="},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, // RFC 4648's vectors
        {std::string_view("\xfb\xff\x00", 3), "+/8A"},
    };
    for (const Case& c : cases) EXPECT_EQ(fnd::base64(c.bytes), c.text) << c.text;
    const std::string longText = fnd::base64(std::string(300, 'x'));
    EXPECT_EQ(longText.size(), 400u);
    EXPECT_EQ(longText.find('\n'), std::string::npos);
}
