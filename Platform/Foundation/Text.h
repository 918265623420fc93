#pragma once
// The platform's text semantics over UTF-8 std::string: leading-number readings, case mapping,
// comparison, trimming and small UTF-8 helpers. Paths, formats, escapes and geometry texts have
// their own headers (PathText.h, Format.h, Escaping.h, GeometryText.h).

#include <cstdint>
#include <string>
#include <string_view>

namespace fnd::text {

// --- Leading-number readings ---------------------------------------------------------------------
// Each skips leading white space and line breaks, then reads the longest number at the start of
// the text; the rest is ignored and a text without a number reads as 0. The decimal separator is
// always "." whatever the locale.

// Optional sign and decimal digits; saturates at the 32-bit limits.
int intValue(std::string_view text);
// Optional sign and decimal digits; saturates at the 64-bit limits.
std::int64_t integerValue(std::string_view text);
inline std::int64_t longLongValue(std::string_view text) { return integerValue(text); }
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

// --- Characters -------------------------------------------------------------------------------------

// The platform's white space (Unicode space separators and tab) and line breaks (U+000A-U+000D,
// U+0085, U+2028, U+2029).
bool isWhitespace(char32_t c);
bool isNewline(char32_t c);
inline bool isWhitespaceOrNewline(char32_t c) { return isWhitespace(c) || isNewline(c); }

// Decodes the code point starting at `pos` and advances `pos` past it. An invalid or truncated
// sequence yields U+FFFD and advances by one byte, so a walk always ends.
char32_t decodeUTF8(std::string_view text, std::size_t& pos);
// Appends the UTF-8 form of `c` to `out`.
void appendUTF8(std::string& out, char32_t c);

} // namespace fnd::text
