#include "Platform/Foundation/Text.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace fnd::text {

namespace {

bool textIsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Byte offset of the first character that is neither white space nor a line break.
std::size_t skipWhitespaceAndNewlines(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        if (!isWhitespaceOrNewline(decodeUTF8(text, next))) break;
        pos = next;
    }
    return pos;
}

template <typename Int> Int readInteger(std::string_view text) {
    std::size_t pos = skipWhitespaceAndNewlines(text);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    // Accumulate towards the sign so the most negative value is reachable, and stick at the
    // limit once it is passed, as the platform's readings do.
    Int value = 0;
    constexpr Int kMax = std::numeric_limits<Int>::max();
    constexpr Int kMin = std::numeric_limits<Int>::min();
    for (; pos < text.size() && textIsDigit(text[pos]); ++pos) {
        Int digit = text[pos] - '0';
        if (negative) {
            if (value < (kMin + digit) / 10) return kMin;
            value = value * 10 - digit;
        } else {
            if (value > (kMax - digit) / 10) return kMax;
            value = value * 10 + digit;
        }
    }
    return value;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

icu::UnicodeString textToUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUTF8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::u32string toCodePoints(const icu::UnicodeString& text) {
    std::u32string out;
    out.reserve(static_cast<std::size_t>(text.length()));
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
        out += static_cast<char32_t>(text.char32At(i));
    return out;
}

// The code points `compare` walks: case-folded and normalised as the options ask.
std::u32string comparisonForm(std::string_view text, unsigned options) {
    if (isASCII(text)) {
        // ASCII needs no normalisation and folds byte by byte; sorting long lists of file
        // names stays cheap.
        std::u32string out(text.size(), U'\0');
        bool fold = options & CaseInsensitiveSearch;
        std::transform(text.begin(), text.end(), out.begin(),
                       [fold](char c) { return static_cast<char32_t>(fold ? asciiLower(c) : c); });
        return out;
    }
    icu::UnicodeString unicode = textToUnicode(text);
    if (options & CaseInsensitiveSearch) unicode.foldCase(U_FOLD_CASE_DEFAULT);
    if (!(options & LiteralSearch)) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
        if (U_SUCCESS(status)) {
            icu::UnicodeString normalised = nfc->normalize(unicode, status);
            if (U_SUCCESS(status)) unicode = normalised;
        }
    }
    return toCodePoints(unicode);
}

bool isASCIIDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

Ordering orderOf(bool less) {
    return less ? Ordering::Ascending : Ordering::Descending;
}

locale_t textCLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

bool isASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int intValue(std::string_view text) {
    return readInteger<int>(text);
}

std::int64_t integerValue(std::string_view text) {
    return readInteger<std::int64_t>(text);
}

std::size_t decimalNumberLength(std::string_view text) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::size_t digits = 0;
    while (pos < text.size() && textIsDigit(text[pos]))
        ++pos, ++digits;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && textIsDigit(text[pos]))
            ++pos, ++digits;
    }
    if (digits == 0) return 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t exp = pos + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
        if (exp < text.size() && textIsDigit(text[exp])) {
            while (exp < text.size() && textIsDigit(text[exp]))
                ++exp;
            pos = exp;
        }
    }
    return pos;
}

double doubleValue(std::string_view text) {
    text.remove_prefix(skipWhitespaceAndNewlines(text));
    std::size_t length = decimalNumberLength(text);
    if (length == 0) return 0;
    // The number is already validated, so strtod in the C locale only converts it (rounding
    // correctly and giving ±HUGE_VAL on overflow).
    std::string number(text.substr(0, length));
    return strtod_l(number.c_str(), nullptr, textCLocale());
}

float floatValue(std::string_view text) {
    return static_cast<float>(doubleValue(text));
}

bool boolValue(std::string_view text) {
    std::size_t pos = skipWhitespaceAndNewlines(text);
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    while (pos < text.size() && text[pos] == '0')
        ++pos;
    if (pos == text.size()) return false;
    char c = text[pos];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string lowercaseString(std::string_view text) {
    if (isASCII(text)) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(), asciiLower);
        return out;
    }
    return toUTF8(textToUnicode(text).toLower(icu::Locale::getRoot()));
}

std::string uppercaseString(std::string_view text) {
    if (isASCII(text)) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(), asciiUpper);
        return out;
    }
    return toUTF8(textToUnicode(text).toUpper(icu::Locale::getRoot()));
}

std::string capitalizedString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool wordStart = true;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = decodeUTF8(text, pos);
        bool separator = isWhitespaceOrNewline(c);
        UChar32 mapped = wordStart ? u_totitle(static_cast<UChar32>(c)) : u_tolower(static_cast<UChar32>(c));
        appendUTF8(out, static_cast<char32_t>(mapped));
        wordStart = separator;
    }
    return out;
}

std::string caseFoldedString(std::string_view text) {
    if (isASCII(text)) return lowercaseString(text);
    return toUTF8(textToUnicode(text).foldCase(U_FOLD_CASE_DEFAULT));
}

ComparisonKey::ComparisonKey(std::string_view text, unsigned options)
    : form_(comparisonForm(text, options)), numeric_(options & NumericSearch) {}

namespace {

// ASCII text read as the code points comparisonForm would make of it, without making them.
struct FoldedASCII {
    std::string_view text;
    bool fold;
    std::size_t size() const { return text.size(); }
    char32_t operator[](std::size_t i) const { return static_cast<char32_t>(fold ? asciiLower(text[i]) : text[i]); }
};

// Walks two comparison forms (sequences of code points) as `compare` orders them.
template <class X, class Y> Ordering compareForms(const X& x, const Y& y, bool numeric) {
    std::size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        if (numeric && isASCIIDigit(x[i]) && isASCIIDigit(y[j])) {
            // Compare the two digit runs by value: without leading zeros, the longer run is
            // the larger number, and runs of equal length compare digit by digit.
            while (i < x.size() && x[i] == U'0')
                ++i;
            while (j < y.size() && y[j] == U'0')
                ++j;
            std::size_t xStart = i, yStart = j;
            while (i < x.size() && isASCIIDigit(x[i]))
                ++i;
            while (j < y.size() && isASCIIDigit(y[j]))
                ++j;
            std::size_t xLength = i - xStart, yLength = j - yStart;
            if (xLength != yLength) return orderOf(xLength < yLength);
            for (std::size_t k = 0; k < xLength; ++k)
                if (x[xStart + k] != y[yStart + k]) return orderOf(x[xStart + k] < y[yStart + k]);
            continue;
        }
        if (x[i] != y[j]) return orderOf(x[i] < y[j]);
        ++i, ++j;
    }
    if (i == x.size() && j == y.size()) return Ordering::Same;
    return orderOf(i == x.size());
}

} // namespace

Ordering ComparisonKey::compare(const ComparisonKey& other) const {
    return compareForms(form_, other.form_, numeric_);
}

Ordering compare(std::string_view a, std::string_view b, unsigned options) {
    // ASCII needs no normalisation: the texts are walked as they are, folding on the way.
    if (isASCII(a) && isASCII(b)) {
        const bool fold = options & CaseInsensitiveSearch;
        return compareForms(FoldedASCII{a, fold}, FoldedASCII{b, fold}, options & NumericSearch);
    }
    return ComparisonKey(a, options).compare(ComparisonKey(b, options));
}

bool hasPrefix(std::string_view text, std::string_view prefix, unsigned options) {
    if (options & CaseInsensitiveSearch) return caseFoldedString(text).starts_with(caseFoldedString(prefix));
    return text.starts_with(prefix);
}

bool hasSuffix(std::string_view text, std::string_view suffix, unsigned options) {
    if (options & CaseInsensitiveSearch) return caseFoldedString(text).ends_with(caseFoldedString(suffix));
    return text.ends_with(suffix);
}

bool containsString(std::string_view text, std::string_view part, unsigned options) {
    if (part.empty()) return false;
    if (options & CaseInsensitiveSearch)
        return caseFoldedString(text).find(caseFoldedString(part)) != std::string::npos;
    return text.find(part) != std::string_view::npos;
}

std::string stringByTrimmingCharactersInSet(std::string_view text, const CharacterSet& set) {
    // One forward walk: the kept range runs from the first character outside the set to the
    // end of the last one.
    std::size_t begin = text.size(), end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t start = pos;
        if (!set.contains(decodeUTF8(text, pos))) {
            begin = std::min(begin, start);
            end = pos;
        }
    }
    return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

bool isValidUTF8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t start = pos;
        // A replacement character is only valid when it was written as such.
        if (decodeUTF8(text, pos) == 0xFFFD && text.substr(start, pos - start) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count)
        decodeUTF8(text, pos);
    return count;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size();)
        count += decodeUTF8(text, pos) >= 0x10000 ? 2 : 1;
    return count;
}

std::string substringWithCharacters(std::string_view text, std::size_t start, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t index = 0; index < start && pos < text.size(); ++index)
        decodeUTF8(text, pos);
    std::size_t from = pos;
    for (std::size_t index = 0; index < count && pos < text.size(); ++index)
        decodeUTF8(text, pos);
    return std::string(text.substr(from, pos - from));
}

std::optional<std::string> stringFromUTF8Data(std::span<const std::uint8_t> bytes) {
    std::string text(bytes.begin(), bytes.end());
    if (!isValidUTF8(text)) return std::nullopt;
    return text;
}

std::optional<std::string> stringFromASCIIData(std::span<const std::uint8_t> bytes) {
    if (std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b > 0x7F; })) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

bool isWhitespace(char32_t c) {
    switch (c) {
    case U'\t':
    case U' ':
    case 0x00A0:
    case 0x1680:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool isNewline(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

char32_t decodeUTF8(std::string_view text, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t extra;
    char32_t c;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return 0xFFFD;
    }
    if (pos + extra >= text.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (c < minimum || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++pos;
        return 0xFFFD;
    }
    pos += extra + 1;
    return c;
}

void appendUTF8(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace fnd::text
