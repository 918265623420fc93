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
    for (const Case& c : cases) {
        EXPECT_EQ(fnd::base64(c.bytes), c.text) << c.text;
        EXPECT_EQ(fnd::fromBase64(c.text), std::string(c.bytes)) << c.text;
    }
    const std::string longText = fnd::base64(std::string(300, 'x'));
    EXPECT_EQ(longText.size(), 400u);
    EXPECT_EQ(longText.find('\n'), std::string::npos);
}

TEST(Base64, DecodesOnlyWhatAnEncoderMakes) {
    EXPECT_EQ(fnd::fromBase64("Zm9vYg"), "foob") << "padding may be left out";
    for (const char* bad : {"Zm9v!", "Z", "Zm9vY", "Zm 9v", "Zm9v\n"}) EXPECT_FALSE(fnd::fromBase64(bad)) << bad;
}
