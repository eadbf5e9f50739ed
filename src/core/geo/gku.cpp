#include "core/geo/gku.h"

#include "core/base/errors.h"
#include "core/geo/gku_constants.h"
#include "core/geo/gku_grids.h"
#include "core/geo/official_steps.h"
#include "core/geo/transform_state.h"

#include <cmath>

namespace prevod::geo {

using namespace gku;
using official::Geocentric;
using official::Geodetic;
using official::kBessel;
using official::kGrs80;
using official::Plane;

namespace {

struct Helmert {
    double tx, ty, tz, rx, ry, rz, s;
};

constexpr Helmert kEtrsToJtsk03 { kForwardTx, kForwardTy, kForwardTz, kForwardRx, kForwardRy, kForwardRz,
    kForwardScale };
constexpr Helmert kJtsk03ToEtrs { kBackwardTx, kBackwardTy, kBackwardTz, kBackwardRx, kBackwardRy,
    kBackwardRz, kBackwardScale };

// X(target) = T + (1 + s) R X(source), coordinate frame (gku_constants.h).
Geocentric Apply(const Helmert& p, const Geocentric& c)
{
    const double m = 1.0 + p.s;
    return { p.tx + m * (c.X + p.rz * c.Y - p.ry * c.Z), p.ty + m * (-p.rz * c.X + c.Y + p.rx * c.Z),
        p.tz + m * (p.ry * c.X - p.rx * c.Y + c.Z) };
}

// The plane in the program's signs: X = E = -Yp, Y = N = -Xp.
PlanePoint ToProgramSigns(const Plane& p)
{
    return { -p.Yp, -p.Xp };
}

Plane FromProgramSigns(double X, double Y)
{
    return { -Y, -X };
}

// JTSK03 E N of a Bessel position, without touching the caller's record
// (its Krovak fields belong to the S-JTSK position).
PlanePoint Jtsk03Of(double phi, double lambda)
{
    struct TransformState scratch;
    return ToProgramSigns(official::KrovakForward(scratch, phi, lambda));
}

Geodetic Shifted(const Geodetic& g, const ShiftOffsets& d, double sign)
{
    return { g.phi + sign * d.dLatitude * kArcSecond, g.lambda + sign * d.dLongitude * kArcSecond, g.h };
}

// The JTSK03 position whose shifted position is `sjtsk`: p = sjtsk - d(p)
// by fixed-point iteration from sjtsk (the offsets change by a few
// thousandths of their size over their own length).
Geodetic Unshifted(const ShiftGrid& grid, const Geodetic& sjtsk, ShiftOffsets& offsets)
{
    Geodetic p = sjtsk;
    for (int i = 0; i < kShiftMaxIterations; ++i) {
        offsets = grid.At(p.phi / kDegree, p.lambda / kDegree);
        const Geodetic next = Shifted(sjtsk, offsets, -1.0);
        const bool settled = std::fabs(next.phi - p.phi) < kShiftTolerance
            && std::fabs(next.lambda - p.lambda) < kShiftTolerance;
        p = next;
        if (settled)
            break;
    }
    return p;
}

// JTSK03 on Bessel -> ETRS89 with the Bessel height whose ETRS89 height is
// `etrsHeight(position)`: start from `start` and move by the difference.
// Writes the geocentric fields of the last round.
template <class Target> Geodetic ToEtrs(struct TransformState& r, Geodetic bessel, Target etrsHeight)
{
    Geodetic etrs {};
    for (int round = 0; round < kHeightMaxRounds; ++round) {
        const Geocentric b = official::ToGeocentric(kBessel, bessel, r.NormalRadius);
        const Geocentric w = Apply(kJtsk03ToEtrs, b);
        double steps[3];
        etrs = official::ToGeodetic(kGrs80, w, steps);
        r.BesselX = b.X, r.BesselY = b.Y, r.BesselZ = b.Z;
        r.WgsX = w.X, r.WgsY = w.Y, r.WgsZ = w.Z;
        r.LatitudeStep0 = steps[0], r.LatitudeStep1 = steps[1], r.LatitudeStep2 = steps[2];
        CheckFloatingPointFlags(); // before a grid: a NaN is a MathError, not a point "outside"
        const double miss = etrsHeight(etrs) - etrs.h;
        if (!(std::fabs(miss) >= kHeightTolerance))
            break;
        bessel.h += miss;
    }
    return etrs;
}

// The start of either direction: the grids (loaded on first use, or the
// error that they cannot be), clear flags, the input height, no table and
// no Jung step.
const GkuGrids& Begin(struct TransformState& r, double height)
{
    const GkuGrids& grids = SlovakGrids();
    ClearFloatingPointFlags();
    r.InputHeight = height;
    r.TabDx = r.TabDy = 0;
    r.JungDx = r.JungDy = 0;
    return grids;
}

} // namespace

void GkuForward(struct TransformState& r, double latitude, double longitude, double height)
{
    const GkuGrids& grids = Begin(r, height);
    r.Latitude = latitude;
    r.Longitude = longitude;

    const Geocentric w
        = official::ToGeocentric(kGrs80, { latitude * kDegree, longitude * kDegree, height }, r.NormalRadius);
    r.WgsX = w.X, r.WgsY = w.Y, r.WgsZ = w.Z;
    const Geocentric b = Apply(kEtrsToJtsk03, w);
    r.BesselX = b.X, r.BesselY = b.Y, r.BesselZ = b.Z;
    double steps[3];
    const Geodetic jtsk03 = official::ToGeodetic(kBessel, b, steps);
    r.LatitudeStep0 = steps[0], r.LatitudeStep1 = steps[1], r.LatitudeStep2 = steps[2];
    const PlanePoint plane03 = Jtsk03Of(jtsk03.phi, jtsk03.lambda);
    r.Jtsk03X = plane03.X;
    r.Jtsk03Y = plane03.Y;
    CheckFloatingPointFlags();

    const ShiftOffsets d = grids.Shift.At(jtsk03.phi / kDegree, jtsk03.lambda / kDegree);
    r.GridDLatitude = d.dLatitude;
    r.GridDLongitude = d.dLongitude;
    const Geodetic sjtsk = Shifted(jtsk03, d, 1.0);
    official::StoreBesselPosition(r, sjtsk);
    const PlanePoint plane = ToProgramSigns(official::KrovakForward(r, sjtsk.phi, sjtsk.lambda));
    r.JtskX = plane.X;
    r.JtskY = plane.Y;
    r.OutputHeight = height - grids.Geoid.UndulationAt(latitude, longitude);
    CheckFloatingPointFlags();
}

void GkuBackward(struct TransformState& r, double X, double Y, double height)
{
    const GkuGrids& grids = Begin(r, height);
    r.JtskX = X;
    r.JtskY = Y;

    const Geodetic sjtsk = official::KrovakBackward(r, FromProgramSigns(X, Y));
    official::StoreBesselPosition(r, sjtsk);
    CheckFloatingPointFlags();
    ShiftOffsets d {};
    Geodetic jtsk03 = Unshifted(grids.Shift, sjtsk, d);
    r.GridDLatitude = d.dLatitude;
    r.GridDLongitude = d.dLongitude;
    const PlanePoint plane03 = Jtsk03Of(jtsk03.phi, jtsk03.lambda);
    r.Jtsk03X = plane03.X;
    r.Jtsk03Y = plane03.Y;

    jtsk03.h = height;
    const Geodetic etrs = ToEtrs(r, jtsk03, [&](const Geodetic& at) {
        return height + grids.Geoid.UndulationAt(at.phi / kDegree, at.lambda / kDegree);
    });
    r.Latitude = etrs.phi / kDegree;
    r.Longitude = etrs.lambda / kDegree;
    r.OutputHeight = etrs.h;
    CheckFloatingPointFlags();
}

PlanePoint Jtsk03ToJtsk(double X, double Y)
{
    const GkuGrids& grids = SlovakGrids();
    struct TransformState scratch;
    const Geodetic jtsk03 = official::KrovakBackward(scratch, FromProgramSigns(X, Y));
    const ShiftOffsets d = grids.Shift.At(jtsk03.phi / kDegree, jtsk03.lambda / kDegree);
    const Geodetic sjtsk = Shifted(jtsk03, d, 1.0);
    return ToProgramSigns(official::KrovakForward(scratch, sjtsk.phi, sjtsk.lambda));
}

PlanePoint JtskToJtsk03(double X, double Y)
{
    const GkuGrids& grids = SlovakGrids();
    struct TransformState scratch;
    const Geodetic sjtsk = official::KrovakBackward(scratch, FromProgramSigns(X, Y));
    ShiftOffsets d {};
    const Geodetic jtsk03 = Unshifted(grids.Shift, sjtsk, d);
    return ToProgramSigns(official::KrovakForward(scratch, jtsk03.phi, jtsk03.lambda));
}

PlanePoint EtrsToJtsk03(double latitude, double longitude, double height)
{
    double normalRadius = 0;
    const Geocentric w
        = official::ToGeocentric(kGrs80, { latitude * kDegree, longitude * kDegree, height }, normalRadius);
    double steps[3];
    const Geodetic jtsk03 = official::ToGeodetic(kBessel, Apply(kEtrsToJtsk03, w), steps);
    return Jtsk03Of(jtsk03.phi, jtsk03.lambda);
}

GeographicPoint Jtsk03ToEtrs(double X, double Y, double height)
{
    struct TransformState scratch;
    Geodetic jtsk03 = official::KrovakBackward(scratch, FromProgramSigns(X, Y));
    jtsk03.h = height;
    const Geodetic etrs = ToEtrs(scratch, jtsk03, [&](const Geodetic&) { return height; });
    return { etrs.phi / kDegree, etrs.lambda / kDegree };
}

} // namespace prevod::geo
