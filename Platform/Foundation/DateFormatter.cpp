#include "Platform/Foundation/DateFormatter.h"

#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/TimeZone.h"

#include <string_view>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace fnd {

struct DateFormatter::Engine {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

namespace {

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
    switch (style) {
    case DateFormatter::Style::None:
        return icu::DateFormat::kNone;
    case DateFormatter::Style::Short:
        return icu::DateFormat::kShort;
    case DateFormatter::Style::Medium:
        return icu::DateFormat::kMedium;
    case DateFormatter::Style::Long:
        return icu::DateFormat::kLong;
    case DateFormatter::Style::Full:
        return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

std::string utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Current locale data puts a narrow no-break space before "AM"/"PM"; the texts and layouts of
// this system expect the plain space that the platform prints there.
void plainSpaces(std::string& pattern) {
    static constexpr std::string_view narrow = "\u202F";
    std::string out;
    for (std::size_t at = 0; at < pattern.size();) {
        if (std::string_view(pattern).substr(at, narrow.size()) == narrow) {
            out += ' ';
            at += narrow.size();
        } else {
            out += pattern[at++];
        }
    }
    pattern = std::move(out);
}

} // namespace

DateFormatter::DateFormatter()
    : locale_(Locale::current().identifier()), timeZone_(TimeZone::defaultIdentifier()) {}

DateFormatter::DateFormatter(std::string pattern) : DateFormatter() {
    pattern_ = std::move(pattern);
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

void DateFormatter::setDateFormat(std::string pattern) {
    pattern_ = std::move(pattern);
    dateStyle_ = timeStyle_ = Style::None;
    engine_.reset();
}

void DateFormatter::setDateStyle(Style style) {
    dateStyle_ = style;
    rebuildStylePattern();
}

void DateFormatter::setTimeStyle(Style style) {
    timeStyle_ = style;
    rebuildStylePattern();
}

void DateFormatter::setLocale(std::string identifier) {
    locale_ = std::move(identifier);
    if (dateStyle_ != Style::None || timeStyle_ != Style::None) rebuildStylePattern();
    engine_.reset();
}

void DateFormatter::setTimeZone(std::string identifier) {
    timeZone_ = std::move(identifier);
    engine_.reset();
}

void DateFormatter::rebuildStylePattern() {
    engine_.reset();
    if (dateStyle_ == Style::None && timeStyle_ == Style::None) {
        pattern_.clear();
        return;
    }
    std::unique_ptr<icu::DateFormat> styled(icu::DateFormat::createDateTimeInstance(
        icuStyle(dateStyle_), icuStyle(timeStyle_), icu::Locale(locale_.c_str())));
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(styled.get());
    if (!simple) {
        pattern_.clear();
        return;
    }
    icu::UnicodeString pattern;
    pattern_ = utf8(simple->toPattern(pattern));
    plainSpaces(pattern_);
}

DateFormatter::Engine& DateFormatter::engine() const {
    if (engine_) return *engine_;
    engine_ = std::make_unique<Engine>();
    UErrorCode status = U_ZERO_ERROR;
    engine_->format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern_),
                                                              icu::Locale(locale_.c_str()), status);
    if (U_FAILURE(status)) {
        // A pattern ICU refuses formats and parses nothing, as an empty pattern does.
        status = U_ZERO_ERROR;
        engine_->format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(),
                                                                  icu::Locale(locale_.c_str()), status);
    }
    engine_->format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone_)));
    engine_->format->setLenient(false);
    return *engine_;
}

std::string DateFormatter::stringFromDate(Date date) const {
    icu::UnicodeString out;
    engine().format->format(date.unixSeconds() * 1000.0, out);
    return utf8(out);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
    if (text.empty()) return std::nullopt;
    icu::UnicodeString input =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    icu::ParsePosition position(0);
    UDate parsed = engine().format->parse(input, position);
    // The whole text must match: "2013-01-05 junk" is not a date.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return Date::fromUnix(parsed / 1000.0);
}

} // namespace fnd
