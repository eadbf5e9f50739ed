#pragma once
// The elementary functions of the transformations, in extended precision.
//
// Every step of both transformations takes its sines, cosines, tangents, arc
// tangents, exponentials and logarithms from here, and from nowhere else.
// Where long double is the x87 format (64-bit significand), sine, cosine and
// tangent reduce the argument themselves and evaluate a table-driven kernel
// in twice the extended precision: the C library reduces every angle above
// pi/4 by its general (and slow) method, and nearly all of ours are above.
// The arc tangent (up to 8, the C library beyond), atan2 right of the axis,
// the exponential and the logarithm over the arguments of the
// transformations likewise take a table point and a short series, in
// pairs of doubles: the SSE arithmetic runs several times faster than the
// x87 instructions the C library uses for them, and faster than the x87
// arithmetic of the trigonometric kernel. Their results are within an ulp
// of the true value (nearly always the nearest extended value), and mostly
// the same as the C library's to the last bit. With another long double
// format the C library's functions run unchanged.
//
// The functions are compiled apart from their callers, so the compiler never
// folds a call on a constant argument with a rounding of its own.

namespace prevod::xmath {

long double Sin(long double x);
long double Cos(long double x);
// Both of one angle, with a single reduction; the same values as Sin and Cos.
void SinCos(long double x, long double& sine, long double& cosine);
long double Tan(long double x);

long double Atan(long double x);
long double Atan2(long double y, long double x);
long double Exp(long double x);
long double Log(long double x);

} // namespace prevod::xmath
