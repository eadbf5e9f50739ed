#pragma once
// The two transformations between WGS84 and S-JTSK. Both take their inputs as
// arguments and leave every result and intermediate value in TransformState,
// or in a record of the caller's: a worker thread transforms into its own.
// A floating-point failure throws MathError; the fields a call has not yet
// reached keep their earlier values.

#include <string>

namespace prevod {

struct TransformState;

// Refusal of a point outside the area box. Only the WGS -> JTSK dialog passes
// one: the bulk conversion and prevod-cli transform every point silently.
class AreaRefusal {
public:
    virtual ~AreaRefusal() = default;
    // Shows the text to the user (modal, OK button).
    virtual void Refuse(const std::string& message) = 0;
};

inline constexpr const char* kOutsideArea = "Tento bod neleží v České repiblice.";

// Longitude first. With `refusal` set, a point outside the box 49.95..51.7 N,
// 11.2..19.417 E shows kOutsideArea and returns with TransformState untouched.
void WgsToJtsk(double Longitude, double Latitude, double Height, AreaRefusal* refusal = nullptr);

// X and Y in the record's sign convention (both negative in the country), the
// height above Bessel. Y = 0 throws "Floating point division by zero".
void JtskToWgs(double X, double Y, double Height);

// The same into `record`, without the area box.
void WgsToJtsk(struct TransformState& record, double Longitude, double Latitude, double Height);
void JtskToWgs(struct TransformState& record, double X, double Y, double Height);

} // namespace prevod
