#include "core/geo/official.h"

#include "core/base/errors.h"
#include "core/geo/chain_math.h"
#include "core/geo/constants.h"
#include "core/geo/ellipsoid.h"
#include "core/geo/geocentric.h"
#include "core/geo/gku.h"
#include "core/geo/gku_grids.h"
#include "core/geo/official_constants.h"
#include "core/geo/official_steps.h"
#include "core/geo/store.h"
#include "core/geo/territory.h"
#include "core/geo/transform_state.h"

#include <atomic>
#include <cmath>

namespace prevod {
namespace geo {
// The chain's own numbers hide the own method's of the same names (kDegree,
// kHelmert..., kBesselA) inside this namespace.
namespace official {

// Geodetic <-> geocentric ------------------------------------------------------

Geocentric ToGeocentric(const EllipsoidShape& ellipsoid, const Geodetic& g, double& normalRadius)
{
    const double sinPhi = chain::Sin(g.phi), cosPhi = chain::Cos(g.phi);
    const double sinLambda = chain::Sin(g.lambda), cosLambda = chain::Cos(g.lambda);
    const double N = PrimeVerticalRadius(ellipsoid.a, ellipsoid.e2, sinPhi);
    normalRadius = N;
    return { GeocentricXOf(cosPhi, cosLambda, N, g.h), GeocentricYOf(cosPhi, sinLambda, N, g.h),
        GeocentricZOf(sinPhi, 1.0 - ellipsoid.e2, N, g.h) };
}

// phi <- atan((Z + e^2 N(phi) sin phi) / p) from atan(Z / (p (1 - e^2))),
// until a step changes phi by less than kLatitudeTolerance; each step cuts
// the error by about e^2. steps[] keeps the first three latitudes.
Geodetic ToGeodetic(const EllipsoidShape& ellipsoid, const Geocentric& c, double steps[3])
{
    const double p = chain::Hypot(c.X, c.Y);
    double phi = chain::Atan(c.Z / (p * (1.0 - ellipsoid.e2)));
    steps[0] = steps[1] = steps[2] = phi;
    for (int i = 1; i < 20; ++i) {
        const double sinPhi = chain::Sin(phi);
        const double next = chain::Atan(
            (c.Z + ellipsoid.e2 * PrimeVerticalRadius(ellipsoid.a, ellipsoid.e2, sinPhi) * sinPhi) / p);
        const bool settled = !(std::fabs(next - phi) >= kLatitudeTolerance); // a NaN ends it too
        phi = next;
        for (int k = i; k < 3; ++k)
            steps[k] = phi;
        if (settled)
            break;
    }
    const double h = p / chain::Cos(phi) - PrimeVerticalRadius(ellipsoid.a, ellipsoid.e2, chain::Sin(phi));
    return { phi, chain::Atan2(c.Y, c.X), h };
}

namespace {

// Helmert (see the sign conventions in official_constants.h) -----------------

Geocentric EtrsToBessel(const Geocentric& etrs)
{
    const double dx = etrs.X - kHelmertTx, dy = etrs.Y - kHelmertTy, dz = etrs.Z - kHelmertTz;
    const double m = 1.0 + kHelmertScale;
    return { (dx - kHelmertRz * dy + kHelmertRy * dz) / m, (kHelmertRz * dx + dy - kHelmertRx * dz) / m,
        (-kHelmertRy * dx + kHelmertRx * dy + dz) / m };
}

Geocentric BesselToEtrs(const Geocentric& b)
{
    const double m = 1.0 + kHelmertScale;
    return { kHelmertTx + m * (b.X + kHelmertRz * b.Y - kHelmertRy * b.Z),
        kHelmertTy + m * (-kHelmertRz * b.X + b.Y + kHelmertRx * b.Z),
        kHelmertTz + m * (kHelmertRy * b.X - kHelmertRx * b.Y + b.Z) };
}

// Krovak (EPSG 9819) -----------------------------------------------------------

// The derived constants of the guidance note, computed once.
struct KrovakTerms {
    double e, B, t0, n, r0;
    double sinAlphaC, cosAlphaC;
    double tanParallelTerm; // tan(pi/4 + phiP/2)

    KrovakTerms()
    {
        const double e2 = kBesselE2;
        const double a = kBesselA;
        e = std::sqrt(e2);
        const double sinPhiC = chain::Sin(kProjectionCentreLatitude);
        const double cosPhiC = chain::Cos(kProjectionCentreLatitude);
        const double A = a * std::sqrt(1.0 - e2) / (1.0 - e2 * sinPhiC * sinPhiC);
        B = std::sqrt(1.0 + e2 * chain::Pow(cosPhiC, 4) / (1.0 - e2));
        const double gamma0 = chain::Asin(sinPhiC / B);
        t0 = chain::Tan(kQuarterPi + gamma0 / 2.0)
            * chain::Pow((1.0 + e * sinPhiC) / (1.0 - e * sinPhiC), e * B / 2.0)
            / chain::Pow(chain::Tan(kQuarterPi + kProjectionCentreLatitude / 2.0), B);
        n = chain::Sin(kPseudoStandardParallel);
        r0 = kPseudoStandardParallelScale * A / chain::Tan(kPseudoStandardParallel);
        sinAlphaC = chain::Sin(kConeAxisColatitude);
        cosAlphaC = chain::Cos(kConeAxisColatitude);
        tanParallelTerm = chain::Tan(kQuarterPi + kPseudoStandardParallel / 2.0);
    }
};

const KrovakTerms& Krovak()
{
    static const KrovakTerms terms;
    return terms;
}

// ((1 + e sin phi) / (1 - e sin phi))^(e/2 * power).
double EccentricityTerm(const KrovakTerms& k, double phi, double power)
{
    const double eSinPhi = k.e * chain::Sin(phi);
    return chain::Pow((1.0 + eSinPhi) / (1.0 - eSinPhi), k.e / 2.0 * power);
}

} // namespace

Plane KrovakForward(struct TransformState& r, double phi, double lambda)
{
    const KrovakTerms& k = Krovak();
    const double U = 2.0
        * (chain::Atan(
               k.t0 * chain::Pow(chain::Tan(phi / 2.0 + kQuarterPi), k.B) / EccentricityTerm(k, phi, k.B))
            - kQuarterPi);
    const double V = k.B * (kOriginLongitude - lambda);
    const double T = chain::Asin(k.cosAlphaC * chain::Sin(U) + k.sinAlphaC * chain::Cos(U) * chain::Cos(V));
    const double D = chain::Asin(chain::Cos(U) * chain::Sin(V) / chain::Cos(T));
    const double theta = k.n * D;
    const double rho
        = k.r0 * chain::Pow(k.tanParallelTerm, k.n) / chain::Pow(chain::Tan(T / 2.0 + kQuarterPi), k.n);
    r.SphereLatitude = U;
    r.SphereLongitude = V;
    r.ConeLatitude = T;
    r.ConeLongitude = D;
    r.Rho = rho;
    r.Epsilon = theta;
    r.RhoCosEpsilon = rho * chain::Cos(theta);
    r.RhoSinEpsilon = rho * chain::Sin(theta);
    return { r.RhoCosEpsilon, r.RhoSinEpsilon };
}

// Bessel latitude and longitude, rad.
Geodetic KrovakBackward(struct TransformState& r, const Plane& plane)
{
    const KrovakTerms& k = Krovak();
    const double rho = chain::Hypot(plane.Xp, plane.Yp);
    const double theta = chain::Atan2(plane.Yp, plane.Xp);
    const double D = theta / k.n;
    const double T = 2.0 * (chain::Atan(chain::Pow(k.r0 / rho, 1.0 / k.n) * k.tanParallelTerm) - kQuarterPi);
    const double U = chain::Asin(k.cosAlphaC * chain::Sin(T) - k.sinAlphaC * chain::Cos(T) * chain::Cos(D));
    const double V = chain::Asin(chain::Cos(T) * chain::Sin(D) / chain::Cos(U));
    const double lambda = kOriginLongitude - V / k.B;
    const double conformal
        = chain::Pow(k.t0, -1.0 / k.B) * chain::Pow(chain::Tan(U / 2.0 + kQuarterPi), 1.0 / k.B);
    double phi = U;
    for (int i = 0; i < 20; ++i) {
        const double next = 2.0 * (chain::Atan(conformal * EccentricityTerm(k, phi, 1.0)) - kQuarterPi);
        const bool settled = !(std::fabs(next - phi) >= kLatitudeTolerance);
        phi = next;
        if (settled)
            break;
    }
    r.Rho = rho;
    r.Epsilon = theta;
    r.ConeLongitude = D;
    r.ConeLatitude = T;
    r.SphereLatitude = U;
    r.SphereLongitude = V;
    return { phi, lambda, 0.0 };
}

namespace {

// Modified Krovak (EPSG 1042) --------------------------------------------------

// The polynomial's dX, dY at the plane point (southing, westing).
Plane ModifiedCorrection(const Plane& p)
{
    const double Xr = p.Xp - kModifiedOriginX;
    const double Yr = p.Yp - kModifiedOriginY;
    const double Xr2 = Xr * Xr, Yr2 = Yr * Yr;
    const double quartic = Xr2 * Xr2 + Yr2 * Yr2 - 6.0 * Xr2 * Yr2;
    const double dX = kC1 + kC3 * Xr - kC4 * Yr - 2.0 * kC6 * Xr * Yr + kC5 * (Xr2 - Yr2)
        + kC7 * Xr * (Xr2 - 3.0 * Yr2) - kC8 * Yr * (3.0 * Xr2 - Yr2) + 4.0 * kC9 * Xr * Yr * (Xr2 - Yr2)
        + kC10 * quartic;
    const double dY = kC2 + kC3 * Yr + kC4 * Xr + 2.0 * kC5 * Xr * Yr + kC6 * (Xr2 - Yr2)
        + kC8 * Xr * (Xr2 - 3.0 * Yr2) + kC7 * Yr * (3.0 * Xr2 - Yr2) - 4.0 * kC10 * Xr * Yr * (Xr2 - Yr2)
        + kC9 * quartic;
    return { dX, dY };
}

} // namespace

// The Bessel position in degrees with its minutes and seconds, as the own
// method shows them.
void StoreBesselPosition(struct TransformState& r, const Geodetic& bessel)
{
    r.BesselLatitude = bessel.phi / kDegree;
    r.BesselLongitude = bessel.lambda / kDegree;
    StoreBesselMinutesAndSeconds(r, FieldStore(FlagCheck::AfterTheSteps));
}

namespace {

// A floating-point failure before a grid is consulted ends the call with
// its MathError, as in the own method, rather than as a point "outside".
void CheckBeforeGrid()
{
    CheckFloatingPointFlags();
}

// The start of either direction: the grids (loaded on first use, or the
// error that they cannot be), clear flags, the input height, no Jung step.
const CuzkGrids& Begin(struct TransformState& r, double height)
{
    const CuzkGrids& grids = OfficialGrids();
    ClearFloatingPointFlags();
    r.InputHeight = height;
    r.JungDx = 0; // no Jung step in the official chain: see official.h
    r.JungDy = 0;
    return grids;
}

} // namespace

void Forward(struct TransformState& r, double latitude, double longitude, double height)
{
    const CuzkGrids& grids = Begin(r, height);
    r.Latitude = latitude;
    r.Longitude = longitude;

    const Geodetic etrs { latitude * kDegree, longitude * kDegree, height };
    const Geocentric w = ToGeocentric(kGrs80, etrs, r.NormalRadius);
    r.WgsX = w.X, r.WgsY = w.Y, r.WgsZ = w.Z;
    const Geocentric b = EtrsToBessel(w);
    r.BesselX = b.X, r.BesselY = b.Y, r.BesselZ = b.Z;
    double steps[3];
    const Geodetic bessel = ToGeodetic(kBessel, b, steps);
    r.LatitudeStep0 = steps[0], r.LatitudeStep1 = steps[1], r.LatitudeStep2 = steps[2];
    StoreBesselPosition(r, bessel);

    const Plane p = KrovakForward(r, bessel.phi, bessel.lambda);
    const Plane d = ModifiedCorrection(p);
    const double E05 = -(p.Yp - d.Yp);
    const double N05 = -(p.Xp - d.Xp);
    CheckBeforeGrid();

    // E = E05 - dE(E, N), N = N05 - dN(E, N), by fixed-point iteration: a
    // single evaluation at (E05, N05) jumps by up to 3 cm near the lines
    // half-way between nodes, where the biquadratic window changes.
    double E = E05, N = N05;
    for (int i = 0; i < kTableMaxIterations; ++i) {
        const TableCorrection c = grids.Table.At(E, N);
        const double nextE = E05 - c.dE, nextN = N05 - c.dN;
        const bool settled = std::fabs(nextE - E) < kTableTolerance && std::fabs(nextN - N) < kTableTolerance;
        E = nextE, N = nextN;
        if (settled)
            break;
    }
    r.JtskX = E;
    r.JtskY = N;
    r.TabDx = E05 - E; // X05 = JtskX + TabDx
    r.TabDy = N05 - N;
    r.OutputHeight = height - grids.Geoid.UndulationAt(latitude, longitude);
    CheckFloatingPointFlags();
}

void Backward(struct TransformState& r, double X, double Y, double height)
{
    const CuzkGrids& grids = Begin(r, height);
    r.JtskX = X;
    r.JtskY = Y;
    CheckBeforeGrid();

    const TableCorrection c = grids.Table.At(X, Y);
    r.TabDx = c.dE; // X05 = JtskX + TabDx
    r.TabDy = c.dN;
    const Plane p05 { -(Y + c.dN), -(X + c.dE) };
    const Plane d = ModifiedCorrection(p05);
    Geodetic bessel = KrovakBackward(r, { p05.Xp + d.Xp, p05.Yp + d.Yp });
    StoreBesselPosition(r, bessel);

    // The Bessel height whose ETRS89 height is H + zeta at the ETRS89
    // position: start from H and move by the difference.
    bessel.h = height;
    Geodetic etrs {};
    for (int round = 0; round < kHeightMaxRounds; ++round) {
        const Geocentric b = ToGeocentric(kBessel, bessel, r.NormalRadius);
        const Geocentric w = BesselToEtrs(b);
        double steps[3];
        etrs = ToGeodetic(kGrs80, w, steps);
        r.BesselX = b.X, r.BesselY = b.Y, r.BesselZ = b.Z;
        r.WgsX = w.X, r.WgsY = w.Y, r.WgsZ = w.Z;
        r.LatitudeStep0 = steps[0], r.LatitudeStep1 = steps[1], r.LatitudeStep2 = steps[2];
        CheckBeforeGrid();
        const double miss
            = height + grids.Geoid.UndulationAt(etrs.phi / kDegree, etrs.lambda / kDegree) - etrs.h;
        if (!(std::fabs(miss) >= kHeightTolerance))
            break;
        bessel.h += miss;
    }
    r.Latitude = etrs.phi / kDegree;
    r.Longitude = etrs.lambda / kDegree;
    r.OutputHeight = etrs.h;
    CheckFloatingPointFlags();
}

namespace {

// An ETRS89 position near the S-JTSK point, to choose a chain by: the
// inverse Krovak and ČÚZK's Helmert, a metre or so off.
Geodetic ApproximateEtrs(double X, double Y)
{
    struct TransformState scratch;
    Geodetic bessel = KrovakBackward(scratch, { -Y, -X });
    double radius = 0, steps[3];
    return ToGeodetic(kGrs80, BesselToEtrs(ToGeocentric(kBessel, bessel, radius)), steps);
}

// Whether ČÚZK's table covers the S-JTSK point of an ETRS89 position: the
// chain's steps up to S-JTSK/05, a few centimetres from S-JTSK.
bool CuzkTableCovers(double latitude, double longitude)
{
    const CuzkGrids& grids = OfficialGrids();
    double radius = 0, steps[3];
    const Geodetic bessel = ToGeodetic(kBessel,
        EtrsToBessel(ToGeocentric(kGrs80, { latitude * kDegree, longitude * kDegree, 0.0 }, radius)), steps);
    struct TransformState scratch;
    const Plane p = KrovakForward(scratch, bessel.phi, bessel.lambda);
    const Plane d = ModifiedCorrection(p);
    return grids.Table.Covers(-(p.Yp - d.Yp), -(p.Xp - d.Xp));
}

} // namespace

// S-JTSK/05 by its EPSG definition (EPSG:5226 and method 1042), without
// the table -----------------------------------------------------------------

Plane Jtsk05Of(
    struct TransformState& r, double latitude, double longitude, double height, double& besselHeight)
{
    ClearFloatingPointFlags();
    double normalRadius = 0;
    const Geocentric w
        = ToGeocentric(kGrs80, { latitude * kDegree, longitude * kDegree, height }, normalRadius);
    double steps[3];
    const Geodetic bessel = ToGeodetic(kBessel, EtrsToBessel(w), steps);
    besselHeight = bessel.h;
    const Plane p = KrovakForward(r, bessel.phi, bessel.lambda);
    const Plane d = ModifiedCorrection(p);
    CheckFloatingPointFlags();
    return { -(p.Yp - d.Yp), -(p.Xp - d.Xp) };
}

void EtrsOf(struct TransformState& r, double E05, double N05, double besselHeight, double& latitude,
    double& longitude, double& height)
{
    ClearFloatingPointFlags();
    const Plane p05 { -N05, -E05 };
    const Plane d = ModifiedCorrection(p05);
    Geodetic bessel = KrovakBackward(r, { p05.Xp + d.Xp, p05.Yp + d.Yp });
    bessel.h = besselHeight;
    double normalRadius = 0;
    double steps[3];
    const Geodetic etrs
        = ToGeodetic(kGrs80, BesselToEtrs(ToGeocentric(kBessel, bessel, normalRadius)), steps);
    latitude = etrs.phi / kDegree;
    longitude = etrs.lambda / kDegree;
    height = etrs.h;
    CheckFloatingPointFlags();
}

} // namespace official

namespace {
std::atomic<OfficialChain> requestedChain { OfficialChain::Automatic };
} // namespace

Jtsk05Plane Jtsk05OfEtrs(double latitude, double longitude, double height)
{
    struct TransformState scratch { };
    double besselHeight = 0;
    const official::Plane p = official::Jtsk05Of(scratch, latitude, longitude, height, besselHeight);
    return { p.Xp, p.Yp, besselHeight };
}

void EtrsOfJtsk05(const Jtsk05Plane& point, double& latitude, double& longitude, double& height)
{
    struct TransformState scratch { };
    official::EtrsOf(scratch, point.E, point.N, point.Height, latitude, longitude, height);
}

void TableJtskToJtsk05(double X, double Y, double& E05, double& N05)
{
    const CuzkGrids& grids = OfficialGrids();
    ClearFloatingPointFlags();
    const TableCorrection c = grids.Table.At(X, Y);
    E05 = X + c.dE;
    N05 = Y + c.dN;
    CheckFloatingPointFlags();
}

void TableJtsk05ToJtsk(double E05, double N05, double& X, double& Y)
{
    const CuzkGrids& grids = OfficialGrids();
    ClearFloatingPointFlags();
    // As the chain's forward direction inverts the table.
    double E = E05, N = N05;
    for (int i = 0; i < official::kTableMaxIterations; ++i) {
        const TableCorrection c = grids.Table.At(E, N);
        const double nextE = E05 - c.dE, nextN = N05 - c.dN;
        const bool settled = std::fabs(nextE - E) < official::kTableTolerance
            && std::fabs(nextN - N) < official::kTableTolerance;
        E = nextE, N = nextN;
        if (settled)
            break;
    }
    X = E;
    Y = N;
    CheckFloatingPointFlags();
}

void OfficialForward(struct TransformState& record, double latitude, double longitude, double height)
{
    official::Forward(record, latitude, longitude, height);
}

void OfficialBackward(struct TransformState& record, double X, double Y, double height)
{
    official::Backward(record, X, Y, height);
}

} // namespace geo

OfficialChain ChooseOfficialChain(double latitude, double longitude, OfficialChain requested)
{
    if (requested != OfficialChain::Automatic)
        return requested;
    // The country the point lies in chooses its office's chain, where that
    // chain's grids cover it; near the Czech-Slovak border, where the
    // borders data cannot tell, and outside, the grids alone: ČÚZK's table
    // where it covers the point, else GKÚ's.
    const geo::Country country = geo::CountryAt(latitude, longitude);
    const bool slovakGrids = geo::SlovakGridsCover(latitude, longitude);
    if (country == geo::Country::Slovakia && slovakGrids)
        return OfficialChain::Gku;
    // GKÚ's rectangles first: outside them, ČÚZK's chain either way, and
    // without computing where its table is.
    if (!slovakGrids || country == geo::Country::Czechia
        || geo::official::CuzkTableCovers(latitude, longitude))
        return OfficialChain::Cuzk;
    return OfficialChain::Gku;
}

void SetRequestedOfficialChain(OfficialChain chain)
{
    geo::requestedChain.store(chain);
}

OfficialChain RequestedOfficialChain()
{
    return geo::requestedChain.load();
}

const char* OfficialChainOwner(OfficialChain chain)
{
    return chain == OfficialChain::Gku ? "GKÚ" : "ČÚZK";
}

const char* OfficialChainCode(OfficialChain chain)
{
    return chain == OfficialChain::Gku ? "sk" : "cz";
}

OfficialChain ChainOf(const struct TransformState& record)
{
    if (record.OfficialChain == 2)
        return OfficialChain::Gku;
    if (record.OfficialChain == 1)
        return OfficialChain::Cuzk;
    return OfficialChain::Automatic;
}

namespace {

// The results to 0.001 m, as the own method rounds them.
double Millimetres(double value)
{
    return static_cast<double>(geo::RoundToStep(value, geo::kMillimetresPerMetre));
}

} // namespace

void OfficialWgsToJtsk(double Longitude, double Latitude, double Height)
{
    OfficialWgsToJtsk(TransformState, Longitude, Latitude, Height);
}

void OfficialJtskToWgs(double X, double Y, double Height)
{
    OfficialJtskToWgs(TransformState, X, Y, Height);
}

void OfficialWgsToJtsk(struct TransformState& record, double Longitude, double Latitude, double Height)
{
    struct TransformState work = record;
    if (ChooseOfficialChain(Latitude, Longitude, RequestedOfficialChain()) == OfficialChain::Gku) {
        geo::GkuForward(work, Latitude, Longitude, Height);
        work.OfficialChain = 2;
    } else {
        geo::OfficialForward(work, Latitude, Longitude, Height);
        work.OfficialChain = 1;
    }
    work.JtskX = Millimetres(work.JtskX);
    work.JtskY = Millimetres(work.JtskY);
    work.OutputHeight = Millimetres(work.OutputHeight);
    record = work;
}

void OfficialJtskToWgs(struct TransformState& record, double X, double Y, double Height)
{
    struct TransformState work = record;
    // A NaN or infinite input chooses ČÚZK's chain, which refuses it as
    // before.
    const geo::official::Geodetic near = geo::official::ApproximateEtrs(X, Y);
    if (std::isfinite(near.phi) && std::isfinite(near.lambda)
        && ChooseOfficialChain(near.phi / geo::official::kDegree, near.lambda / geo::official::kDegree,
               RequestedOfficialChain())
            == OfficialChain::Gku) {
        geo::GkuBackward(work, X, Y, Height);
        work.OfficialChain = 2;
    } else {
        geo::OfficialBackward(work, X, Y, Height);
        work.OfficialChain = 1;
    }
    work.OutputHeight = Millimetres(work.OutputHeight);
    record = work;
}

} // namespace prevod
