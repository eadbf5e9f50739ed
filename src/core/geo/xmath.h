#pragma once
// The elementary functions of the transformations, in extended precision.
//
// Every step of both transformations takes its sines, cosines, tangents, arc
// tangents, exponentials and logarithms from here, and from nowhere else.
// Where long double is the x87 format (64-bit significand), sine, cosine and
// tangent reduce the argument themselves and evaluate a table-driven kernel
// in twice the extended precision: the C library reduces every angle above
// pi/4 by its general (and slow) method, and nearly all of ours are above.
// The arc tangent likewise takes a table point and a short series up to 8,
// and the C library beyond; atan2 does so right of the axis, through the
// quotient in two parts. The exponential (a table of 2^(j/256)) and the
// logarithm (a table of 1/c and ln c, with the exponent taken from the
// bits) take the arguments of the transformations' powers the same way, in
// place of the x87 instructions that the C library runs. Their results are
// within an ulp of the true value (nearly always the nearest extended
// value), and mostly the same as the C library's to the last bit. With
// another long double format the C library's functions run unchanged.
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
