#include "Platform/Foundation/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace fnd::text;
using fnd::CharacterSet;

namespace {

const char* name(Ordering o) {
    switch (o) {
    case Ordering::Ascending:
        return "Ascending";
    case Ordering::Same:
        return "Same";
    case Ordering::Descending:
        return "Descending";
    }
    return "?";
}

Ordering reversed(Ordering o) {
    return static_cast<Ordering>(-static_cast<int>(o));
}

} // namespace

TEST(TextCompare, PairsOrderAsThePlatformOrdersThem) {
    struct Case {
        const char* a;
        const char* b;
        unsigned options;
        Ordering expected;
    };
    const unsigned ci = CaseInsensitiveSearch, num = NumericSearch, both = 65;
    const Case cases[] = {
        {"a", "A", ci, Ordering::Same},
        {"a", "A", 0, Ordering::Descending},
        {"apple", "Banana", ci, Ordering::Ascending},
        {"apple", "Banana", 0, Ordering::Descending},
        {"abc", "abcd", 0, Ordering::Ascending},
        {"", "", 0, Ordering::Same},
        {"", "a", both, Ordering::Ascending},
        {"2", "10", both, Ordering::Ascending},
        {"2", "10", ci, Ordering::Descending},
        {"1.9", "1.10", num, Ordering::Ascending},
        {"1.10", "1.9", num, Ordering::Descending},
        {"6.1", "6.0", num, Ordering::Descending},
        {"6.0", "6.0", num, Ordering::Same},
        {"Album 2", "album 10", both, Ordering::Ascending},
        {"Album 2", "album 10", num, Ordering::Ascending}, // "A" < "a" decides first
        {"IMG_0009.JPG", "img_0010.jpg", both, Ordering::Ascending},
        {"file02", "file2", both, Ordering::Same},
        {"file2b", "file02a", both, Ordering::Descending},
        {"x99999999999999999999999", "x100000000000000000000000", num, Ordering::Ascending},
        {"track 1", "track 1a", both, Ordering::Ascending},
        {"10", "9a", both, Ordering::Descending},
        {"ÄRGER", "ärger", ci, Ordering::Same},
        {"Straße", "STRASSE", ci, Ordering::Same},
        {"Élan", "élan", 0, Ordering::Ascending},
        {"caf\u00E9", "cafe\u0301", 0, Ordering::Same},                   // composed vs combining accent
        {"caf\u00E9", "cafe\u0301", LiteralSearch, Ordering::Descending}, // literal sees the code points
        {"zebra", "Zürich", ci, Ordering::Ascending},
        {"Ünter 3", "ünter 20", both, Ordering::Ascending},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(name(compare(c.a, c.b, c.options)), name(c.expected))
            << '"' << c.a << "\" vs \"" << c.b << "\" options " << c.options;
        EXPECT_STREQ(name(compare(c.b, c.a, c.options)), name(reversed(c.expected)))
            << '"' << c.b << "\" vs \"" << c.a << "\" options " << c.options;
    }
}

TEST(TextCompare, NumericCaseInsensitiveSortOfNames) {
    std::vector<std::string> names = {"Photo 10", "photo 2", "Photo 1", "album",
                                      "Photo 21", "PHOTO 3", "Zoo"};
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return localizedStandardCompare(a, b) == Ordering::Ascending;
    });
    EXPECT_EQ(names, (std::vector<std::string>{"album", "Photo 1", "photo 2", "PHOTO 3", "Photo 10",
                                               "Photo 21", "Zoo"}));
    EXPECT_TRUE(isEqual("MOV", "mov", CaseInsensitiveSearch));
    EXPECT_FALSE(isEqual("MOV", "mov"));
}

TEST(TextCompare, SortingByKeysKeepsTheComparisonsOrderAndTies) {
    // Mixed case, digit runs, leading zeros (ties that must keep their order) and accents.
    const std::vector<std::string> names = {"Photo 10", "file2",     "photo 2",    "Photo 1",  "file02",
                                            "album",    "Ünter 3",   "PHOTO 3",    "ünter 20", "Zoo",
                                            "FILE2",    "caf\u00E9", "cafe\u0301", ""};
    for (const unsigned options :
         {0u, unsigned(CaseInsensitiveSearch), unsigned(CaseInsensitiveSearch | NumericSearch)}) {
        for (const bool descending : {false, true}) {
            std::vector<std::string> expected = names;
            std::stable_sort(
                expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
                    return compare(descending ? b : a, descending ? a : b, options) == Ordering::Ascending;
                });
            std::vector<std::string> sorted = names;
            sortByText(
                sorted, [](const std::string& s) -> const std::string& { return s; }, options, descending);
            EXPECT_EQ(sorted, expected) << "options " << options << (descending ? " descending" : "");
        }
    }
}

TEST(TextCompare, PlainASCIIComparesAsItsKeysDo) {
    // ASCII texts are compared as they stand, without keys: every pair must order as their keys.
    const std::vector<std::string> texts = {"",        "a",     "A",      "a1",     "a01",   "a001b",  "a10",
                                            "a9z",     "A9Z",   "a 2",    "a-2",    "a_2",   "img_0099", "IMG_100",
                                            "p00000",  "p0000", "p99999", "p100000", "Zoo",  "zoo.",   "~x",
                                            "0",       "00",    "007",    "7",      "12a3",  "12A03"};
    for (const unsigned options : {0u, unsigned(CaseInsensitiveSearch), unsigned(NumericSearch),
                                   unsigned(CaseInsensitiveSearch | NumericSearch)})
        for (const auto& a : texts)
            for (const auto& b : texts)
                EXPECT_EQ(compare(a, b, options), ComparisonKey(a, options).compare(ComparisonKey(b, options)))
                    << '"' << a << "\" and \"" << b << "\" under options " << options;
}

TEST(TextCompare, PrefixSuffixAndContainment) {
    EXPECT_TRUE(hasPrefix("iPhone3,1", "iPhone3,"));
    EXPECT_FALSE(hasPrefix("iphone3,1", "iPhone3,"));
    EXPECT_TRUE(hasPrefix("iphone3,1", "iPhone3,", CaseInsensitiveSearch));
    EXPECT_TRUE(hasSuffix("clip.MKV", ".mkv", CaseInsensitiveSearch));
    EXPECT_FALSE(hasSuffix("clip.MKV", ".mkv"));
    EXPECT_TRUE(hasSuffix("ÉTÉ", "été", CaseInsensitiveSearch));
    EXPECT_TRUE(containsString("My iPad", "iPad"));
    EXPECT_TRUE(containsString("MY IPAD", "ipad", CaseInsensitiveSearch));
    EXPECT_FALSE(containsString("MY IPAD", "ipad"));
    EXPECT_FALSE(containsString("anything", ""));
}

TEST(TextCase, MappingsCoverNonASCIIText) {
    struct Case {
        const char* text;
        const char* lower;
        const char* upper;
        const char* capitalized;
    };
    const Case cases[] = {
        {"Hello wORLD", "hello world", "HELLO WORLD", "Hello World"},
        {"straße", "straße", "STRASSE", "Straße"},
        {"ÉCOLE élève", "école élève", "ÉCOLE ÉLÈVE", "École Élève"},
        {"status", "status", "STATUS", "Status"},
        {"MESSAGE", "message", "MESSAGE", "Message"},
        {"two\nlines\tand tabs", "two\nlines\tand tabs", "TWO\nLINES\tAND TABS", "Two\nLines\tAnd Tabs"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lowercaseString(c.text), c.lower) << c.text;
        EXPECT_EQ(uppercaseString(c.text), c.upper) << c.text;
        EXPECT_EQ(capitalizedString(c.text), c.capitalized) << c.text;
    }
    EXPECT_EQ(caseFoldedString("Straße"), caseFoldedString("STRASSE"));
}

TEST(TextTrim, SetsAreTrimmedFromBothEndsOnly) {
    struct Case {
        const char* text;
        CharacterSet set;
        const char* expected;
    };
    const Case cases[] = {
        {"  a b  ", CharacterSet::whitespace(), "a b"},
        {"\t a\n", CharacterSet::whitespace(), "a\n"},
        {"\t a\n", CharacterSet::whitespaceAndNewlines(), "a"},
        {"\r\n\u2028x\u00A0", CharacterSet::whitespaceAndNewlines(), "x"},
        {"   ", CharacterSet::whitespace(), ""},
        {"", CharacterSet::whitespace(), ""},
        {"--é--", CharacterSet::fromString("-"), "é"},
        {"ééaéé", CharacterSet::fromString("é"), "a"},
        {"007abc123", CharacterSet::decimalDigits(), "abc"},
        {"..name..", CharacterSet::alphanumerics().inverted(), "name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringByTrimmingCharactersInSet(c.text, c.set), c.expected) << c.text;
    EXPECT_EQ(trimWhitespace(" x\n "), "x\n");
    EXPECT_EQ(trimWhitespaceAndNewlines(" x\n "), "x");
}

TEST(TextUTF8, CountsSubstringsAndValidation) {
    const std::string text = "a\u00E9\u20AC\U0001F600z"; // 1-, 2-, 3- and 4-byte characters
    EXPECT_EQ(characterCount(text), 5u);
    EXPECT_EQ(utf16Length(text), 6u);
    EXPECT_EQ(substringWithCharacters(text, 1, 3), "\u00E9\u20AC\U0001F600");
    EXPECT_EQ(substringWithCharacters(text, 4), "z");
    EXPECT_EQ(substringWithCharacters(text, 9, 2), "");
    EXPECT_EQ(substringWithCharacters(text, 3, 100), "\U0001F600z");

    EXPECT_TRUE(isValidUTF8(text));
    EXPECT_TRUE(isValidUTF8("\xEF\xBF\xBD")); // a written replacement character
    EXPECT_FALSE(isValidUTF8("abc\xFF"));
    EXPECT_FALSE(isValidUTF8("\xC3"));
    EXPECT_FALSE(isValidUTF8("\xED\xA0\x80"));

    const std::vector<std::uint8_t> utf8 = {'h', 0xC3, 0xA9};
    const std::vector<std::uint8_t> latin1 = {'h', 0xE9};
    EXPECT_EQ(stringFromUTF8Data(utf8), "h\u00E9");
    EXPECT_EQ(stringFromUTF8Data(latin1), std::nullopt);
    EXPECT_EQ(stringFromASCIIData(utf8), std::nullopt);
    EXPECT_EQ(stringFromASCIIData(std::vector<std::uint8_t>{'o', 'k'}), "ok");
}
