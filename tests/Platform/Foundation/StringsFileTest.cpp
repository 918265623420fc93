#include "Platform/Foundation/StringsFile.h"

#include <gtest/gtest.h>

namespace {

using fnd::parseStringsFile;

TEST(StringsFileTest, ReadsEntriesWithCommentsEscapesAndUnquotedKeys) {
    const char* text = R"(/* Title of the
   settings screen */
"Settings" = "Settings";
// a line comment
"Quote" = "Say \"hi\"";
"Lines"="one\ntwo\tthree\\";
"Accent" = "caf\U00e9";
"Pair" = "\UD83D\UDE00";
"Octal" = "\101";
Unquoted_key.1 = "bare";
"Alone";
"Empty" = "";
)";
    auto table = parseStringsFile(text);
    ASSERT_TRUE(table);
    struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"Settings", "Settings"},   {"Quote", "Say \"hi\""},      {"Lines", "one\ntwo\tthree\\"},
        {"Accent", "caf\xC3\xA9"},  {"Pair", "\xF0\x9F\x98\x80"}, {"Octal", "A"},
        {"Unquoted_key.1", "bare"}, {"Alone", "Alone"},           {"Empty", ""},
    };
    for (const auto& c : cases) {
        auto found = table->find(c.key);
        ASSERT_NE(found, table->end()) << c.key;
        EXPECT_EQ(found->second, c.value) << c.key;
    }
    EXPECT_EQ(table->size(), std::size(cases));
}

TEST(StringsFileTest, ReadsUtf16WithByteOrderMarkAndUtf8WithSignature) {
    auto utf16 = [](bool bigEndian) {
        std::u16string text = u"\"K\" = \"\u00e9t\u00e9\";";
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t unit : text) {
            char hi = char(unit >> 8), lo = char(unit & 0xFF);
            bytes += bigEndian ? hi : lo;
            bytes += bigEndian ? lo : hi;
        }
        return bytes;
    };
    for (bool bigEndian : {false, true}) {
        auto table = parseStringsFile(utf16(bigEndian));
        ASSERT_TRUE(table) << bigEndian;
        EXPECT_EQ(table->at("K"), "\xC3\xA9t\xC3\xA9");
    }
    auto signed8 = parseStringsFile("\xEF\xBB\xBF\"K\" = \"v\";");
    ASSERT_TRUE(signed8);
    EXPECT_EQ(signed8->at("K"), "v");
}

TEST(StringsFileTest, MalformedTablesAreRefusedWhole) {
    for (const char* text : {
             "\"a\" = \"b\"",                  // no semicolon
             "\"a\" = \"b;",                   // unterminated text
             "/* never closed \"a\" = \"b\";", // unterminated comment
             "\"a\" = ;",                      // no value
             "\"a\" \"b\";",                   // no equals sign
             "= \"b\";",                       // no key
             "\"a\" = \"b\"; \"c\" = \"\\",    // escape at the end
         })
        EXPECT_FALSE(parseStringsFile(text)) << text;
    auto empty = parseStringsFile("  /* nothing */ // here\n");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(StringsFileTest, ALaterEntryReplacesAnEarlierOne) {
    auto table = parseStringsFile("\"k\" = \"first\"; \"k\" = \"second\";");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at("k"), "second");
}

} // namespace
