#include "modules/modules.h"

namespace conversions {

void ShowConversions() {}

}  // namespace conversions
