// Stand-in until the notation parser is merged: decimal numbers, separate
// D M S numbers, °'" marks and a hemisphere letter.
#include "core/base/notation.h"

#include "core/base/errors.h"
#include "core/base/numtext.h"

#include <cmath>
#include <vector>

namespace prevod {

namespace {

std::optional<long double> Number(std::string_view text, DecimalMark mark)
{
    std::string copy(text);
    bool comma = false, point = false;
    for (char& c : copy) {
        if (c == ',') {
            comma = true;
            c = '.';
        } else if (c == '.') {
            point = true;
        } else if (!(c >= '0' && c <= '9') && c != '-' && c != '+') {
            return std::nullopt;
        }
    }
    if ((comma && point) || (comma && mark == DecimalMark::Point) || (point && mark == DecimalMark::Comma))
        return std::nullopt;
    try {
        return TextToReal(copy);
    } catch (const Error&) {
        return std::nullopt;
    }
}

template <class T> Reading<T> Refuse(std::string_view text)
{
    return { std::nullopt, "'" + std::string(text.substr(0, 20)) + "' is no coordinate" };
}

} // namespace

Reading<AngleText> ReadAngle(std::string_view text, DecimalMark mark)
{
    std::string t;
    HemisphereMark hemisphere = HemisphereMark::None;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        HemisphereMark letter = HemisphereMark::None;
        switch (c) {
        case 'N':
            letter = HemisphereMark::North;
            break;
        case 'E':
            letter = HemisphereMark::East;
            break;
        case 'W':
            letter = HemisphereMark::West;
            break;
        case 'S':
            letter = HemisphereMark::LetterS;
            break;
        case 'J':
            letter = HemisphereMark::CzechJ;
            break;
        case 'V':
            letter = HemisphereMark::CzechV;
            break;
        case 'Z':
            letter = HemisphereMark::CzechZ;
            break;
        default:
            break;
        }
        if (letter != HemisphereMark::None) {
            if (hemisphere != HemisphereMark::None)
                return Refuse<AngleText>(text);
            hemisphere = letter;
            t += ' ';
        } else if (c == '\'' || c == '"' || c == ' ' || c == '\t') {
            t += ' ';
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xB0) {
            t += ' ';
            ++i;
        } else if (c == 0xB0) {
            t += ' ';
        } else {
            t += static_cast<char>(c);
        }
    }
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && t[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < t.size() && t[i] != ' ')
            ++i;
        if (i > start)
            parts.emplace_back(t.substr(start, i - start));
    }
    if (parts.empty() || parts.size() > 3)
        return Refuse<AngleText>(text);
    long double value = 0, scale = 1;
    bool negative = false;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const std::optional<long double> n = Number(parts[k], mark);
        if (!n || (k > 0 && (*n < 0 || *n >= 60)))
            return Refuse<AngleText>(text);
        if (k == 0)
            negative = parts[0][0] == '-';
        value += (k == 0 ? std::fabs(*n) : *n) / scale;
        scale *= 60;
    }
    const AngleForm form = parts.size() == 1 ? AngleForm::Degrees
        : parts.size() == 2                  ? AngleForm::DegreesMinutes
                                             : AngleForm::DegreesMinutesSeconds;
    return { AngleText { negative ? -value : value, form, hemisphere }, {} };
}

Reading<LatLon> ResolveLatLon(const AngleText& first, const AngleText& second)
{
    const auto czech = [](HemisphereMark m) {
        return m == HemisphereMark::CzechJ || m == HemisphereMark::CzechV || m == HemisphereMark::CzechZ;
    };
    const bool isCzech = czech(first.Mark) || czech(second.Mark);
    const auto sign = [&](const AngleText& a, bool& latitude, bool& known) {
        known = true;
        switch (a.Mark) {
        case HemisphereMark::North:
            latitude = true;
            return 1;
        case HemisphereMark::South:
        case HemisphereMark::CzechJ:
            latitude = true;
            return -1;
        case HemisphereMark::LetterS:
            latitude = true;
            return isCzech ? 1 : -1;
        case HemisphereMark::East:
        case HemisphereMark::CzechV:
            latitude = false;
            return 1;
        case HemisphereMark::West:
        case HemisphereMark::CzechZ:
            latitude = false;
            return -1;
        default:
            known = false;
            return 1;
        }
    };
    bool lat1 = true, lat2 = false, known1 = false, known2 = false;
    const int s1 = sign(first, lat1, known1);
    const int s2 = sign(second, lat2, known2);
    if (!known1)
        lat1 = known2 ? !lat2 : true;
    if (!known2)
        lat2 = !lat1;
    if (lat1 == lat2)
        return { std::nullopt, "both angles are latitudes or both longitudes" };
    const long double a = s1 * first.Degrees, b = s2 * second.Degrees;
    return { lat1 ? LatLon { a, b } : LatLon { b, a }, {} };
}

Reading<long double> ReadMetres(std::string_view text, DecimalMark mark)
{
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ')
            continue;
        if (text.substr(i, 2) == "\xC2\xA0") {
            ++i;
            continue;
        }
        digits += text[i];
    }
    const std::optional<long double> n = digits.empty() ? std::nullopt : Number(digits, mark);
    if (!n)
        return Refuse<long double>(text);
    return { *n, {} };
}

} // namespace prevod
