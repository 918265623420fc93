#pragma once
// The platform's text semantics over UTF-8 std::string: leading-number readings, case mapping,
// comparison, trimming and small UTF-8 helpers. Related headers: PathText.h (path components),
// Format.h (printf-style with "%@"), Escaping.h (percent-escapes), GeometryText.h ("{w, h}"),
// CharacterSet.h, Scanner.h, RegularExpression.h and XMLParser.h.

#include "Platform/Foundation/CharacterSet.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Function names follow the platform's operations (lowercaseString, hasPrefix, ...), so code
// written from the platform's vocabulary finds them where it expects.
namespace fnd::text {

// --- Leading-number readings ---------------------------------------------------------------------
// Each skips leading white space and line breaks, then reads the longest number at the start of
// the text; the rest is ignored and a text without a number reads as 0. The decimal separator is
// always "." whatever the locale.

// Optional sign and decimal digits; saturates at the 32-bit limits.
int intValue(std::string_view text);
// Optional sign and decimal digits; saturates at the 64-bit limits.
std::int64_t integerValue(std::string_view text);
inline std::int64_t longLongValue(std::string_view text) {
    return integerValue(text);
}
// Optional sign, digits with an optional fraction ("12", "1.5", ".5", "3."), then an optional
// exponent ("1e3") that counts only when digits follow it. No "inf", "nan" or hexadecimal forms.
// Overflow reads as ±HUGE_VAL.
double doubleValue(std::string_view text);
float floatValue(std::string_view text);
// The platform's truth reading: after white space, an optional sign and any zeros, the text is
// true when the next character is one of "Y", "y", "T", "t" or a digit 1-9 ("YES", "true",
// "1", "007", "-5"); anything else, the empty text included, is false ("NO", "0", "0.5", "on").
bool boolValue(std::string_view text);

// Length in bytes of the decimal number at the start of `text` (after no skipping), as
// doubleValue reads it; 0 when there is none. Scanners use it to know how far a number goes.
std::size_t decimalNumberLength(std::string_view text);

// --- Case ---------------------------------------------------------------------------------------------
// Full Unicode mappings, independent of the user's language ("STRASSE" lower-cases to "strasse",
// "straße" upper-cases to "STRASSE").

std::string lowercaseString(std::string_view text);
std::string uppercaseString(std::string_view text);
// The first character of every word in title case, the others in lower case; words are
// separated by white space and line breaks ("hello wORLD" → "Hello World").
std::string capitalizedString(std::string_view text);
// Unicode full case folding: two texts that differ only in case fold to the same text.
std::string caseFoldedString(std::string_view text);

// --- Comparison -------------------------------------------------------------------------------------

enum class Ordering : int { Ascending = -1, Same = 0, Descending = 1 };

// Options as the platform numbers them, so stored and archived values (65 = 1 | 64) pass as is.
enum CompareOptions : unsigned {
    CaseInsensitiveSearch = 1,
    // Compare code by code, without treating canonically equivalent forms (a precomposed "é"
    // and "e" with a combining accent) as equal.
    LiteralSearch = 2,
    // Runs of decimal digits compare by their value: "2" < "10", "1.9" < "1.10", "a02" == "a2".
    NumericSearch = 64,
};

// Orders `a` against `b` by Unicode code points after the options' folding; without
// LiteralSearch the texts are first normalised so canonically equivalent forms compare equal.
Ordering compare(std::string_view a, std::string_view b, unsigned options = 0);
inline Ordering caseInsensitiveCompare(std::string_view a, std::string_view b) {
    return compare(a, b, CaseInsensitiveSearch);
}
// The ordering the platform uses for names shown to the user: case-insensitive and numeric.
inline Ordering localizedStandardCompare(std::string_view a, std::string_view b) {
    return compare(a, b, CaseInsensitiveSearch | NumericSearch);
}
// A text prepared once for many comparisons under the same options: sorting n names by keys
// folds and normalises each name once instead of on every one of the n log n comparisons.
// key(a, o).compare(key(b, o)) == compare(a, b, o).
class ComparisonKey {
public:
    ComparisonKey() = default;
    ComparisonKey(std::string_view text, unsigned options);
    Ordering compare(const ComparisonKey& other) const;
    bool operator<(const ComparisonKey& other) const { return compare(other) == Ordering::Ascending; }

private:
    std::u32string form_;
    bool numeric_ = false;
};

// Sorts `items` stably by the text `textOf(item)` under the options (descending when asked),
// making one key per item.
template <class T, class TextOf>
void sortByText(std::vector<T>& items, TextOf textOf, unsigned options, bool descending = false) {
    std::vector<std::pair<ComparisonKey, std::size_t>> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keys.emplace_back(ComparisonKey(textOf(items[i]), options), i);
    std::stable_sort(keys.begin(), keys.end(), [descending](const auto& a, const auto& b) {
        return descending ? b.first < a.first : a.first < b.first;
    });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (auto& [key, index] : keys)
        sorted.push_back(std::move(items[index]));
    items = std::move(sorted);
}

// True when both texts compare Same under `options`.
inline bool isEqual(std::string_view a, std::string_view b, unsigned options = 0) {
    return compare(a, b, options) == Ordering::Same;
}

// Byte-wise without options; CaseInsensitiveSearch folds case first.
bool hasPrefix(std::string_view text, std::string_view prefix, unsigned options = 0);
bool hasSuffix(std::string_view text, std::string_view suffix, unsigned options = 0);
// Whether `part` occurs in `text`; the empty part occurs nowhere, as on the platform.
bool containsString(std::string_view text, std::string_view part, unsigned options = 0);

// --- Trimming ---------------------------------------------------------------------------------------

// The text without the characters of `set` at both ends.
std::string stringByTrimmingCharactersInSet(std::string_view text, const CharacterSet& set);
inline std::string trimWhitespace(std::string_view text) {
    return stringByTrimmingCharactersInSet(text, CharacterSet::whitespace());
}
inline std::string trimWhitespaceAndNewlines(std::string_view text) {
    return stringByTrimmingCharactersInSet(text, CharacterSet::whitespaceAndNewlines());
}

// --- UTF-8 ------------------------------------------------------------------------------------------

bool isValidUTF8(std::string_view text);
// Every byte below 0x80.
bool isASCII(std::string_view text);
// Number of Unicode characters (code points).
std::size_t characterCount(std::string_view text);
// Number of UTF-16 code units: the platform's length of a text.
std::size_t utf16Length(std::string_view text);
// The characters [start, start + count) by code point index, clamped to the text.
std::string substringWithCharacters(std::string_view text, std::size_t start,
                                    std::size_t count = std::string_view::npos);
// Bytes decoded as text: nothing when they are not valid UTF-8 (or, for ASCII, when a byte is
// above 0x7F).
std::optional<std::string> stringFromUTF8Data(std::span<const std::uint8_t> bytes);
std::optional<std::string> stringFromASCIIData(std::span<const std::uint8_t> bytes);

// --- Characters -------------------------------------------------------------------------------------

// The platform's white space (Unicode space separators and tab) and line breaks (U+000A-U+000D,
// U+0085, U+2028, U+2029).
bool isWhitespace(char32_t c);
bool isNewline(char32_t c);
inline bool isWhitespaceOrNewline(char32_t c) {
    return isWhitespace(c) || isNewline(c);
}

// Decodes the code point starting at `pos` and advances `pos` past it. An invalid or truncated
// sequence yields U+FFFD and advances by one byte, so a walk always ends.
char32_t decodeUTF8(std::string_view text, std::size_t& pos);
// Appends the UTF-8 form of `c` to `out`.
void appendUTF8(std::string& out, char32_t c);

} // namespace fnd::text
