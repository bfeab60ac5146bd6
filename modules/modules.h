// The entry procedure of each module, and the row of the table of modules
// that says what each is. Each is entered without arguments and returns to the
// main menu, its work done or the user having quit it.
#pragma once

#include <string>
#include <string_view>

#include "kit/entry.h"
#include "kit/screen_kit.h"

namespace modules {
// One module, as the table of modules (modules/table.cmake) gives it: the key
// that runs it from the main menu and the words of its line there, the words
// each text that lists the modules names it by (none: it does not name it),
// whether the notes count it among the calculation modules, and its entry
// procedure. The rows are modules::kTable, in modules/table.h, which the build
// makes from the table.
struct Row {
  std::string_view key;
  std::string_view title;
  std::string_view help;       // in --help's "Its main menu offers ..."
  std::string_view package;    // in the Debian and RPM packages' description
  std::string_view appstream;  // an item of the AppStream metadata's list
  std::string_view manual;     // its paragraph under the manual page's MODULES, roff
  bool calculation = false;
  void (*entry)() = nullptr;
};
}  // namespace modules

namespace intake_output {
// The intake-and-output tally: one patient after another, numbered from 1. It
// never returns: Q, at the end of a patient or at an entry, leaves by way of
// QuitToMainMenu.
[[noreturn]] void RunPatientCycle();
}  // namespace intake_output

namespace drug_dosages {
// The drug dosages menu and its four calculations, until a key that is not a
// choice (back to the main menu) or the conversions.
void ShowDosageMenu();

// A patient's weight, typed in one unit and converted to the other.
struct PatientWeight {
  numbers::Real kilograms = 0;
  numbers::Real pounds = 0;
  bool typedInPounds = false;  // which of the two the nurse typed, shown as typed
};
// Asks whether the weight is in kilograms or pounds, reads it and gives it in
// both; begins and ends on a cleared screen.
PatientWeight EnterPatientWeight();
// The weight as the result screens show it: "70.00 Kg or 154.32", the unit
// "pounds" following; the weight typed shows as typed, the other as converted.
screen_kit::TwoFigures PatientWeightFigures(const PatientWeight& weight);
}  // namespace drug_dosages

namespace iv_standard {
// Volume- or weight-determined flow rate in ml/hr and drops per minute.
void RunStandardFlowRates();
}  // namespace iv_standard

namespace iv_mcg_kg_min {
// Microdrops per minute for a drug ordered in mcg/kg/min.
void RunMcgKgMinFlowRates();
}  // namespace iv_mcg_kg_min

namespace conversions {
// The conversions menu and its ten conversions, until a key that is not a
// choice. It never returns: leaving goes to the main menu by way of
// QuitToMainMenu, from wherever the conversions were opened.
[[noreturn]] void ShowConversions();
}  // namespace conversions

namespace body_weight {
// Average ideal weight and desirable range by sex and height.
void RunDesirableBodyWeight();
}  // namespace body_weight

namespace enteral {
// The dilution of a tube feeding and its calories.
void RunEnteralFeedings();
}  // namespace enteral

namespace notes {
// The three pages of notes, each turned by any key.
void ShowNotes();
}  // namespace notes
