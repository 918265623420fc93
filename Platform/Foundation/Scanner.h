#pragma once
// A text scanner as the platform's: reads numbers and fixed strings from a position, skipping
// white space and line ends (Unicode's, as the platform's default set) before each token. A failed scan leaves the position where it was.

#include <cstddef>
#include <string>
#include <string_view>

namespace fnd {

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // An optional sign and decimal digits; saturates at the limits of int.
    bool scanInt(int* value = nullptr);
    // Hexadecimal digits in either case after an optional "0x" or "0X"; a value past 32 bits
    // reads as 0xFFFFFFFF. A "0x" without digits after it reads as the number 0.
    bool scanHexInt(unsigned* value = nullptr);
    // A decimal number as text::doubleValue reads it ("1.5", "-.5", "2e3"); no "inf" or "nan".
    bool scanDouble(double* value = nullptr);
    // Exactly `token`.
    bool scanString(std::string_view token);
    // One or more characters from `set`.
    bool scanCharactersFromSet(std::string_view set, std::string* scanned = nullptr);

    bool isAtEnd();
    std::size_t location() const { return pos_; }
    void setLocation(std::size_t pos) { pos_ = pos < text_.size() ? pos : text_.size(); }
    // Set to false to read white space as part of the tokens.
    void setSkipsWhitespace(bool skips) { skipsWhitespace_ = skips; }

private:
    void skip();

    std::string_view text_;
    std::size_t pos_ = 0;
    bool skipsWhitespace_ = true;
};

} // namespace fnd
