#include "core/geo/transform_state.h"

namespace prevod {

TransformRecord TransformState;

} // namespace prevod
