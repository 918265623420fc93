#include "Platform/Foundation/Escaping.h"

#include "Platform/Foundation/Text.h"

namespace fnd::text {

namespace {

bool isAlphanumeric(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

void appendEscape(std::string& out, unsigned char c) {
    static const char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

template <typename Keep> std::string escaped(std::string_view text, Keep keep) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out += ch;
        } else {
            appendEscape(out, c);
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> unescaped(std::string_view text, bool plusIsSpace, Encoding encoding) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+' && plusIsSpace) {
            out += ' ';
        } else if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    if (encoding == Encoding::ASCII) {
        for (char c : out)
            if (static_cast<unsigned char>(c) > 0x7F) return std::nullopt;
    } else if (!isValidUTF8(out)) {
        return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<std::string> stringByAddingPercentEscapes(std::string_view text, Encoding encoding) {
    if (encoding == Encoding::ASCII) {
        for (char c : text)
            if (static_cast<unsigned char>(c) > 0x7F) return std::nullopt;
    }
    static constexpr std::string_view kLegal = "-_.!~*'();/?:@&=+$,#";
    return escaped(text, [](unsigned char c) {
        return isAlphanumeric(c) || (c != 0 && kLegal.find(static_cast<char>(c)) != std::string_view::npos);
    });
}

std::optional<std::string> stringByReplacingPercentEscapes(std::string_view text, Encoding encoding) {
    return unescaped(text, false, encoding);
}

std::string formURLEncodedString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (isAlphanumeric(c) || c == '*' || c == '-' || c == '.' || c == '_') {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            appendEscape(out, c);
        }
    }
    return out;
}

std::optional<std::string> formURLDecodedString(std::string_view text) {
    return unescaped(text, true, Encoding::UTF8);
}

std::string percentEncodedComponent(std::string_view text) {
    return escaped(text, [](unsigned char c) {
        return isAlphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '~';
    });
}

std::string pathSegmentEscaped(std::string_view text) {
    return escaped(text, [](unsigned char c) {
        return isAlphanumeric(c) || std::string_view("-._~!$&'()*+,;=:@").find(static_cast<char>(c)) !=
                                        std::string_view::npos;
    });
}

std::string markupEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace fnd::text
