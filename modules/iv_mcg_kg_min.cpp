// Mcg/kg/min I.V. flow rates: the microdrops per minute that give a drug
// ordered in micrograms per kilogram of body weight per minute.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "kit/console.h"
#include "kit/entry.h"
#include "kit/numbers.h"
#include "kit/screen_kit.h"
#include "modules/modules.h"

namespace iv_mcg_kg_min {
namespace {

namespace kit = screen_kit;
using numbers::Real;
using screen_kit::WriteAt;

// Micrograms per milligram over minutes per hour, 1000 / 60 written to two
// decimals, and used as written: the unrounded quotient would move a rate that
// stands near a half onto the next whole microdrop.
constexpr Real kMicrogramsPerMilligramPerMinute = 16.67;

// An entry line after a prompt of its own drawing; a value of 0 or below, or a
// text that is not a number, rings and the prompt is drawn again on a cleared screen.
Real AskAboveZero(std::function<void()> draw) {
  return entry::AskValue(entry::ValuePrompt{.text = {}, .draw = std::move(draw)}).value;
}

Real AskSolutionVolume() {
  return AskAboveZero([] {
    WriteAt(1, 1, "Enter the VOLUME in ml of the I.V. fluid in which you are going");
    WriteAt(1, 3, "to mix the drug you wish to give: ");
  });
}

Real AskDrugWeight(Real solutionVolume) {
  return AskAboveZero([solutionVolume] {
    WriteAt(1, 1, "Enter the total WEIGHT in ");
    kit::WriteHighlighted(" MILLIGRAMS ");
    console::WriteText(" of the drug contained in");
    WriteAt(1, 3, "the " + kit::FigureText(kit::Typed(solutionVolume, 0)) + " ml of solution: ");
  });
}

Real AskOrderedDose() {
  return AskAboveZero([] {
    WriteAt(1, 1, "Enter the DOSE ordered for the drug in ");
    kit::WriteHighlighted(" Mcg/Kg/Min ");
    console::WriteText(": ");
  });
}

}  // namespace

void RunMcgKgMinFlowRates() {
  const drug_dosages::PatientWeight weight = drug_dosages::EnterPatientWeight();
  const Real solutionVolume = AskSolutionVolume();
  const Real drugWeight = AskDrugWeight(solutionVolume);
  const Real orderedDose = AskOrderedDose();

  const Real a = drugWeight * kMicrogramsPerMilligramPerMinute;
  const Real b = orderedDose * weight.kilograms;
  const Real c = b * solutionVolume;
  const Real microdropRate = c / a;

  using kit::Typed;
  kit::ShowResult({
      {"Volume of I.V. Solution", Typed(solutionVolume, 0), "ml"},
      {"Weight of Drug in Solution", Typed(drugWeight, 1), "Mg"},
      {"Dosage Ordered", Typed(orderedDose, 1), "Mcg/Kg/Min"},
      {"Person's Weight", drug_dosages::PatientWeightFigures(weight), "pounds"},
      kit::BlueRule(),
      // A rate to set: whole microdrops from 10 up, a half going up, and two
      // significant digits below 10, so that a slow drip never shows as 0. The
      // display takes the rate to 11 significant digits first, so a quotient
      // that is a half in decimals but falls short of it in binary (0.3 x 16.67
      // x 250 / (6 x 16.67) gives 12.499...98) still goes up.
      {"Flow Rate", kit::Amount(microdropRate, 0), "Microdrops per Minute"},
  });
}

}  // namespace iv_mcg_kg_min
