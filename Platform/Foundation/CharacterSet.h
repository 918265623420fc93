#pragma once
// A set of Unicode characters, as the platform's trimming and replacing operations take them.
// Sets are small value objects: the named sets test character classes, the others hold a list.

#include <string>
#include <string_view>

namespace fnd {

class CharacterSet {
public:
    // White space: Unicode space separators and tab.
    static CharacterSet whitespace();
    // Line breaks: U+000A-U+000D, U+0085, U+2028, U+2029.
    static CharacterSet newlines();
    static CharacterSet whitespaceAndNewlines();
    // Unicode decimal digits.
    static CharacterSet decimalDigits();
    // Unicode letters, marks and digits.
    static CharacterSet alphanumerics();
    // Exactly the characters of `characters` (UTF-8).
    static CharacterSet fromString(std::string_view characters);

    bool contains(char32_t c) const;
    // Every character not in this set.
    CharacterSet inverted() const;

private:
    enum class Kind { List, Whitespace, Newlines, WhitespaceAndNewlines, DecimalDigits, Alphanumerics };
    CharacterSet(Kind kind) : kind_(kind) {}

    Kind kind_ = Kind::List;
    std::u32string list_;
    bool inverted_ = false;
};

} // namespace fnd
