#pragma once
// The process-wide cache of date formatters, one per format text, used to print the dates of
// media items and to parse the dates servers send.
//
// The first call to use a format decides its formatter's locale for the rest of the process: a
// formatter made for printing keeps the device's locale, one made for parsing reads "en_us".
// Usable from any thread: the cache and every cached formatter are used under one lock.

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/DateFormatter.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class DateFormatter {
public:
    static DateFormatter& sharedInstance();

    // The date printed with the format; "" for no date (and no formatter is made).
    std::string formatDate(const std::optional<fnd::Date>& date, std::string_view format);
    std::string formatDateAsDayMonth(const std::optional<fnd::Date>& date);     // "dd-MMM"
    std::string formatDateAsDayMonthYear(const std::optional<fnd::Date>& date); // "dd-MMM-YYYY", week year
    // The date the text denotes in the format; nothing for an empty text or one that does not
    // match.
    std::optional<fnd::Date> dateFromString(std::string_view text, std::string_view format);

    std::size_t formatterCount() const;
    static void resetForTesting();

private:
    DateFormatter() = default;
    fnd::DateFormatter& formatterFor(std::string_view format, bool parsing);

    std::map<std::string, std::unique_ptr<fnd::DateFormatter>, std::less<>> formatters_;
    mutable std::mutex formatterLock_;
};
