#include "Platform/Foundation/RegularExpression.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace fnd {

struct RegularExpression::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

icu::UnicodeString toUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Runs `find` over the text and hands each match to `visit` until it returns false.
template <typename Visit>
void eachMatch(const icu::RegexPattern& pattern, std::string_view text, Visit visit) {
    const icu::UnicodeString input = toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
    if (U_FAILURE(status) || !matcher) return;
    while (matcher->find(status) && U_SUCCESS(status)) {
        RegularExpression::Match match;
        for (int32_t group = 0; group <= matcher->groupCount(); ++group) {
            if (matcher->start(group, status) < 0) {
                match.groups.emplace_back(std::nullopt);
                continue;
            }
            std::string utf8;
            matcher->group(group, status).toUTF8String(utf8);
            match.groups.emplace_back(std::move(utf8));
        }
        if (!visit(std::move(match))) return;
    }
}

} // namespace

std::optional<RegularExpression> RegularExpression::make(std::string_view pattern, unsigned options) {
    uint32_t flags = 0;
    if (options & CaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options & DotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    if (options & AnchorsMatchLines) flags |= UREGEX_MULTILINE;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    auto compiled = std::make_shared<Compiled>();
    compiled->pattern.reset(icu::RegexPattern::compile(toUnicode(pattern), flags, parseError, status));
    if (U_FAILURE(status) || !compiled->pattern) return std::nullopt;
    return RegularExpression(std::move(compiled));
}

std::vector<RegularExpression::Match> RegularExpression::matches(std::string_view text) const {
    std::vector<Match> all;
    eachMatch(*compiled_->pattern, text, [&](Match match) {
        all.push_back(std::move(match));
        return true;
    });
    return all;
}

std::optional<RegularExpression::Match> RegularExpression::firstMatch(std::string_view text) const {
    std::optional<Match> first;
    eachMatch(*compiled_->pattern, text, [&](Match match) {
        first = std::move(match);
        return false;
    });
    return first;
}

} // namespace fnd
