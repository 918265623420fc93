#include "External/libraries/HXMediaPlayer/Library/Subtitles/Subtitle.h"

#include "Platform/Foundation/Scanner.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <queue>
#include <string_view>

namespace {

struct Timing {
    double show = 0;
    double hide = 0;
    std::size_t restOfLine = 0; // where the text after the times begins
};

std::vector<std::string_view> splitLines(std::string_view text) {
    auto split = [&](char separator) {
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        for (;;) {
            std::size_t end = text.find(separator, start);
            parts.push_back(
                text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos) return parts;
            start = end + 1;
        }
    };
    auto lines = split('\n');
    return lines.size() < 2 ? split('\r') : lines;
}

std::string_view trimCarriageReturns(std::string_view line) {
    while (!line.empty() && line.front() == '\r')
        line.remove_prefix(1);
    while (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

bool holdsMoreThanWhitespace(std::string_view text) {
    return text.find_first_not_of(" \t\n\r\v\f") != std::string_view::npos;
}

// "h:m:s,ms --> h:m:s,ms", with any run of '\\', '.' and ',' before the milliseconds and white
// space allowed between the tokens.
std::optional<Timing> readTiming(std::string_view line) {
    static constexpr std::string_view kSeparators = "\\.,";
    fnd::Scanner scanner(line);
    int h1, m1, s1, ms1, h2, m2, s2, ms2;
    bool ok = scanner.scanInt(&h1) && scanner.scanString(":") && scanner.scanInt(&m1) &&
              scanner.scanString(":") && scanner.scanInt(&s1) && scanner.scanCharactersFromSet(kSeparators) &&
              scanner.scanInt(&ms1) && scanner.scanString("-->") && scanner.scanInt(&h2) &&
              scanner.scanString(":") && scanner.scanInt(&m2) && scanner.scanString(":") &&
              scanner.scanInt(&s2) && scanner.scanCharactersFromSet(kSeparators) && scanner.scanInt(&ms2);
    if (!ok) return std::nullopt;
    // Both hours as written, however many digits they have.
    Timing timing;
    timing.show = h1 * 3600.0 + m1 * 60.0 + s1 + ms1 / 1000.0;
    timing.hide = h2 * 3600.0 + m2 * 60.0 + s2 + ms2 / 1000.0;
    timing.restOfLine = scanner.location();
    return timing;
}

bool beginsWithInteger(std::string_view line) {
    return fnd::Scanner(line).scanInt();
}

} // namespace

Subtitle::Subtitle(std::string srtText) : rawSubtitleText_(std::move(srtText)) {
    parseSubRip();
    buildTimeline();
}

void Subtitle::parseSubRip() {
    const auto lines = splitLines(rawSubtitleText_);
    const std::size_t count = lines.size();

    std::optional<Timing> pending;
    std::size_t pendingLine = 0;

    for (std::size_t i = 0; i < count; ++i) {
        auto timing = readTiming(trimCarriageReturns(lines[i]));
        const bool isLast = i + 1 == count;
        if (!timing && !isLast) continue;

        if (pending) {
            // A cue runs up to the next timing line, or to the end of the text.
            const std::size_t end = timing ? i : count;
            std::vector<std::string> text;
            std::string_view rest = trimCarriageReturns(lines[pendingLine]).substr(pending->restOfLine);
            if (holdsMoreThanWhitespace(rest)) text.emplace_back(rest);
            for (std::size_t j = pendingLine + 1; j < end; ++j) {
                std::string_view line = trimCarriageReturns(lines[j]);
                if (!holdsMoreThanWhitespace(line)) continue;
                // The line right before the next timing line is that cue's number. At the end of
                // the text there is no next cue, so a last line such as "2012" is kept.
                if (j + 1 == end && timing && beginsWithInteger(line)) continue;
                text.emplace_back(line);
            }
            addItem(pending->show, pending->hide, std::move(text));
            pending.reset();
        }
        if (timing) {
            pending = timing;
            pendingLine = i;
        }
    }
}

void Subtitle::addItem(double show, double hide, std::vector<std::string> lines) {
    items_.push_back(
        std::make_shared<SubtitleItem>(show, hide, std::move(lines), static_cast<int>(items_.size()) + 1));
}

void Subtitle::buildTimeline() {
    // Times are asked at single precision; the cues' times are compared at that precision too, so a
    // cue hiding at 63.4 s is still found at 63.4.
    struct Span {
        float show, hide;
        Index cue;
    };
    std::vector<Span> spans;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const float show = static_cast<float>(items_[i]->timeShowText());
        const float hide = static_cast<float>(items_[i]->timeHideText());
        if (!(hide >= show)) continue; // hides before it shows (or not a number): never on screen
        spans.push_back({show, hide, static_cast<Index>(i)});
    }
    for (const Span& span : spans) {
        cuts_.push_back(span.show);
        cuts_.push_back(span.hide);
    }
    std::sort(cuts_.begin(), cuts_.end());
    cuts_.erase(std::unique(cuts_.begin(), cuts_.end()), cuts_.end());
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.show < b.show; });

    // A sweep along the cuts, holding the cues that have shown, first in file order on top; cues
    // that have hidden leave when they come to the top.
    auto later = [&](Index a, Index b) { return a > b; };
    std::priority_queue<Index, std::vector<Index>, decltype(later)> shown(later);
    auto hideOf = [&](Index cue) { return static_cast<float>(items_[std::size_t(cue)]->timeHideText()); };
    std::size_t next = 0;
    cueAtCut_.reserve(cuts_.size());
    cueAfterCut_.reserve(cuts_.size());
    for (const float cut : cuts_) {
        for (; next < spans.size() && spans[next].show <= cut; ++next)
            shown.push(spans[next].cue);
        while (!shown.empty() && hideOf(shown.top()) < cut)
            shown.pop();
        cueAtCut_.push_back(shown.empty() ? kNone : shown.top());
        while (!shown.empty() && hideOf(shown.top()) <= cut)
            shown.pop();
        cueAfterCut_.push_back(shown.empty() ? kNone : shown.top());
    }
}

std::shared_ptr<SubtitleItem> Subtitle::itemForTime(float seconds) const {
    if (std::isnan(seconds)) return nullptr;
    auto at = std::lower_bound(cuts_.begin(), cuts_.end(), seconds);
    Index cue = kNone;
    if (at != cuts_.end() && *at == seconds)
        cue = cueAtCut_[std::size_t(at - cuts_.begin())];
    else if (at != cuts_.begin())
        cue = cueAfterCut_[std::size_t(at - cuts_.begin()) - 1];
    return cue == kNone ? nullptr : items_[std::size_t(cue)];
}
