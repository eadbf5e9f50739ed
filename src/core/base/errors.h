#pragma once
// How failures travel, and why there are four ways:
//
// 1. Exceptions (the classes below) for what ends an action: a text that is
//    not a number, a number that is no position, a floating-point failure, a
//    file that cannot be opened, read or written. The action stops where the
//    error arises, what it wrote stays, and one handler shows the text with a
//    full stop appended: the windowed program's application object,
//    prevod-cli's command loop, a test's EXPECT_THROW.
// 2. cdbf's false result and English text in LastError: the dBASE table
//    reports its own refusals (a held file, a damaged header) to its caller,
//    which decides whether they end the action; they are turned into the
//    user's message in one place, where the bulk conversion opens its tables.
// 3. The bulk conversions' ConversionResult and their Notifier: a refusal the
//    user must read and acknowledge (missing information, a layer that is not
//    of points, a table that failed) ends the conversion in an orderly way,
//    with every output closed and consistent, and tells the front end what to
//    do next (the dialog empties its texts, prevod-cli picks its exit status).
// 4. AreaRefusal: the WGS to JTSK dialog alone refuses a point outside the
//    country with a plain message and no error box; everywhere else such a
//    point is transformed silently, so the refusal is an argument, not an
//    exception.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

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

// A file that refuses a run before anything of the user's is written: an
// input that cannot be read as the run must read it, an output that cannot
// be written or that another run is writing.
class FileRefusal : public InOutError {
public:
    using InOutError::InOutError;
};

// A point outside the area that a transformation's grid covers (the official
// chain's correction table or quasigeoid): the point is refused, the record
// left as it was.
class OutsideTableError : public Error {
public:
    using Error::Error;
};

// A latitude beyond the poles or a longitude beyond the antimeridian: a
// number that is no position, which no transformation is given.
class PositionError : public Error {
public:
    using Error::Error;
};

// The user stopped a run: what it wrote goes, the earlier files stay as they
// were, as after a kill.
class CancelledError : public Error {
public:
    using Error::Error;
};

// A point outside the served territory (the Czech Republic and Slovakia with
// a margin), refused with what it lies near and what would put it inside.
class OutsideTerritoryError : public Error {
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

// A text of the user's or of a file as every message quotes it: between
// apostrophes, at most kQuotedBytes of it (cut at a character boundary, "..."
// inside the apostrophes telling that it goes on), control characters
// escaped: a NUL as \0, the others as \xNN. A message reaches the user as a
// C string on a terminal or in a window: a NUL would end it, an escape
// sequence or a BEL would act on the terminal, and a token of megabytes
// would bury the message.
inline constexpr std::size_t kQuotedBytes = 40;
std::string QuotedText(std::string_view text);
// A name the user may have to type again (a path, a GeoPackage's layer), as
// a message quotes it: whole, between apostrophes, control characters
// escaped as QuotedText escapes them.
std::string QuotedName(std::string_view name);

// A message about a file: "body.dbf: File not found", the path as the user
// gave it, then what is wrong (which may begin with the line or record).
std::string AboutFile(std::string_view path, std::string_view what);

// The message as the application's error box shows it: a full stop is
// appended unless the text is empty or ends in a character at or below '.'.
std::string WithFullStop(const std::string& message);

} // namespace prevod
