/*
 * Works out which coordinate system a layer's points are in, from a WKT text or an organization's
 * code, and turns such points into WGS84 positions. A caller gets a LayerSystem from one of the
 * two lookups, asks LayerRefusal whether it can be used, and only with an empty answer passes the
 * system on to LayerPointToWgs, which needs one that exists.
 */
#include "core/convert/layer_system.h"

#include "core/base/errors.h"
#include "core/convert/bulk_conversion.h"
#include "core/formats/crs.h"
#include "core/geo/transform_state.h"

#include <cmath>

namespace prevod {

LayerSystem SystemOfLayerWkt(std::string_view wkt)
{
    const CrsText text = ReadCrs(wkt);
    return { geo::SystemOfCrs(text), text.Name };
}

LayerSystem SystemOfLayerCode(std::string_view organization, long long code, std::string_view definition)
{
    const CrsText text = ReadCrs(definition);
    // A known code wins over the definition, which then gives only the name for messages;
    // otherwise the definition decides the system as well.
    if (const geo::CoordinateSystem* byCode = geo::SystemOfCode(organization, std::to_string(code)))
        return { byCode, text.Name };
    return { geo::SystemOfCrs(text), text.Name };
}

std::string LayerRefusal(const LayerSystem& system)
{
    if (system.System == nullptr)
        return ForeignCrsMessage(system.Name);
    if (system.System->Refusal != nullptr)
        return system.System->Refusal;
    return {};
}

geo::SystemPoint LayerPointInAxisOrder(const geo::CoordinateSystem& system, double x, double y, double height)
{
    using geo::AxisDirection;
    switch (system.Axes[0].Direction) {
    case AxisDirection::North: // latitude, or a northing before the easting
    case AxisDirection::West: // the surveyors' Y X: x holds the southing X
        return { y, x, height };
    default:
        return { x, y, height };
    }
}

void LayerPointToWgs(struct TransformState& r, const geo::CoordinateSystem& system, TransformMethod method,
    double x, double y, double height, double& latitude, double& longitude, double& wgsHeight)
{
    // A damaged layer's NaN or infinity would pass through every step
    // unnoticed and reach the waypoint file as text.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(height))
        throw MathError(kInvalidOperation);
    if (system.Kind == geo::SystemKind::Jtsk)
        r.InputHeight = height;
    // The point must be in axis order first: x 15, y 50 of a system whose first axis points north
    // goes in as 50, 15.
    const geo::SystemPoint p = geo::ConvertPoint(
        system, geo::SystemOf(geo::SystemId::Wgs84), method, LayerPointInAxisOrder(system, x, y, height), r);
    latitude = p.A;
    longitude = p.B;
    wgsHeight = p.C;
}

} // namespace prevod
