#pragma once
// What the program asks of the operating system besides its files: the
// user's decimal mark, the local time, whether a descriptor is a terminal,
// the program's own folder. One interface; system_posix.cpp and
// system_windows.cpp answer it, chosen by the build.

#include <ctime>
#include <string>

namespace prevod {

// The decimal mark of the user's regional settings when it is one byte;
// '.' when there is none or it is longer.
char UserDecimalMark();

// strtold in the C locale, whatever the program's locale: the exact
// conversion of a decimal literal with a '.' to extended precision.
long double CLocaleTextToReal(const char* literal);

// True for a byte that ends a folder's name in a path: '/' on POSIX; '/',
// '\\' and a drive's ':' on Windows.
bool IsPathSeparator(char c);

// The broken-down local time of a moment.
std::tm LocalTime(std::time_t moment);

// True when the descriptor is a terminal (or a console), where a count of
// the points converted so far is worth showing.
bool IsTerminal(int descriptor);

// The folder of the running program's file, without a trailing separator;
// empty when the system does not say.
std::string ProgramFolder();

} // namespace prevod
