#pragma once
// Regular expressions with the platform's syntax (ICU's), matched over UTF-8 text. Matching keeps
// its backtracking state on the heap, so a very long text or match cannot overflow the stack.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

class RegularExpression {
public:
    // Options as the platform numbers them.
    enum Options : unsigned {
        CaseInsensitive = 1 << 0,
        DotMatchesLineSeparators = 1 << 3,
        AnchorsMatchLines = 1 << 4,
    };

    struct Match {
        // Group 0 is the whole match, then each capture group in order; a group that took no
        // part in the match is absent.
        std::vector<std::optional<std::string>> groups;
    };

    // Nothing when the pattern does not compile.
    static std::optional<RegularExpression> make(std::string_view pattern, unsigned options = 0);

    // Every non-overlapping match from the start of `text`, in order.
    std::vector<Match> matches(std::string_view text) const;
    std::optional<Match> firstMatch(std::string_view text) const;

private:
    struct Compiled;
    explicit RegularExpression(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}

    // A compiled pattern is immutable; copies of the expression share it.
    std::shared_ptr<const Compiled> compiled_;
};

} // namespace fnd
