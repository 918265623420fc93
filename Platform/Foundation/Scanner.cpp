#include "Platform/Foundation/Scanner.h"

#include <climits>

namespace fnd {
namespace {

bool isSkippable(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void Scanner::skip() {
    if (!skipsWhitespace_) return;
    while (pos_ < text_.size() && isSkippable(text_[pos_]))
        ++pos_;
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
    if (p >= text_.size() || !isDigit(text_[p])) {
        pos_ = saved;
        return false;
    }
    long long magnitude = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; p < text_.size() && isDigit(text_[p]); ++p) {
        if (magnitude < limit) magnitude = magnitude * 10 + (text_[p] - '0');
    }
    if (magnitude > limit) magnitude = limit;
    pos_ = p;
    if (value) *value = static_cast<int>(negative ? -magnitude : magnitude);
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
