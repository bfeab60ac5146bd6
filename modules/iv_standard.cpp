#include "modules/modules.h"

namespace iv_standard {

void RunStandardFlowRates() {}

}  // namespace iv_standard
