#include "core/geo/transform_state.h"

namespace prevod {

struct TransformState TransformState;

} // namespace prevod
