/*
 * Turns one reading of the clock into local date and time text, day first.
 */
#include "core/base/local_time.h"

#include "core/base/system.h"

#include <cstdio>
#include <ctime>

namespace prevod {

std::string LocalDateTimeText()
{
    const std::time_t now = std::time(nullptr);
    const std::tm local = LocalTime(now);
    char text[64];
    // Months count from 0 and years from 1900: tm_mon 0 and tm_year 124 print as "1. 2024".
    std::snprintf(text, sizeof text, "%d. %d. %d %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
        local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

} // namespace prevod
