#pragma once
// The one reader of coordinate text for the whole program: angles in decimal
// degrees, degrees and minutes, or degrees, minutes and seconds; lengths in
// metres; and the points a user pastes into a dialog. It accepts a fixed set
// of forms and refuses everything else with the reason, never reading a text
// in part.
//
// The forms of an angle (UTF-8 text):
//   - numbers: a decimal point or a decimal comma, never both in one number;
//     no exponent; a sign '-' or '+' (also U+2212) before the first number;
//   - components: degrees, minutes and seconds, each marked by its sign or
//     written as separate numbers in that order ("50 05 15.083"); degrees
//     ° º, minutes ' ′ ´ ’ ‘, seconds " ″ “ ” and two minute marks ('' ´´);
//     only the last component may have a fraction, minutes and seconds lie
//     below 60;
//   - a hemisphere before or after the number, not both, and not with a
//     sign: N S E W J V Z in either case, or the Czech "s. š.", "j. š.",
//     "v. d.", "z. d." (the dots and the space optional).
// Spaces, tabs and the no-break spaces U+00A0, U+202F and U+2009 may stand
// between the parts. The text is UTF-8; the marks and the š of a list in
// Windows-1250 (single bytes: ° ´ ‘ ’ “ ” š Š) are read as well.
//
// Values are computed as the point dialogs compute typed ones, so that a
// pasted or listed point gives exactly the result of the same point typed:
// decimal degrees as TextToReal reads their digits, degrees, minutes and
// seconds as JoinDegrees joins them. Degrees and decimal minutes are the
// degrees, minutes and seconds they are exactly (05.251' is 5' 15.06"), so
// they too equal the point typed in the dialog's degrees row.

#include <optional>
#include <string>
#include <string_view>

namespace prevod {

enum class DecimalMark { Any, Point, Comma }; // Any: '.' or ',' (not both in one number)

// A text that was read, or the reason it was refused (one Czech clause,
// quoting at most a short beginning of the text, that a front end puts
// after its own words: "text '50°61'' má 60 nebo více minut"). Never a
// partial read.
template <class T> struct Reading {
    std::optional<T> Value;
    std::string Error;
    explicit operator bool() const { return Value.has_value(); }
};

enum class AngleForm { Degrees, DegreesMinutes, DegreesMinutesSeconds };

// Which way a hemisphere mark points, before the language of a letter 'S' is known.
enum class HemisphereMark {
    None,
    North,
    South,
    East,
    West, // unambiguous: N, E, W (English), "s. š." (north),
          // "j. š." (south), "v. d." (east), "z. d." (west)
    LetterS, // 'S': English south or Czech sever (north)
    CzechJ,
    CzechV,
    CzechZ, // J (jih, south), V (východ, east), Z (západ, west)
};

struct AngleText {
    long double Degrees; // the magnitude with the sign written ('-'), not yet the hemisphere's
    AngleForm Form;
    HemisphereMark Mark;
};

// One angle: "50.0875231", "50,0875231", "50°5'15.083\"", "50° 05′ 15,083″ N",
// "N 50°05.251'", "50 05 15.083" (separate numbers).
Reading<AngleText> ReadAngle(std::string_view text, DecimalMark mark = DecimalMark::Any);

// An angle with the texts of its parts, as a dialog's fields take them: the
// parts without sign, a decimal point as the mark. Decimal degrees have only
// `Degrees` ("50.0875231"); the other two forms have whole `Degrees` and
// `Minutes` and the `Seconds` ("15.06" for 05.251'; "0" when none written).
struct AngleParts {
    AngleText Angle;
    bool Negative = false; // a '-' was written
    int Components = 0; // how many numbers were written: 1 to 3
    std::string Degrees;
    std::string Minutes;
    std::string Seconds;
};
Reading<AngleParts> ReadAngleParts(std::string_view text, DecimalMark mark = DecimalMark::Any);

// A latitude/longitude pair from two angles in the order written: resolves the letters
// (a pair written with V, Z or J is Czech, so S is sever; otherwise English, S south),
// orders them by their marks when they have them (latitude N/S, longitude E/W), and
// refuses marks that contradict each other ("N ... N"). Without marks the first is the
// latitude. Result in signed decimal degrees. A latitude beyond ±90° or a
// longitude beyond ±180° is refused.
struct LatLon {
    long double Latitude, Longitude;
};
Reading<LatLon> ResolveLatLon(const AngleText& first, const AngleText& second);

// A length in metres: "1043000.45", "1043000,45", "1 043 000,45" (spaces or no-break
// spaces U+00A0 / U+202F / U+2009 between groups of three), "-743000.12".
Reading<long double> ReadMetres(std::string_view text, DecimalMark mark = DecimalMark::Any);

// The same with the number as plain text: the sign, the digits without group
// spaces, a decimal point as the mark ("-1043000.45"). TextToReal of it with
// '.' is the value.
struct MetresText {
    long double Value;
    std::string Text;
};
Reading<MetresText> ReadMetresText(std::string_view text, DecimalMark mark = DecimalMark::Any);

// A whole point as a user copies it from a web map, a protocol or a
// spreadsheet: latitude and longitude in any of the forms above, in either
// order when their hemispheres say so, and an optional ellipsoidal height in
// metres ("312,5" or "312,5 m"; one number, never digit groups, so that
// "50.1 14.4 300 200" is refused as more numbers than a point has, not read
// with the height 300200). The parts are separated by spaces, tabs,
// ';' or ','; a ',' between digits is a decimal comma unless that word also
// has a decimal point ("50.1,14.5"). Where the numbers alone do not show
// which belongs to which angle, both angles are taken to be written alike
// ("50 05 15 14 25 16" is two angles of three numbers); a text that can be
// split in two ways even so is refused.
struct GeographicPoint {
    LatLon Position;
    AngleParts Latitude; // the parts as written, in latitude-longitude order
    AngleParts Longitude;
    std::optional<MetresText> Height;
};
Reading<GeographicPoint> ReadGeographicPoint(std::string_view text);

// An S-JTSK point as copied from a surveyor's protocol or a GIS: two
// coordinates and an optional height, in metres.
//   - Positive values are the surveyors' Y (west) and X (south), in that
//     order: "743000,12 1043000,45", "743 000,12 1 043 000,45".
//   - Negative values are the program's own X (east) and Y (north),
//     EPSG:5514, in that order: "-743000.12 -1043000.45".
//   - Labels "Y:", "X:", "H:" (or '=') name each value and then decide the
//     order: "Y: 743000,12, X: 1043000,45".
// The height is one number without digit groups, as with ReadGeographicPoint.
// Without labels a pair whose order the values plainly contradict (a first
// value in the range of the territory's X and a second in that of its Y) is
// taken the other way round. One positive and one negative value are
// refused.
struct JtskPoint {
    // The program's own (negative) X and Y, and their texts as MetresText
    // gives them, the sign turned where the surveyors' positive values were
    // written: TextToReal of the text is the value.
    MetresText X;
    MetresText Y;
    std::optional<MetresText> Height;
};
Reading<JtskPoint> ReadJtskPoint(std::string_view text);

} // namespace prevod
