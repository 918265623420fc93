#include "External/libraries/Core/StringCategories.h"

#include "support/Command.h"

#include <gtest/gtest.h>

using S = StringCategories;

TEST(StringCategories, MD5NamesMatchMd5sumAndUUIDsAreUpperCase) {
    for (std::string text : {"", "abc", "Grüße aus Köln", "2013-02-11 09:15:02 +0000"}) {
        auto md5sum = testsupport::runCommand("printf '%s' " + testsupport::shellQuote(text) + " | md5sum");
        ASSERT_EQ(md5sum.status, 0);
        EXPECT_EQ(S::stringAsMD5HexHash(text), md5sum.output.substr(0, 32)) << text;
    }
    std::string id = S::uuid();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id.find_first_of("abcdef"), std::string::npos) << id;
    EXPECT_NE(S::uuid(), id);
}

TEST(StringCategories, StatusAndFileSizeTexts) {
    EXPECT_EQ(S::stringFromOSStatus(0), "noErr");
    EXPECT_EQ(S::stringFromOSStatus(0x666d743f), "fmt?");
    EXPECT_EQ(S::stringFromOSStatus(0x77686174), "what");

    const std::pair<std::uint64_t, const char*> sizes[] = {
        {0, "0 bytes"},
        {1022, "1022 bytes"},
        {1023, "1.0 KB"}, // the units start at 1023, not 1024
        {1024 * 1022, "1022.0 KB"},
        {1024 * 1023, "1.0 MB"},
        {1024ull * 1024 * 3 + 1024 * 400, "3.4 MB"},
        {1024ull * 1024 * 1023, "1.0 GB"},
        {1024ull * 1024 * 1024 * 5000, "5000.0 GB"},
    };
    for (const auto& [bytes, expected] : sizes)
        EXPECT_EQ(S::stringFromFileSize(bytes), expected) << bytes;
}

TEST(StringCategories, FirstCharacterOperationsKeepWholeCharacters) {
    EXPECT_EQ(S::stringByDeletingFirstCharacter("éclair"), "clair");
    EXPECT_EQ(S::stringByDeletingFirstCharacter(""), "");
    EXPECT_EQ(S::capitalizeFirstCharacter("über alles"), "Über alles");
    EXPECT_EQ(S::capitalizeFirstCharacter("ABC"), "ABC");
    EXPECT_EQ(S::capitalizeFirstCharacter(""), "");
    EXPECT_EQ(S::lowercaseFirstCharacter("Ärger"), "ärger");
    EXPECT_EQ(S::lowercaseFirstCharacter("URL"), "uRL");
}

TEST(StringCategories, PathQuestions) {
    struct Case {
        const char* path;
        bool isFile, isHidden;
        const char* name;
        std::optional<std::string> extension;
    };
    const Case cases[] = {
        {"/a/b/a.b.jpg", true, false, "a", "jpg"},
        {"/a/.hidden", true, true, "", "hidden"},
        {"/a/README", true, false, "README", std::nullopt},
        {"notes.", true, false, "notes", ""},
        {"/a/folder/", false, false, "folder", std::nullopt},
        {"", false, false, "", std::nullopt},
        {"/", false, false, "/", std::nullopt},
        {"/a/.config/", false, true, "", "config"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::isFile(c.path), c.isFile) << c.path;
        EXPECT_EQ(S::isHiddenFile(c.path), c.isHidden) << c.path;
        EXPECT_EQ(S::fileName(c.path), c.name) << c.path;
        EXPECT_EQ(S::fileExtension(c.path), c.extension) << c.path;
    }
}

TEST(StringCategories, ValidityAndContainment) {
    EXPECT_TRUE(S::isValidEmail("a@b.c"));
    EXPECT_TRUE(S::isValidEmail(".@"));
    EXPECT_FALSE(S::isValidEmail("a@b"));
    EXPECT_TRUE(S::isValidURL("http://example.com/x"));
    EXPECT_TRUE(S::isValidURL("ftp://host"));
    EXPECT_FALSE(S::isValidURL("file:///tmp/a"));
    EXPECT_FALSE(S::isValidURL("example.com"));
    EXPECT_FALSE(S::isValidURL("not a url"));
    EXPECT_TRUE(S::containsString("vacation photos", "photo"));
    EXPECT_FALSE(S::containsString("vacation", "Vac"));
    EXPECT_FALSE(S::containsString("vacation", ""));
}

TEST(StringCategories, WordsAndLines) {
    EXPECT_EQ(S::firstWord("one two three"), "one");
    EXPECT_EQ(S::firstWord("single"), "single");
    EXPECT_EQ(S::lastWord("one two three"), "three");
    EXPECT_EQ(S::lastWord("single"), "single");
    EXPECT_EQ(S::firstLine("first\nsecond"), "first");
    EXPECT_EQ(S::firstLine("only"), "only");
    EXPECT_EQ(S::stringByRemovingLastWord("one two three"), "one two");
    EXPECT_EQ(S::stringByRemovingLastWord("one  two"), "one ");
    EXPECT_EQ(S::stringByRemovingLastWord("single"), "");
    EXPECT_EQ(S::stringByRemovingWhitespace(" \t text \t\n"), "text \t\n");
}

TEST(StringCategories, HTMLEntitiesAreReplacedInOnePass) {
    EXPECT_EQ(S::stringByReplacingHTMLEntities("a &lt;b&gt; &amp; &quot;c&quot; &#39;d&#39;"),
              "a <b> & \"c\" 'd'");
    // An escaped entity stays the entity's text instead of being unescaped twice.
    EXPECT_EQ(S::stringByReplacingHTMLEntities("&amp;lt;"), "&lt;");
    EXPECT_EQ(S::stringByReplacingHTMLEntities("&amp;amp;"), "&amp;");
    EXPECT_EQ(S::stringByReplacingHTMLEntities("& &am; &"), "& &am; &");
}

TEST(StringCategories, TruncationNeverLengthensAText) {
    const std::pair<std::string, std::string> cases[] = {
        {"12345678", "12345678"},                                       // shorter than 10
        {"123456789", "123456789"},                                     // 9 characters stay 9, not become 10
        {"1234567890", "1234567890"},                                   // exactly 10
        {"12345678901", "1234567..."}, {"ÄÖÜäöüßéèêxyz", "ÄÖÜäöüß..."}, // counted in characters, not bytes
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(S::truncatedStringOfLength(text, 10), expected) << text;
    EXPECT_EQ(S::truncatedStringOfLength("abcdef", 3), "...");
    EXPECT_EQ(S::truncatedStringOfLength("abcdef", 2), "ab");
}

TEST(StringCategories, WebAddressesRunToTheirTerminator) {
    using List = std::vector<std::string>;
    EXPECT_EQ(S::findWebURLs("see http://a.com/x and HTTPS://b.org/y?z=1\nthen 'http://c.net'"),
              (List{"http://a.com/x", "HTTPS://b.org/y?z=1", "http://c.net"}));
    EXPECT_EQ(S::findWebURLs("<a href=\"https://d.io/p\">"), (List{"https://d.io/p"}));
    EXPECT_EQ(S::findWebURLs("end http://e.com"), (List{"http://e.com"}));
    EXPECT_EQ(S::findWebURLs("glued http://f.comhttp://g.com"), (List{"http://f.comhttp://g.com"}));
    EXPECT_EQ(S::findWebURLs("ftp://h.com and http:/broken"), List{});
}

TEST(StringCategories, TrimmingBySets) {
    const auto digits = fnd::CharacterSet::decimalDigits();
    EXPECT_EQ(S::stringByTrimmingLeadingCharactersInSet("0012ab34", digits), "ab34");
    EXPECT_EQ(S::stringByTrimmingTrailingCharactersInSet("0012ab34", digits), "0012ab");
    EXPECT_EQ(S::stringByTrimmingLeadingCharactersInSet("1234", digits), "");
    EXPECT_EQ(S::stringByTrimmingTrailingCharactersInSet("1234", digits), "");
    EXPECT_EQ(S::stringByTrimmingLeadingWhitespaceAndNewlineCharacters("\n\t a b \n"), "a b \n");
    EXPECT_EQ(S::stringByTrimmingTrailingWhitespaceAndNewlineCharacters("\n\t a b \n"), "\n\t a b");
    EXPECT_EQ(S::stringByTrimmingTrailingWhitespaceAndNewlineCharacters("x\u2028\u00a0"), "x");
}

TEST(StringCategories, SafeFileNames) {
    EXPECT_EQ(S::windowsFileSystemSafeString("  What? Now: A/B  "), "what_ now_ a_b");
    EXPECT_EQ(S::windowsFileSystemSafeString("Say \"Hi\"\\Bye!<>*^"), "say 'hi'-bye_____");
    EXPECT_EQ(S::windowsFileSystemSafeString(std::string(300, 'x')), std::string(255, 'x'));
    EXPECT_EQ(S::windowsFileSystemSafeString(std::string(255, 'y')), std::string(255, 'y'));
    std::string umlauts;
    for (int i = 0; i < 300; ++i)
        umlauts += "Ä";
    std::string expected;
    for (int i = 0; i < 255; ++i)
        expected += "ä";
    EXPECT_EQ(S::windowsFileSystemSafeString(umlauts), expected);
}

TEST(StringCategories, NumericTexts) {
    for (const char* yes : {"12", "  -3.5x", "\n.5", "+7", "1e3", "0"})
        EXPECT_TRUE(S::isNumeric(yes)) << yes;
    for (const char* no : {"", "abc", "+", ".", " - 3", "x1"})
        EXPECT_FALSE(S::isNumeric(no)) << no;
}

TEST(StringCategories, CharacterSetReplacementIsOnePass) {
    const auto separators = fnd::CharacterSet::fromString("/:");
    EXPECT_EQ(S::stringByReplaceCharacterSet("a/b:c", separators, "-"), "a-b-c");
    EXPECT_EQ(S::stringByReplaceCharacterSet("abc", separators, "-"), "abc");
    // A replacement made of set characters ends instead of looping forever.
    EXPECT_EQ(S::stringByReplaceCharacterSet("a/b", separators, "//"), "a//b");
    EXPECT_EQ(S::stringByReplaceCharacterSet("x→y", fnd::CharacterSet::fromString("→"), " to "), "x to y");
}
