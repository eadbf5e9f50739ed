#include "app/numtext.h"

namespace prevod {

char DecimalSeparator = '.';

} // namespace prevod
