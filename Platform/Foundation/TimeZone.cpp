#include "Platform/Foundation/TimeZone.h"

#include <memory>
#include <unicode/timezone.h>

namespace fnd {

std::string TimeZone::defaultIdentifier() {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    zone->getID(id);
    std::string text;
    id.toUTF8String(text);
    return text;
}

void TimeZone::setDefault(const std::string& identifier) {
    // ICU answers the "unknown" zone (offset 0) for an identifier it does not know.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
}

int TimeZone::secondsFromGMT(Date date) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone->getOffset(date.unixSeconds() * 1000.0, false, raw, dst, status);
    return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}

} // namespace fnd
