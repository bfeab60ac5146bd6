#include "modules/modules.h"

namespace intake_output {
void RunPatientCycle() {}
}  // namespace intake_output
