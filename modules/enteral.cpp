#include "modules/modules.h"

namespace enteral {

void RunEnteralFeedings() {}

}  // namespace enteral
