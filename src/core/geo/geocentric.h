#pragma once
// Geodetic -> geocentric coordinates on an ellipsoid, the formulas that both
// transformations share: the program's own method evaluates them in long
// double (through ellipsoid.cpp, value for value as before), the official
// chain in double. Only arithmetic and a square root, which is correctly
// rounded, so the result depends on the type alone.
// Angles come as their sine and cosine; lengths are metres.

#include <cmath>

namespace prevod::geo {

// Prime-vertical radius of curvature a / sqrt(1 - e^2 sin^2 phi).
template <class Real> Real PrimeVerticalRadius(Real a, Real e2, Real sinPhi)
{
    using std::sqrt;
    return a / sqrt(Real(1) - e2 * (sinPhi * sinPhi));
}

// cos phi (N + h) cos lambda, cos phi (N + h) sin lambda, (N (1 - e^2) + h) sin phi,
// with N the prime-vertical radius at phi.
template <class Real> Real GeocentricXOf(Real cosPhi, Real cosLambda, Real N, Real h)
{
    return cosPhi * (N + h) * cosLambda;
}

template <class Real> Real GeocentricYOf(Real cosPhi, Real sinLambda, Real N, Real h)
{
    return cosPhi * (N + h) * sinLambda;
}

template <class Real> Real GeocentricZOf(Real sinPhi, Real oneMinusE2, Real N, Real h)
{
    return (N * oneMinusE2 + h) * sinPhi;
}

} // namespace prevod::geo
