/*
 * Picks one of two transformation chains by the method argument: Official goes to the functions of
 * official.h, any other value to the own chain of transform.h. The first pair of overloads leaves
 * the choice of record to the chain, the second pair hands on the caller's. Nothing is computed or
 * caught here, so an exception from either chain reaches the caller.
 */
#include "core/geo/official.h"
#include "core/geo/transform.h"

namespace prevod {

void WgsToJtsk(TransformMethod method, double Longitude, double Latitude, double Height, AreaRefusal* refusal)
{
    if (method == TransformMethod::Official)
        OfficialWgsToJtsk(Longitude, Latitude, Height);
    else
        WgsToJtsk(Longitude, Latitude, Height, refusal);
}

void JtskToWgs(TransformMethod method, double X, double Y, double Height)
{
    if (method == TransformMethod::Official)
        OfficialJtskToWgs(X, Y, Height);
    else
        JtskToWgs(X, Y, Height);
}

void WgsToJtsk(
    struct TransformState& record, TransformMethod method, double Longitude, double Latitude, double Height)
{
    if (method == TransformMethod::Official)
        OfficialWgsToJtsk(record, Longitude, Latitude, Height);
    else
        WgsToJtsk(record, Longitude, Latitude, Height);
}

void JtskToWgs(struct TransformState& record, TransformMethod method, double X, double Y, double Height)
{
    if (method == TransformMethod::Official)
        OfficialJtskToWgs(record, X, Y, Height);
    else
        JtskToWgs(record, X, Y, Height);
}

} // namespace prevod
