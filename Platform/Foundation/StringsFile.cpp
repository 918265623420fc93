#include "Platform/Foundation/StringsFile.h"

#include "Platform/Foundation/Text.h"

#include <cstdint>

namespace fnd {

namespace {

using text::appendUTF8;

// UTF-16 units (after the byte-order mark) to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 2);
    auto unit = [&](std::size_t i) {
        auto hi = std::uint8_t(bytes[bigEndian ? i : i + 1]), lo = std::uint8_t(bytes[bigEndian ? i + 1 : i]);
        return std::uint32_t(hi << 8 | lo);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUTF8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendUTF8(out, u);
    }
    return out;
}

bool isUnquotedChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

int stringsFileHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    std::optional<StringsTable> table() {
        StringsTable out;
        for (;;) {
            if (!skipSpaceAndComments()) return std::nullopt;
            if (at_ == s_.size()) return out;
            std::optional<std::string> key = token();
            if (!key || !skipSpaceAndComments()) return std::nullopt;
            std::string value = *key;
            if (peek() == '=') {
                ++at_;
                if (!skipSpaceAndComments()) return std::nullopt;
                std::optional<std::string> v = token();
                if (!v || !skipSpaceAndComments()) return std::nullopt;
                value = std::move(*v);
            }
            if (peek() != ';') return std::nullopt;
            ++at_;
            out.insert_or_assign(std::move(*key), std::move(value));
        }
    }

private:
    char peek() const { return at_ < s_.size() ? s_[at_] : '\0'; }

    // False on a comment that never ends.
    bool skipSpaceAndComments() {
        while (at_ < s_.size()) {
            char c = s_[at_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++at_;
            } else if (s_.substr(at_, 2) == "/*") {
                std::size_t end = s_.find("*/", at_ + 2);
                if (end == std::string_view::npos) return false;
                at_ = end + 2;
            } else if (s_.substr(at_, 2) == "//") {
                std::size_t end = s_.find('\n', at_);
                at_ = end == std::string_view::npos ? s_.size() : end + 1;
            } else {
                break;
            }
        }
        return true;
    }

    std::optional<std::string> token() {
        if (peek() == '"') return quoted();
        std::size_t start = at_;
        while (at_ < s_.size() && isUnquotedChar(s_[at_]))
            ++at_;
        if (at_ == start) return std::nullopt;
        return std::string(s_.substr(start, at_ - start));
    }

    std::optional<std::string> quoted() {
        ++at_; // opening quote
        std::string out;
        while (at_ < s_.size()) {
            char c = s_[at_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ == s_.size()) return std::nullopt;
            char e = s_[at_++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            case 'U':
            case 'u': {
                std::uint32_t unit = 0;
                if (!hexUnit(unit)) return std::nullopt;
                // A surrogate pair is written as two escapes.
                if (unit >= 0xD800 && unit <= 0xDBFF && s_.substr(at_, 2).size() == 2 && s_[at_] == '\\' &&
                    (s_[at_ + 1] == 'U' || s_[at_ + 1] == 'u')) {
                    std::size_t save = at_;
                    at_ += 2;
                    std::uint32_t low = 0;
                    if (hexUnit(low) && low >= 0xDC00 && low <= 0xDFFF) {
                        appendUTF8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                        break;
                    }
                    at_ = save;
                }
                appendUTF8(out, unit);
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    std::uint32_t value = std::uint32_t(e - '0');
                    for (int i = 0; i < 2 && peek() >= '0' && peek() <= '7'; ++i)
                        value = value * 8 + (s_[at_++] - '0');
                    appendUTF8(out, value);
                } else {
                    out += e; // \" \\ \' and any other character stand for themselves
                }
            }
        }
        return std::nullopt; // unterminated
    }

    // One to four hexadecimal digits.
    bool hexUnit(std::uint32_t& unit) {
        int digits = 0;
        unit = 0;
        while (digits < 4 && stringsFileHexDigit(peek()) >= 0) {
            unit = unit * 16 + std::uint32_t(stringsFileHexDigit(s_[at_++]));
            ++digits;
        }
        return digits > 0;
    }

    std::string_view s_;
    std::size_t at_ = 0;
};

} // namespace

std::optional<StringsTable> parseStringsFile(std::string_view bytes) {
    if (bytes.size() >= 2 && std::uint8_t(bytes[0]) == 0xFF && std::uint8_t(bytes[1]) == 0xFE)
        return Parser(utf16ToUtf8(bytes.substr(2), false)).table();
    if (bytes.size() >= 2 && std::uint8_t(bytes[0]) == 0xFE && std::uint8_t(bytes[1]) == 0xFF)
        return Parser(utf16ToUtf8(bytes.substr(2), true)).table();
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return Parser(bytes).table();
}

} // namespace fnd
