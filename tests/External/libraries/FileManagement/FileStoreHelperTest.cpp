#include "External/libraries/FileManagement/FileStoreHelper.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/FileManager.h"

#include "support/Command.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using testsupport::runCommand;
using testsupport::shellQuote;

// The raw value getfattr reads, as plain hexadecimal ("616263"); "" when the attribute is absent.
std::string hexAttribute(const std::string& path, const std::string& name) {
    auto result = runCommand("getfattr --only-values -n " + shellQuote("user." + name) + " " +
                             shellQuote(path) + " 2>/dev/null | od -An -tx1 -v");
    std::string hex;
    for (char c : result.output)
        if (c != ' ' && c != '\n') hex += c;
    return hex;
}

class FileStoreHelperTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fnd::FileManager::writeData(file_, std::string_view("x"), false)); }

    testsupport::TempDir dir_;
    std::string file_ = dir_.file("item.jpg");
};

TEST_F(FileStoreHelperTest, ValuesAreStoredInTheFixedByteFormatOtherToolsRead) {
    struct Case {
        fnd::Value value;
        std::string valueBytes; // hexadecimal, as stored under the key
        std::string kindByte;
    };
    const Case cases[] = {
        {fnd::Value("abc"), "616263", "01"},        // UTF-8 bytes, no terminator
        {fnd::Value("žluť"), "c5be6c75c5a5", "01"}, // multi-byte text
        {fnd::Value(3), "0000000000000840", "02"},  // 3.0, little-endian double
        {fnd::Value(-0.5), "000000000000e0bf", "02"},
        {fnd::Value(true), "000000000000f03f", "02"}, // numbers of any kind become doubles
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.valueBytes);
        FileStoreHelper::setExtendedAttribute(c.value, "K", file_);
        EXPECT_EQ(hexAttribute(file_, "K"), c.valueBytes);
        EXPECT_EQ(hexAttribute(file_, "K_CLASS"), c.kindByte);

        auto back = FileStoreHelper::getExtendedAttributeForKey("K", file_);
        ASSERT_TRUE(back.has_value());
        if (c.value.isString())
            EXPECT_EQ(*back, c.value);
        else
            EXPECT_EQ(*back, fnd::Value(c.value.doubleValue())); // a real number, 3 reads as 3.0
    }
}

TEST_F(FileStoreHelperTest, ReadingNeedsTheKindAttribute) {
    // Written by another tool without the kind: absent, though the key's own attribute exists.
    ASSERT_EQ(runCommand("setfattr -n user.K -v abc " + shellQuote(file_)).status, 0);
    EXPECT_FALSE(FileStoreHelper::getExtendedAttributeForKey("K", file_).has_value());
    EXPECT_FALSE(FileStoreHelper::getExtendedAttributeForKey("missing", file_).has_value());
    EXPECT_FALSE(FileStoreHelper::getExtendedAttributeForKey("K", dir_.file("no-such-file")).has_value());

    // A kind but no value reads as absent too, rather than a made-up number.
    ASSERT_EQ(runCommand("setfattr -n user.N_CLASS -v 0x02 " + shellQuote(file_)).status, 0);
    EXPECT_FALSE(FileStoreHelper::getExtendedAttributeForKey("N", file_).has_value());
}

TEST_F(FileStoreHelperTest, RemovingTakesBothAttributesAndTheNullValueRemovesToo) {
    FileStoreHelper::setExtendedAttribute(fnd::Value("abc"), "K", file_);
    FileStoreHelper::removeExtendedAttributeForKey("K", file_);
    EXPECT_EQ(hexAttribute(file_, "K"), "");
    EXPECT_EQ(hexAttribute(file_, "K_CLASS"), "");

    FileStoreHelper::setExtendedAttribute(fnd::Value(7), "K", file_);
    FileStoreHelper::setExtendedAttribute(fnd::Value(), "K", file_);
    EXPECT_FALSE(FileStoreHelper::getExtendedAttributeForKey("K", file_).has_value());
    EXPECT_EQ(hexAttribute(file_, "K_CLASS"), "");

    // Removing what is not there is no error.
    FileStoreHelper::removeExtendedAttributeForKey("never-set", file_);
}

TEST_F(FileStoreHelperTest, ProgrammingErrorsAreAssertedWithTheirMessages) {
    auto message = [](const std::function<void()>& call) -> std::string {
        try {
            call();
        } catch (const fnd::AssertionFailure& failure) {
            return failure.what();
        }
        return "";
    };
    EXPECT_EQ(message([&] {
                  FileStoreHelper::setExtendedAttribute(fnd::Value(fnd::Data{1, 2}), "K", file_);
              }),
              "Need to Implement for passed value class type Data");
    EXPECT_EQ(message([&] {
                  FileStoreHelper::setExtendedAttribute(fnd::Value("abc"), "K", dir_.file("no-such-file"));
              }),
              "Error setting Extended Attribute abc for key K");
    ASSERT_EQ(runCommand("setfattr -n user.K -v abc " + shellQuote(file_)).status, 0);
    ASSERT_EQ(runCommand("setfattr -n user.K_CLASS -v 0x07 " + shellQuote(file_)).status, 0);
    EXPECT_EQ(message([&] { FileStoreHelper::getExtendedAttributeForKey("K", file_); }),
              "Need to Implement for Unknown Attribute Type");
}

} // namespace
