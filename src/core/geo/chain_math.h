#pragma once
// The elementary functions of the official chains, in double, the same bits
// on every system: each is computed in extended precision by xmath (whose
// results do not depend on the C library for the chains' arguments) and
// rounded once to double. The C libraries' own double functions differ in
// the last bit from one system to the next (msvcrt's asin, atan, tan, pow
// among them), which moved a printed millimetre of the inverse chain now
// and then.

namespace prevod::geo::chain {

double Sin(double x);
double Cos(double x);
double Tan(double x);
double Asin(double x);
double Atan(double x);
double Atan2(double y, double x);
// x^y for x > 0, as the chains need it: exp(y ln x).
double Pow(double x, double y);
double Hypot(double x, double y);

} // namespace prevod::geo::chain
