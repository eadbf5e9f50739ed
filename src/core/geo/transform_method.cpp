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

} // namespace prevod
