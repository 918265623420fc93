#include "Platform/Foundation/SHA256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Published answers: FIPS 180-2 examples and RFC 4231 test cases 1, 2 and 6.
TEST(SHA256, DigestsEqualThePublishedAnswers) {
    const struct {
        std::string text;
        const char* hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(fnd::sha256Hex(c.text), c.hex) << c.text.substr(0, 20);
}

TEST(SHA256, HmacEqualsThePublishedAnswers) {
    const std::vector<std::uint8_t> key20(20, 0x0b);
    EXPECT_EQ(fnd::hexLower(fnd::hmacSHA256(key20, "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(fnd::hexLower(fnd::hmacSHA256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // A key longer than the block is hashed first.
    const std::vector<std::uint8_t> key131(131, 0xaa);
    EXPECT_EQ(fnd::hexLower(fnd::hmacSHA256(key131, "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}
