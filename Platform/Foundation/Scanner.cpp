#include "Platform/Foundation/Scanner.h"

#include "Platform/Foundation/Text.h"

#include <climits>

namespace fnd {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
bool scannerIsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void Scanner::skip() {
    if (!skipsWhitespace_) return;
    while (pos_ < text_.size()) {
        std::size_t next = pos_;
        if (!text::isWhitespaceOrNewline(text::decodeUTF8(text_, next))) break;
        pos_ = next;
    }
}

bool Scanner::isAtEnd() {
    std::size_t saved = pos_;
    skip();
    bool atEnd = pos_ >= text_.size();
    pos_ = saved;
    return atEnd;
}

bool Scanner::scanInt(int* value) {
    std::size_t saved = pos_;
    skip();
    std::size_t p = pos_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) negative = text_[p++] == '-';
    if (p >= text_.size() || !scannerIsDigit(text_[p])) {
        pos_ = saved;
        return false;
    }
    long long magnitude = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; p < text_.size() && scannerIsDigit(text_[p]); ++p) {
        if (magnitude < limit) magnitude = magnitude * 10 + (text_[p] - '0');
    }
    if (magnitude > limit) magnitude = limit;
    pos_ = p;
    if (value) *value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

bool Scanner::scanHexInt(unsigned* value) {
    std::size_t saved = pos_;
    skip();
    std::size_t p = pos_;
    if (text_.substr(p, 2) == "0x" || text_.substr(p, 2) == "0X") p += 2;
    if (p == pos_ + 2 && (p >= text_.size() || hexDigit(text_[p]) < 0)) {
        // "0x" followed by no digit: the "0" is the number.
        pos_ += 1;
        if (value) *value = 0;
        return true;
    }
    if (p >= text_.size() || hexDigit(text_[p]) < 0) {
        pos_ = saved;
        return false;
    }
    unsigned long long result = 0;
    for (; p < text_.size() && hexDigit(text_[p]) >= 0; ++p) {
        if (result <= UINT_MAX) result = result * 16 + static_cast<unsigned>(hexDigit(text_[p]));
    }
    pos_ = p;
    if (value) *value = result > UINT_MAX ? UINT_MAX : static_cast<unsigned>(result);
    return true;
}

bool Scanner::scanDouble(double* value) {
    std::size_t saved = pos_;
    skip();
    std::size_t length = text::decimalNumberLength(text_.substr(pos_));
    if (length == 0) {
        pos_ = saved;
        return false;
    }
    if (value) *value = text::doubleValue(text_.substr(pos_, length));
    pos_ += length;
    return true;
}

bool Scanner::scanString(std::string_view token) {
    std::size_t saved = pos_;
    skip();
    if (text_.substr(pos_, token.size()) == token && !token.empty()) {
        pos_ += token.size();
        return true;
    }
    pos_ = saved;
    return false;
}

bool Scanner::scanCharactersFromSet(std::string_view set, std::string* scanned) {
    std::size_t saved = pos_;
    skip();
    std::size_t start = pos_;
    while (pos_ < text_.size() && set.find(text_[pos_]) != std::string_view::npos)
        ++pos_;
    if (pos_ == start) {
        pos_ = saved;
        return false;
    }
    if (scanned) scanned->assign(text_.substr(start, pos_ - start));
    return true;
}

} // namespace fnd
