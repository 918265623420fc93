#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/FileManager.h"

#include "support/Command.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using fnd::Data;
using fnd::ExtendedAttributes;
using fnd::FileError;
using testsupport::runCommand;
using testsupport::shellQuote;

namespace {

Data bytesOf(const std::string& text) {
    return Data(text.begin(), text.end());
}

std::string getfattrDump(const std::string& path) {
    auto result = runCommand("getfattr --absolute-names -d -m - -e hex " + shellQuote(path));
    return result.status == 0 ? result.output : "<getfattr failed>";
}

class ExtendedAttributesOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir.file("item");
        ASSERT_TRUE(fnd::FileManager::writeData(file, "content", false));
    }
    testsupport::TempDir dir;
    std::string file;
};

} // namespace

TEST_F(ExtendedAttributesOnDisk, RoundTripUnderTheUserNamespace) {
    const Data empty;
    const Data binary{0, 1, 0xff, 0};
    ASSERT_TRUE(ExtendedAttributes::set(file, "com.apple.MobileBackup", Data{1}));
    ASSERT_TRUE(ExtendedAttributes::set(file, "empty", empty));
    ASSERT_TRUE(ExtendedAttributes::set(file, "binary", binary));
    ASSERT_TRUE(ExtendedAttributes::set(file, "binary", Data{9})); // replaces

    EXPECT_EQ(ExtendedAttributes::get(file, "com.apple.MobileBackup"), Data{1});
    EXPECT_EQ(ExtendedAttributes::get(file, "empty"), empty);
    EXPECT_EQ(ExtendedAttributes::get(file, "binary"), Data{9});
    auto names = ExtendedAttributes::listNames(file);
    ASSERT_TRUE(names);
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (std::vector<std::string>{"binary", "com.apple.MobileBackup", "empty"}));

    // Outside tools see the platform names under "user.".
    const std::string dump = getfattrDump(file);
    EXPECT_NE(dump.find("user.com.apple.MobileBackup=0x01"), std::string::npos) << dump;
    EXPECT_NE(dump.find("user.binary=0x09"), std::string::npos) << dump;

    ASSERT_TRUE(ExtendedAttributes::remove(file, "binary"));
    FileError error;
    EXPECT_FALSE(ExtendedAttributes::get(file, "binary", ExtendedAttributes::None, &error));
    EXPECT_EQ(error.code, ENODATA);
    EXPECT_FALSE(ExtendedAttributes::remove(file, "binary", ExtendedAttributes::None, &error));
    EXPECT_EQ(error.code, ENODATA);
}

TEST_F(ExtendedAttributesOnDisk, ALongListOfNamesIsReadWhole) {
    // More name bytes than one short read takes: the list is measured and read again.
    std::vector<std::string> expected;
    for (int n = 0; n < 40; ++n) {
        expected.push_back("a.rather.long.attribute.name.number." + std::to_string(100 + n));
        ASSERT_TRUE(ExtendedAttributes::set(file, expected.back(), Data{std::uint8_t(n)}));
    }
    auto names = ExtendedAttributes::listNames(file);
    ASSERT_TRUE(names);
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, expected);
}

TEST_F(ExtendedAttributesOnDisk, TypedValuesInTheStoredFormatAreReadBackByGetfattr) {
    // Text: the UTF-8 bytes without terminator, then kind byte 1; number: the 8-byte
    // little-endian double, then kind byte 2.
    ASSERT_TRUE(ExtendedAttributes::set(file, "title", bytesOf("abc")));
    ASSERT_TRUE(ExtendedAttributes::set(file, "title_CLASS", Data{1}));
    double three = 3.0;
    Data number(8);
    std::memcpy(number.data(), &three, 8);
    ASSERT_TRUE(ExtendedAttributes::set(file, "index", number));
    ASSERT_TRUE(ExtendedAttributes::set(file, "index_CLASS", Data{2}));

    const std::string dump = getfattrDump(file);
    EXPECT_NE(dump.find("user.title=0x616263\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("user.title_CLASS=0x01\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("user.index=0x0000000000000840\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("user.index_CLASS=0x02\n"), std::string::npos) << dump;

    // And what the attr tools write, we read.
    ASSERT_EQ(runCommand("setfattr -n user.fromTool -v 0x00ff10 " + shellQuote(file)).status, 0);
    EXPECT_EQ(ExtendedAttributes::get(file, "fromTool"), (Data{0x00, 0xff, 0x10}));
}

TEST_F(ExtendedAttributesOnDisk, LinksAreFollowedUnlessAskedNotTo) {
    const std::string link = dir.file("link");
    ASSERT_TRUE(fnd::FileManager::createSymbolicLink(link, file));

    ASSERT_TRUE(ExtendedAttributes::set(link, "through", Data{7}));
    EXPECT_EQ(ExtendedAttributes::get(file, "through"), Data{7}); // landed on the target
    EXPECT_EQ(ExtendedAttributes::get(link, "through"), Data{7});

    FileError error;
    EXPECT_FALSE(ExtendedAttributes::get(link, "through", ExtendedAttributes::NoFollow, &error));
    EXPECT_FALSE(ExtendedAttributes::set(link, "onLink", Data{1}, ExtendedAttributes::NoFollow, &error));
    EXPECT_EQ(error.code, EPERM); // Linux keeps user attributes off links
    auto onLink = ExtendedAttributes::listNames(link, ExtendedAttributes::NoFollow);
    ASSERT_TRUE(onLink);
    EXPECT_TRUE(onLink->empty());
}

TEST_F(ExtendedAttributesOnDisk, BadNamesAndMissingFilesFail) {
    FileError error;
    EXPECT_FALSE(ExtendedAttributes::set(file, "", Data{1}, ExtendedAttributes::None, &error));
    EXPECT_EQ(error.code, EINVAL);
    EXPECT_FALSE(ExtendedAttributes::get(file, std::string("a\0b", 3), ExtendedAttributes::None, &error));
    EXPECT_EQ(error.code, EINVAL);
    EXPECT_FALSE(ExtendedAttributes::get(dir.file("missing"), "k", ExtendedAttributes::None, &error));
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_FALSE(ExtendedAttributes::listNames(dir.file("missing")));
}
