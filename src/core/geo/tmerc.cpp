/*
 * Maps latitude and longitude to plane coordinates and back through a conformal sphere and a
 * six-term correction. The constructor reduces the definition to the series coefficients, the
 * scaled radius and the origin's xi0_, and Forward and Inverse then read these without changing
 * them. Forward takes the latitude's tangent to the conformal one, projects it as on a sphere,
 * adds the alpha_ series, then scales and shifts. Inverse undoes the same steps in reverse, with
 * beta_ subtracted and Newton's method for the latitude.
 */
#include "core/geo/tmerc.h"

#include "core/geo/constants.h"
#include "core/geo/xmath.h"

#include <cmath>

namespace prevod::geo {

namespace {

long double Sinh(long double x)
{
    const long double ex = xmath::Exp(x);
    return (ex - 1.0L / ex) / 2.0L;
}

long double Asinh(long double x)
{
    // Works on |x| and puts the sign back, because x + sqrt(x*x + 1) cancels for a large negative
    // x: at -1000 it would be -1000 + 1000.0005.
    const long double y = std::fabs(x);
    const long double r = xmath::Log(y + sqrtl(y * y + 1.0L));
    return x < 0 ? -r : r;
}

long double Atanh(long double x)
{
    // Needs |x| < 1. ConformalTan passes e sin(phi), which never exceeds e.
    return xmath::Log((1.0L + x) / (1.0L - x)) / 2.0L;
}

} // namespace

TransverseMercator::TransverseMercator(const TmDefinition& definition)
    : d_(definition)
{
    // For an inverse flattening of 298.257, f = 0.0033528, e2_ = 0.0066944 and n = 0.0016792. e_
    // must be set before ConformalTan runs below, and alpha_ before Series.
    const long double f = 1.0L / d_.InverseFlattening;
    e2_ = f * (2.0L - f);
    e_ = sqrtl(e2_);
    const long double n = f / (2.0L - f);
    const long double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
    // Karney (2011), eqs. 14, 35 and 36.
    const long double A = d_.SemiMajor / (1.0L + n) * (1.0L + n2 / 4.0L + n4 / 64.0L + n6 / 256.0L);
    scaledRadius_ = d_.Scale * A;
    // Coefficient j starts at n^j and stops at n^6. For that n the first is about 0.00084, some
    // 5.3 km on the ground, and the last about 1e-10 m.
    alpha_[0] = n / 2.0L - 2.0L * n2 / 3.0L + 5.0L * n3 / 16.0L + 41.0L * n4 / 180.0L - 127.0L * n5 / 288.0L
        + 7891.0L * n6 / 37800.0L;
    alpha_[1] = 13.0L * n2 / 48.0L - 3.0L * n3 / 5.0L + 557.0L * n4 / 1440.0L + 281.0L * n5 / 630.0L
        - 1983433.0L * n6 / 1935360.0L;
    alpha_[2]
        = 61.0L * n3 / 240.0L - 103.0L * n4 / 140.0L + 15061.0L * n5 / 26880.0L + 167603.0L * n6 / 181440.0L;
    alpha_[3] = 49561.0L * n4 / 161280.0L - 179.0L * n5 / 168.0L + 6601661.0L * n6 / 7257600.0L;
    alpha_[4] = 34729.0L * n5 / 80640.0L - 3418889.0L * n6 / 1995840.0L;
    alpha_[5] = 212378941.0L * n6 / 319334400.0L;
    beta_[0] = n / 2.0L - 2.0L * n2 / 3.0L + 37.0L * n3 / 96.0L - n4 / 360.0L - 81.0L * n5 / 512.0L
        + 96199.0L * n6 / 604800.0L;
    beta_[1] = n2 / 48.0L + n3 / 15.0L - 437.0L * n4 / 1440.0L + 46.0L * n5 / 105.0L
        - 1118711.0L * n6 / 3870720.0L;
    beta_[2] = 17.0L * n3 / 480.0L - 37.0L * n4 / 840.0L - 209.0L * n5 / 4480.0L + 5569.0L * n6 / 90720.0L;
    beta_[3] = 4397.0L * n4 / 161280.0L - 11.0L * n5 / 504.0L - 830251.0L * n6 / 7257600.0L;
    beta_[4] = 4583.0L * n5 / 161280.0L - 108847.0L * n6 / 3991680.0L;
    beta_[5] = 20648693.0L * n6 / 638668800.0L;

    // The origin latitude's xi, on the central meridian (eta = 0).
    long double sinPhi0 = 0, cosPhi0 = 1;
    xmath::SinCos(d_.OriginLatitude * kDegree, sinPhi0, cosPhi0);
    // The same steps as Forward with a longitude difference of 0, so that the origin maps exactly
    // to the false easting and northing.
    xi0_ = xmath::Atan2(ConformalTan(sinPhi0 / cosPhi0), 1.0L);
    long double eta0 = 0;
    Series(alpha_, 1.0L, xi0_, eta0);
}

long double TransverseMercator::ConformalTan(long double tau) const
{
    // tau / root is sin(phi). At 45 degrees with e = 0.0818192, sigma = 0.004739 and the result is
    // 0.993309, a conformal latitude of about 44.81 degrees. With e = 0 tau comes back unchanged.
    const long double root = sqrtl(1.0L + tau * tau);
    const long double sigma = Sinh(e_ * Atanh(e_ * tau / root));
    return tau * sqrtl(1.0L + sigma * sigma) - sigma * root;
}

// Newton's method on tau' (tau), Karney (2011), eqs. 19 to 21: from tau'
// itself, two or three steps reach the last bit.
long double TransverseMercator::GeodeticTan(long double conformalTau) const
{
    long double tau = conformalTau;
    for (int i = 0; i < 8; ++i) {
        const long double t = ConformalTan(tau);
        // The derivative of tau' by tau; at the equator it is 1 - e2_.
        const long double slope = (1.0L - e2_) * sqrtl(1.0L + t * t) * sqrtl(1.0L + tau * tau)
            / (1.0L + (1.0L - e2_) * tau * tau);
        const long double step = (conformalTau - t) / slope;
        tau += step;
        // Negated so that a NaN step ends the loop too. The tolerance grows with tau, which is
        // huge near the poles.
        if (!(std::fabs(step) >= 1e-18L * (1.0L + std::fabs(tau))))
            break;
    }
    return tau;
}

void TransverseMercator::Series(
    const long double (&c)[6], long double sign, long double& xi, long double& eta) const
{
    // sin and cos of 2 zeta, zeta = xi + i eta.
    long double s = 0, co = 1;
    xmath::SinCos(2.0L * xi, s, co);
    const long double ex = xmath::Exp(2.0L * eta);
    const long double sh = (ex - 1.0L / ex) / 2.0L, ch = (ex + 1.0L / ex) / 2.0L; // sinh, cosh of 2 eta
    const long double sinRe = s * ch, sinIm = co * sh; // sin 2 zeta
    const long double cosRe = co * ch, cosIm = -s * sh; // cos 2 zeta
    // b_k = c_k + 2 cos(2 zeta) b_{k+1} - b_{k+2}; the sum is b_1 sin(2 zeta).
    long double b1Re = 0, b1Im = 0, b2Re = 0, b2Im = 0;
    // At xi = pi/4, eta = 0 the cosine is 0 and the sine 1, so the sum comes to c[0] - c[2] +
    // c[4].
    for (int k = 5; k >= 0; --k) {
        const long double re = c[k] + 2.0L * (cosRe * b1Re - cosIm * b1Im) - b2Re;
        const long double im = 2.0L * (cosRe * b1Im + cosIm * b1Re) - b2Im;
        b2Re = b1Re, b2Im = b1Im;
        b1Re = re, b1Im = im;
    }
    xi += sign * (b1Re * sinRe - b1Im * sinIm);
    eta += sign * (b1Re * sinIm + b1Im * sinRe);
}

void TransverseMercator::Forward(
    long double latitude, long double longitude, long double& easting, long double& northing) const
{
    long double sinPhi = 0, cosPhi = 1, sinL = 0, cosL = 1;
    xmath::SinCos(latitude * kDegree, sinPhi, cosPhi);
    xmath::SinCos((longitude - d_.CentralMeridian) * kDegree, sinL, cosL);
    // At a pole the cosine of the rounded pi/2 may come out a hair below
    // zero, which would turn the pole into the other one.
    const long double tauPrime = ConformalTan(sinPhi / std::fabs(cosPhi));
    // atan2 keeps the sign of cosL, so a point more than 90 degrees from the central meridian gets
    // a xi beyond the pole.
    long double xi = xmath::Atan2(tauPrime, cosL);
    long double eta = Asinh(sinL / sqrtl(tauPrime * tauPrime + cosL * cosL));
    Series(alpha_, 1.0L, xi, eta);
    easting = d_.FalseEasting + scaledRadius_ * eta;
    northing = d_.FalseNorthing + scaledRadius_ * (xi - xi0_);
}

void TransverseMercator::Inverse(
    long double easting, long double northing, long double& latitude, long double& longitude) const
{
    // xi0_ comes back before the series, which needs xi counted from the equator.
    long double xi = (northing - d_.FalseNorthing) / scaledRadius_ + xi0_;
    long double eta = (easting - d_.FalseEasting) / scaledRadius_;
    Series(beta_, -1.0L, xi, eta);
    long double sinXi = 0, cosXi = 1;
    xmath::SinCos(xi, sinXi, cosXi);
    const long double sinhEta = Sinh(eta);
    const long double tauPrime = sinXi / sqrtl(sinhEta * sinhEta + cosXi * cosXi);
    const long double tau = GeodeticTan(tauPrime);
    latitude = xmath::Atan(tau) * kRadianInDegrees;
    // The sum is not wrapped: 5 degrees east of a central meridian of 177 gives 182.
    longitude = d_.CentralMeridian + xmath::Atan2(sinhEta, cosXi) * kRadianInDegrees;
}

} // namespace prevod::geo
