#include "modules/modules.h"

namespace body_weight {

void RunDesirableBodyWeight() {}

}  // namespace body_weight
