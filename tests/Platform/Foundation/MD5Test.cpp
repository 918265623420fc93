#include "Platform/Foundation/MD5.h"
#include "Platform/Foundation/UUID.h"

#include "Platform/Foundation/FileManager.h"
#include "support/Command.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

TEST(MD5, NamesEqualMd5sumOfTheSameBytes) {
    testsupport::TempDir dir;
    const std::string cases[] = {
        "",                          // the digest of zero bytes
        "2013-02-11 09:15:02 +0000", // an account identifier's source text
        "/Library/Media/ABC.photos.x.jpg.CACHE",
        "Grüße, 東京 🎞",          // hashed over its full UTF-8 encoding
        std::string("zero\0inside", 11), // every byte counts, a zero too
        std::string(100'000, 'q'),
    };
    int index = 0;
    for (const auto& text : cases) {
        const std::string path = dir.file("case" + std::to_string(index++));
        ASSERT_TRUE(fnd::FileManager::writeData(path, text, false));
        auto md5sum = testsupport::runCommand("md5sum " + testsupport::shellQuote(path));
        ASSERT_EQ(md5sum.status, 0);
        EXPECT_EQ(fnd::md5Hex(text), md5sum.output.substr(0, 32)) << "case " << index - 1;
    }
    EXPECT_EQ(fnd::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(UUID, RandomUpperCaseVersionFourText) {
    // 8-4-4-4-12 upper-case digits; version 4 and the standard variant.
    auto wellFormed = [](const std::string& uuid) {
        if (uuid.size() != 36) return false;
        for (size_t i = 0; i < uuid.size(); ++i) {
            bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            char c = uuid[i];
            if (dash != (c == '-')) return false;
            if (!dash && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
        }
        return uuid[14] == '4' && std::string("89AB").find(uuid[19]) != std::string::npos;
    };
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string uuid = fnd::makeUUIDString();
        EXPECT_TRUE(wellFormed(uuid)) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 200u);
}
