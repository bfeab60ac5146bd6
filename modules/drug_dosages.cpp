#include "modules/modules.h"

namespace drug_dosages {

void ShowDosageMenu() {}

}  // namespace drug_dosages

namespace drug_dosages {
PatientWeight EnterPatientWeight() { return {}; }
}  // namespace drug_dosages
