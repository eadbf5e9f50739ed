#include "geo/transform.h"

namespace prevod {

void WgsToJtsk(double, double, double, AreaRefusal*) {}

} // namespace prevod
