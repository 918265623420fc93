#include "Platform/Foundation/Calendar.h"

#include "Platform/Foundation/Locale.h"

#include <memory>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>

namespace fnd {

Date Calendar::startOfDay(Date date) {
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icu::TimeZone::createDefault(),
                                    icu::Locale(Locale::current().identifier().c_str()), status);
    if (U_FAILURE(status)) return date;
    calendar.setTime(date.unixSeconds() * 1000.0, status);
    calendar.set(UCAL_HOUR_OF_DAY, 0);
    calendar.set(UCAL_MINUTE, 0);
    calendar.set(UCAL_SECOND, 0);
    calendar.set(UCAL_MILLISECOND, 0);
    UDate start = calendar.getTime(status);
    return U_SUCCESS(status) ? Date::fromUnix(start / 1000.0) : date;
}

} // namespace fnd
