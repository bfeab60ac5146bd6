#include "modules/modules.h"

namespace iv_mcg_kg_min {

void RunMcgKgMinFlowRates() {}

}  // namespace iv_mcg_kg_min
