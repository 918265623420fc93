#include "External/libraries/HXMediaPlayer/Media Player/Subtitle.h"

#include "Platform/Foundation/Scanner.h"

#include <cmath>
#include <optional>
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
    if (h1 >= 100) h1 %= 100;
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
    auto item =
        std::make_shared<SubtitleItem>(show, hide, std::move(lines), static_cast<int>(items_.size()) + 1);
    items_.push_back(item);
    const double first = std::floor(show), last = std::floor(hide);
    if (!(last >= first)) return; // hides before it shows (or not a number): never on screen
    if (last - first > kMaxIndexedSeconds) {
        longItems_.push_back(item);
        return;
    }
    for (auto second = static_cast<long long>(first); second <= static_cast<long long>(last); ++second)
        indexedItems_[second].push_back(item);
}

std::shared_ptr<SubtitleItem> Subtitle::itemForTime(float seconds) const {
    // Times come in at single precision; compare the cue's times at that precision too, so a cue
    // hiding at 63.4 s is still found at 63.4.
    auto shows = [seconds](const SubtitleItem& item) {
        return static_cast<float>(item.timeShowText()) <= seconds &&
               seconds <= static_cast<float>(item.timeHideText());
    };
    std::shared_ptr<SubtitleItem> found;
    if (std::isfinite(seconds)) {
        if (auto it = indexedItems_.find(static_cast<long long>(std::floor(seconds)));
            it != indexedItems_.end()) {
            for (const auto& item : it->second)
                if (shows(*item)) {
                    found = item;
                    break;
                }
        }
    }
    for (const auto& item : longItems_) {
        if (found && found->identifier() < item->identifier()) break;
        if (shows(*item)) {
            found = item;
            break;
        }
    }
    return found;
}
