#pragma once
// The current calendar (Gregorian, in the default time zone and the device's locale): the few
// calendar reckonings the system makes.

#include "Platform/Foundation/Date.h"

namespace fnd {

class Calendar {
public:
    // Midnight that starts the day of `date` in the default time zone (on a day that begins with
    // a daylight-saving jump, the first moment of the day).
    static Date startOfDay(Date date);
};

} // namespace fnd
