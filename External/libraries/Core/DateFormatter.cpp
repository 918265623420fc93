#include "External/libraries/Core/DateFormatter.h"

namespace {

std::unique_ptr<DateFormatter>& instance() {
    static std::unique_ptr<DateFormatter> shared;
    return shared;
}

std::mutex& instanceLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

DateFormatter& DateFormatter::sharedInstance() {
    std::lock_guard guard(instanceLock());
    if (!instance()) instance().reset(new DateFormatter());
    return *instance();
}

void DateFormatter::resetForTesting() {
    std::lock_guard guard(instanceLock());
    instance().reset();
}

// Call with formatterLock_ held.
fnd::DateFormatter& DateFormatter::formatterFor(std::string_view format, bool parsing) {
    auto found = formatters_.find(format);
    if (found != formatters_.end()) return *found->second;
    auto formatter = std::make_unique<fnd::DateFormatter>();
    // Servers send their dates in English whatever the device's language; printed dates follow
    // the device.
    if (parsing) formatter->setLocale("en_us");
    formatter->setDateFormat(std::string(format));
    return *formatters_.emplace(std::string(format), std::move(formatter)).first->second;
}

std::string DateFormatter::formatDate(const std::optional<fnd::Date>& date, std::string_view format) {
    if (!date) return "";
    std::lock_guard guard(formatterLock_);
    return formatterFor(format, false).stringFromDate(*date);
}

std::string DateFormatter::formatDateAsDayMonth(const std::optional<fnd::Date>& date) {
    return formatDate(date, "dd-MMM");
}

std::string DateFormatter::formatDateAsDayMonthYear(const std::optional<fnd::Date>& date) {
    return formatDate(date, "dd-MMM-YYYY");
}

std::optional<fnd::Date> DateFormatter::dateFromString(std::string_view text, std::string_view format) {
    if (text.empty()) return std::nullopt;
    std::lock_guard guard(formatterLock_);
    return formatterFor(format, true).dateFromString(text);
}

std::size_t DateFormatter::formatterCount() const {
    std::lock_guard guard(formatterLock_);
    return formatters_.size();
}
