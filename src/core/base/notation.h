#pragma once
// Coordinate notations as people and programs write them: angles and
// lengths, read whole or refused with the reason.

#include <optional>
#include <string>
#include <string_view>

namespace prevod {

enum class DecimalMark { Any, Point, Comma }; // Any: '.' or ',' (not both in one number)

// A text that was read, or the reason it was refused. Never a partial read.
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
    West,
    LetterS, // 'S': English south or Czech sever (north)
    CzechJ,
    CzechV,
    CzechZ,
};

struct AngleText {
    long double Degrees; // the magnitude with the sign written ('-'), not yet the hemisphere's
    AngleForm Form;
    HemisphereMark Mark;
};

Reading<AngleText> ReadAngle(std::string_view text, DecimalMark mark = DecimalMark::Any);

struct LatLon {
    long double Latitude, Longitude;
};
Reading<LatLon> ResolveLatLon(const AngleText& first, const AngleText& second);

Reading<long double> ReadMetres(std::string_view text, DecimalMark mark = DecimalMark::Any);

} // namespace prevod
