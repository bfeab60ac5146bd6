// The drug dosages: a menu of four dose calculations and the way into the
// conversions, and the patient weight entry that the mcg/kg/min flow rates share.
#include <cctype>

#include "modules/modules.h"
#include "shell/console.h"
#include "shell/entry.h"
#include "shell/screen_kit.h"

namespace drug_dosages {
namespace {

namespace kit = screen_kit;
using entry::Real;
using screen_kit::WriteAt;

// Factors between the two units of a weight, as written: neither is the
// reciprocal of the other.
constexpr Real kPoundsPerKilogram = 2.2046;
constexpr Real kKilogramsPerPound = 0.4535924;

}  // namespace

void ShowDosageMenu() {}

PatientWeight EnterPatientWeight() {
  console::ClearScreen();
  WriteAt(1, 1, "Is Patient's Weight in <K>ilograms or <P>ounds?");
  WriteAt(8, 3, "-- If <K>ilograms, press <K>");
  WriteAt(8, 5, "-- If <P>ounds, press <P>");
  kit::ChoiceBar();
  const int unit = std::toupper(entry::ReadChoice("KkPp"));

  PatientWeight weight;
  if (unit == 'K') {
    weight.kilograms =
        entry::AskValue("Enter Patient's Weight in Kilograms: ", entry::Reader::kDirectReal);
    weight.pounds = weight.kilograms * kPoundsPerKilogram;
  } else {
    weight.pounds =
        entry::AskValue("Enter Patient's Weight in Pounds: ", entry::Reader::kDirectReal);
    weight.kilograms = weight.pounds * kKilogramsPerPound;
  }
  console::ClearScreen();
  return weight;
}

}  // namespace drug_dosages
