#include "Platform/Foundation/CharacterSet.h"

#include "Platform/Foundation/Text.h"

#include <unicode/uchar.h>

namespace fnd {

CharacterSet CharacterSet::whitespace() {
    return CharacterSet(Kind::Whitespace);
}
CharacterSet CharacterSet::newlines() {
    return CharacterSet(Kind::Newlines);
}
CharacterSet CharacterSet::whitespaceAndNewlines() {
    return CharacterSet(Kind::WhitespaceAndNewlines);
}
CharacterSet CharacterSet::decimalDigits() {
    return CharacterSet(Kind::DecimalDigits);
}
CharacterSet CharacterSet::alphanumerics() {
    return CharacterSet(Kind::Alphanumerics);
}

CharacterSet CharacterSet::fromString(std::string_view characters) {
    CharacterSet set(Kind::List);
    for (std::size_t pos = 0; pos < characters.size();)
        set.list_ += text::decodeUTF8(characters, pos);
    return set;
}

bool CharacterSet::contains(char32_t c) const {
    bool member = false;
    switch (kind_) {
    case Kind::List:
        member = list_.find(c) != std::u32string::npos;
        break;
    case Kind::Whitespace:
        member = text::isWhitespace(c);
        break;
    case Kind::Newlines:
        member = text::isNewline(c);
        break;
    case Kind::WhitespaceAndNewlines:
        member = text::isWhitespaceOrNewline(c);
        break;
    case Kind::DecimalDigits:
        member = u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
        break;
    case Kind::Alphanumerics: {
        auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
        member = (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
        break;
    }
    }
    return member != inverted_;
}

CharacterSet CharacterSet::inverted() const {
    CharacterSet set = *this;
    set.inverted_ = !inverted_;
    return set;
}

} // namespace fnd
