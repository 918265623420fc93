#pragma once
// Time zones by identifier ("UTC", "Europe/Paris"). The default zone is the process's (TZ) until
// it is set; calendars and date formatters made afterwards use it.

#include "Platform/Foundation/Date.h"

#include <string>

namespace fnd {

class TimeZone {
public:
    static std::string defaultIdentifier();
    // An unknown identifier sets GMT, as the platform does for a zone it cannot find.
    static void setDefault(const std::string& identifier);
    // Offset of the default zone from GMT at `date`, in seconds (daylight saving included).
    static int secondsFromGMT(Date date);
};

} // namespace fnd
