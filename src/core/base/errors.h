#pragma once
// The errors that end an action and reach the user through the application's
// one error handler. Each carries the exact text the user is shown (the
// handler appends the full stop).

#include <stdexcept>
#include <string>

namespace prevod {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that is not a number: "'12a' is not a valid floating point value".
class ConvertError : public Error {
public:
    using Error::Error;
};

// Invalid operation, division by zero or overflow of the floating-point unit.
class MathError : public Error {
public:
    using Error::Error;
};

// A file that cannot be opened, read, written or closed.
class InOutError : public Error {
public:
    using Error::Error;
};

// A point outside the area that a transformation's grid covers (the official
// chain's correction table or quasigeoid): the point is refused, the record
// left as it was.
class OutsideTableError : public Error {
public:
    using Error::Error;
};

// A data file the program ships (a grid of ČÚZK) that is missing or damaged.
class DataFileError : public Error {
public:
    using Error::Error;
};

inline constexpr const char* kInvalidOperation = "Invalid floating point operation";
inline constexpr const char* kDivisionByZero = "Floating point division by zero";
inline constexpr const char* kOverflow = "Floating point overflow";

// Floating-point failures are detected through the status flags, never traps:
// clear them before a step, then check them before its result is stored.
void ClearFloatingPointFlags();
// Throws MathError when invalid operation, division by zero or overflow has
// been raised since the last clear (invalid first, then division, then
// overflow), and clears the flags in that case.
void CheckFloatingPointFlags();

// Rounds an extended value to the double it is stored as. Overflow of that
// rounding, and any failure of the step that computed the value, throws.
double StoreDouble(long double value);

// The message as the application's error box shows it: a full stop is
// appended unless the text is empty or ends in a character at or below '.'.
std::string WithFullStop(const std::string& message);

} // namespace prevod
