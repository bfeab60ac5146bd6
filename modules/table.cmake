# The table of modules: one vireldon_module() for each, in the order of their
# keys. Every list of the modules is made from it when the build is
# configured (cmake/module_table.cmake): the main menu and the notes' count
# (through the generated header modules/table.h), --help, the manual page's
# MODULES and KEYS, the AppStream metadata and the packages' description.
#
#   vireldon_module(KEY TITLE ENTRY
#     [CALCULATION]      a calculation module, which the notes count
#     HELP words         its name in --help's "Its main menu offers ..."
#     [PACKAGE words]    its name in the Debian and RPM packages' description
#     [APPSTREAM words]  its item in the list of the AppStream metadata
#     MANUAL line...)    its paragraph under the manual page's MODULES
#
# KEY is the digit that runs it on the main menu, TITLE the words of its line
# there (drawn as "<KEY>  TITLE"), ENTRY its entry procedure (modules.h). A
# text for which a module has no words does not name it. The manual's lines
# are roff source, each a quoted argument; write a backslash twice, and no
# semicolon.

vireldon_module(1 "Tally Intake & Output" intake_output::RunPatientCycle CALCULATION
  HELP "the intake and output tally"
  PACKAGE "intake and output tally"
  APPSTREAM "an intake and output tally with fluid-balance alerts"
  MANUAL
    "Six intake and seven output volumes per patient, with sub-totals and"
    "corrections, and a summary with the fluid balance and its alerts.")

vireldon_module(2 "Drug Dosages" drug_dosages::ShowDosageMenu CALCULATION
  HELP "drug dosages"
  PACKAGE "drug dosages"
  APPSTREAM "drug dosages: solid and liquid forms, children's dosage by body surface area, and mg/kg/day"
  MANUAL
    "Solid and liquid dosages, children's dosages by body surface area, and doses"
    "ordered in mg/kg/day."
    "Its option 5 opens the conversions.")

vireldon_module(3 "I.V. Flow Rates (Standard)" iv_standard::RunStandardFlowRates CALCULATION
  HELP "standard I.V. flow rates"
  PACKAGE "standard and mcg/kg/min I.V. flow rates"
  APPSTREAM "standard I.V. flow rates in ml/hr and drops per minute"
  MANUAL
    "Volume- or weight-determined flow rates in ml/hr, and drops per minute for a"
    "drop factor.")

# The packages' description names it with the standard flow rates, above.
vireldon_module(4 "I.V. Flow Rates (Mcg/Kg/Min)" iv_mcg_kg_min::RunMcgKgMinFlowRates CALCULATION
  HELP "mcg/kg/min I.V. flow rates"
  APPSTREAM "mcg/kg/min I.V. flow rates in microdrops per minute"
  MANUAL
    "Microdrops per minute for a drug ordered in mcg/kg/min.")

vireldon_module(5 "Conversions" conversions::ShowConversions CALCULATION
  HELP "conversions"
  PACKAGE "conversions"
  APPSTREAM "ten unit conversions"
  MANUAL
    "Ten one-step unit conversions: temperature, weight, apothecary grains, length,"
    "and pounds and ounces.")

vireldon_module(6 "Desirable Body Weight" body_weight::RunDesirableBodyWeight CALCULATION
  HELP "desirable body weight"
  PACKAGE "desirable body weight"
  APPSTREAM "desirable body weight by sex and height"
  MANUAL
    "The average ideal weight and the desirable range by sex and height, from a"
    "built-in table.")

vireldon_module(7 "Enteral Feedings" enteral::RunEnteralFeedings CALCULATION
  HELP "enteral feedings"
  PACKAGE "enteral feedings"
  APPSTREAM "the dilution and calories of enteral feedings"
  MANUAL
    "The water to add for a strength of feeding, and its calories by flow rate or"
    "by volume.")

vireldon_module(8 "Notes and Instructions" notes::ShowNotes
  HELP "notes"
  PACKAGE "notes"
  MANUAL
    "What each module does, and a disclaimer.")
