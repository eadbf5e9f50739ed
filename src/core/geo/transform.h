#pragma once
// The two transformations between WGS84 and S-JTSK. Both take their inputs as
// arguments and leave every result and intermediate value in TransformState,
// or in a record of the caller's: a worker thread transforms into its own.
// A floating-point failure throws MathError; the fields a call has not yet
// reached keep their earlier values.

#include <string>

namespace prevod {

struct TransformState;

// Refusal of a point outside the area check (the served territory). Only the
// WGS -> JTSK dialog passes one: the others check the territory themselves
// (geo/territory.h), and the bulk conversion transforms every point.
class AreaRefusal {
public:
    virtual ~AreaRefusal() = default;
    // Shows the text to the user (modal, OK button).
    virtual void Refuse(const std::string& message) = 0;
};

inline constexpr const char* kOutsideArea = "Tento bod neleží v České republice.";

// Longitude first. With `refusal` set, a point outside the served territory
// (geo/territory.h: the Czech Republic and Slovakia with 10 km) shows
// kOutsideArea and returns with TransformState untouched.
void WgsToJtsk(double Longitude, double Latitude, double Height, AreaRefusal* refusal = nullptr);

// X and Y in the record's sign convention (both negative in the country), the
// height above Bessel. Y = 0 throws "Floating point division by zero".
void JtskToWgs(double X, double Y, double Height);

// The same into `record`, without the area check.
void WgsToJtsk(struct TransformState& record, double Longitude, double Latitude, double Height);
void JtskToWgs(struct TransformState& record, double X, double Y, double Height);
// Which transformation a front end runs: the program's own (above, the
// default) or ČÚZK's official chain (official.h: ETRS89 in, S-JTSK and normal
// heights in the Baltic system Bpv out, about 3 cm; it refuses a point outside
// ČÚZK's table with OutsideTableError and needs ČÚZK's grids).
enum class TransformMethod { Own, Official };

// The chosen method's transformation, writing TransformState as that method
// does. The official method has no area check: `refusal` is the own method's
// alone, ČÚZK's table decides where the official one works.
void WgsToJtsk(
    TransformMethod method, double Longitude, double Latitude, double Height, AreaRefusal* refusal = nullptr);
void JtskToWgs(TransformMethod method, double X, double Y, double Height);

// The chosen method's transformation into `record` (a worker thread's own),
// without the own method's area check.
void WgsToJtsk(
    struct TransformState& record, TransformMethod method, double Longitude, double Latitude, double Height);
void JtskToWgs(struct TransformState& record, TransformMethod method, double X, double Y, double Height);

// Whether the height that the method writes into OutputHeight of WgsToJtsk
// (and takes as the height of JtskToWgs) is a normal height in the Baltic
// system Bpv, not a height above the Bessel ellipsoid.
constexpr bool HeightIsBpv(TransformMethod method)
{
    return method == TransformMethod::Official;
}

} // namespace prevod
