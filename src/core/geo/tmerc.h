#pragma once
// Transverse Mercator (EPSG method 9807) on an ellipsoid, by Krüger's series
// in the third flattening n to n^6, as Karney (2011, "Transverse Mercator
// with an accuracy of a few nanometers", J. Geodesy 85) gives them: within
// 5 nm of the exact mapping up to 3,900 km from the central meridian, far
// beyond the half-width of a zone. PROJ's tmerc and utm use the same series.
// Computed in long double through xmath, so that the series are the only
// approximation. Angles are degrees, lengths metres.

namespace prevod::geo {

struct TmDefinition {
    long double SemiMajor; // a, m
    long double InverseFlattening; // 1/f
    long double OriginLatitude; // degrees
    long double CentralMeridian; // degrees east
    long double Scale; // k0 on the central meridian
    long double FalseEasting; // m
    long double FalseNorthing; // m
};

class TransverseMercator {
public:
    explicit TransverseMercator(const TmDefinition& definition);

    // Latitude and longitude -> easting and northing.
    void Forward(
        long double latitude, long double longitude, long double& easting, long double& northing) const;
    // Easting and northing -> latitude and longitude.
    void Inverse(
        long double easting, long double northing, long double& latitude, long double& longitude) const;

private:
    // zeta + sum c_j sin(2 j zeta) of the complex zeta = xi + i eta, by
    // Clenshaw's sum; sign -1 subtracts the sum.
    void Series(const long double (&c)[6], long double sign, long double& xi, long double& eta) const;
    // The conformal latitude's tangent of the geodetic latitude's, and back.
    long double ConformalTan(long double tau) const;
    long double GeodeticTan(long double conformalTau) const;

    TmDefinition d_;
    long double e_; // first eccentricity
    long double e2_;
    long double scaledRadius_; // k0 A, A the rectifying radius
    long double alpha_[6]; // forward series
    long double beta_[6]; // inverse series
    long double xi0_; // the origin latitude's xi
};

} // namespace prevod::geo
