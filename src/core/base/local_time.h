#pragma once
// The wall clock as people read it: the local date and time of now.

#include <string>

namespace prevod {

// "2. 1. 2027 17:16:55" in the local time zone.
std::string LocalDateTimeText();

} // namespace prevod
