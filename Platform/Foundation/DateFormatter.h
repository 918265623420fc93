#pragma once
// Date texts from a pattern ("yyyy-MM-dd HH:mm:ss", "dd-MMM", ...) or from date and time styles,
// in a locale and a time zone; parsing the same texts back. Patterns follow the Unicode date
// field symbols (yyyy calendar year, YYYY week-numbering year, MMM month abbreviation, SSS
// milliseconds, ZZZ the offset as +hhmm); text between quotes is literal.
//
// A new formatter uses the device's current locale and the default time zone as they are when it
// is made. One formatter may be used by one thread at a time; share one between threads only
// under a lock.

#include "Platform/Foundation/Date.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

class DateFormatter {
public:
    enum class Style { None, Short, Medium, Long, Full };

    DateFormatter();
    explicit DateFormatter(std::string pattern);
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    // Setting a pattern replaces the styles' pattern; setting a style replaces the pattern.
    void setDateFormat(std::string pattern);
    const std::string& dateFormat() const { return pattern_; }
    void setDateStyle(Style style);
    void setTimeStyle(Style style);
    Style dateStyle() const { return dateStyle_; }
    Style timeStyle() const { return timeStyle_; }

    void setLocale(std::string identifier);
    const std::string& locale() const { return locale_; }
    // An unknown identifier means GMT.
    void setTimeZone(std::string identifier);
    const std::string& timeZone() const { return timeZone_; }

    std::string stringFromDate(Date date) const;
    // The date the whole text denotes, or nothing when the text does not match the pattern.
    std::optional<Date> dateFromString(std::string_view text) const;

private:
    struct Engine;
    void rebuildStylePattern();
    Engine& engine() const;

    std::string pattern_;
    std::string locale_;
    std::string timeZone_;
    Style dateStyle_ = Style::None;
    Style timeStyle_ = Style::None;
    mutable std::unique_ptr<Engine> engine_; // the ICU formatter, made on first use after a change
};

} // namespace fnd
