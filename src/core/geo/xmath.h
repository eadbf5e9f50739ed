#pragma once
// The elementary functions of the transformations, in extended precision.
//
// Every step of both transformations takes its sines, cosines, tangents, arc
// tangents, exponentials and logarithms from here, and from nowhere else.
// Where long double is the x87 format (64-bit significand), each function
// takes the arguments of the transformations itself: the C library reduces
// every angle above pi/4 by its general (and slow) method, and nearly all of
// ours are above, and it runs the rest on the x87 unit. Sine, cosine and
// tangent (up to 64, the C library beyond) reduce by pi/2 themselves, the
// arc tangent (up to 8), atan2 right of the axis, the exponential and the
// logarithm take their own ranges; each then takes a table point and a
// short series, in pairs of doubles: the SSE arithmetic runs several times
// faster than x87 instructions, and a pair carries twice the 53 bits. The
// extended argument goes in as a pair exactly, and the result comes out of
// one extended addition, rounded once: within an ulp of the true value and
// nearly always the nearest extended value, where the C library's own
// results miss it now and then by an ulp. With another long double format
// the C library's functions run unchanged.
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
