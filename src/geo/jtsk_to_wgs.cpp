#include "geo/transform.h"

namespace prevod {

void JtskToWgs(double, double, double) {}

} // namespace prevod
