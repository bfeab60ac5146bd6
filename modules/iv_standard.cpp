// Standard I.V. flow rates: the flow rate in ml/hr and the drip rate in drops
// per minute, for a volume to run over a time span, or for an additive of
// which a given amount is to run per hour.
#include <array>
#include <string>
#include <string_view>

#include "kit/console.h"
#include "kit/entry.h"
#include "kit/numbers.h"
#include "kit/screen_kit.h"
#include "modules/modules.h"

namespace iv_standard {
namespace {

namespace kit = screen_kit;
using entry::Reader;
using numbers::Real;
using screen_kit::WriteAt;

constexpr Real kMinutesPerHour = 60;
// The entry length ChooseUnit passes to ReadEntry for a unit name the user types.
constexpr std::size_t kUnitNameLength = 9;
// Both result screens align their values in one column, that of the weight-
// determined screen's longest label.
constexpr kit::ResultLayout kResultLayout{.labelWidth = 28};

using entry::Choice;
using kit::NoteRow;

// Decides where the time span comes from: typed by the user for kVolumeDetermined, worked out from
// the additive for kWeightDetermined. The rates themselves follow one formula for both.
enum class FlowRateType { kVolumeDetermined, kWeightDetermined };

constexpr int kTypeColumn = 5;
constexpr std::array<Choice<FlowRateType>, 2> kTypeChoices = {{
    {"1", kTypeColumn, 4, "<1>  VOLUME-Determined Flow Rate", FlowRateType::kVolumeDetermined},
    {"2", kTypeColumn, 10, "<2>  WEIGHT-Determined Flow Rate", FlowRateType::kWeightDetermined},
}};
constexpr int kTypeNoteColumn = 10;
// Each pair of rows explains the choice just above it, rows 6 and 7 the one on row 4, rows 12 and
// 13 the one on row 10. The texts are padded to 60 characters, so from column 10 they all end at
// column 69.
constexpr std::array<NoteRow, 4> kTypeNotes = {{
    {6, " A certain volume of I.V. fluid (in milliliters) is to be   "},
    {7, " infused over a certain time span (in hours).               "},
    {12, " A certain weight of an I.V. additive (drug or electrolyte) "},
    {13, " is to be infused per hour, e.g., insulin or heparin drip.  "},
}};

// A value of 0 stands for the user's own, asked for on a screen of its own.
constexpr int kVolumeColumn = 12;
constexpr std::array<Choice<Real>, 4> kVolumeChoices = {{
    {"1", kVolumeColumn, 3, "<1>  1000  ml", 1000},
    {"2", kVolumeColumn, 5, "<2>   500  ml", 500},
    {"3", kVolumeColumn, 7, "<3>   250  ml", 250},
    {"4", kVolumeColumn, 9, "<4>   Some Other Volume", 0},
}};

// An empty unit name stands for the user's own.
constexpr int kUnitColumn = 8;
// The last field, not the label, is the name that later prompts and results show: choice 3 reads
// "[ U ]" here but gives "Units".
constexpr std::array<Choice<std::string_view>, 4> kUnitChoices = {{
    {"1", kUnitColumn, 3, "<1>  Milligrams        [ Mg ]", "Mg"},
    {"2", kUnitColumn, 5, "<2>  MilliEquivalents  [ mEq ]", "mEq"},
    {"3", kUnitColumn, 7, "<3>  Units             [ U ]", "Units"},
    {"4", kUnitColumn, 10, "<4>  Some Other Unit of Weight", ""},
}};

constexpr int kDropFactorColumn = 14;
// As with the volumes, the 0 of the last choice is no drop factor: it sends ChooseDropFactor on to
// a typed entry.
constexpr std::array<Choice<Real>, 5> kDropFactorChoices = {{
    {"1", kDropFactorColumn, 6, "<1>  10  gtt/ml  [ Travenol ]", 10},
    {"2", kDropFactorColumn, 8, "<2>  15  gtt/ml  [ Abbott, McGaw ]", 15},
    {"3", kDropFactorColumn, 10, "<3>  20  gtt/ml  [ Cutter ]", 20},
    {"4", kDropFactorColumn, 12, "<4>  60  gtt/ml  [ Microdrop ]", 60},
    {"5", kDropFactorColumn, 14, "<5>  Some Other Drop Factor", 0},
}};
constexpr int kDropFactorNoteColumn = 4;
constexpr std::array<NoteRow, 2> kDropFactorNotes = {{
    {3, " Note:  Check package literature.  Manufacturers may "},
    {4, " vary drop factors on their I.V. sets.               "},
}};

FlowRateType ChooseType() {
  return entry::Choose(kTypeChoices, entry::QuestionUnderChoiceBar("Choose Type of FLOW RATE:", [] {
                         kit::WriteNotes(kTypeNoteColumn, kTypeNotes);
                       }));
}

Real ChooseVolume() {
  const Real volume = entry::Choose(
      kVolumeChoices,
      entry::QuestionUnderChoiceBar("What is the VOLUME of I.V. fluid in milliliters?"));
  // Choice 2 gives 500 and ends here; choice 4 gives 0 and falls through to the typed entry.
  if (volume > 0) return volume;
  return entry::AskValue("Enter VOLUME of I.V. fluid in ml: ", Reader::kDirectReal);
}

// Returns nothing: the unit goes into kit::DoseUnit(), shared text that AskAdditive and
// ShowFlowRates read back. It must therefore run before either of them needs the unit.
void ChooseUnit() {
  const std::string_view unit = entry::Choose(
      kUnitChoices, entry::QuestionUnderChoiceBar("Choose the UNIT OF WEIGHT of the additive:", [] {
        WriteAt(13, 8, "(for insulin, penicillin, heparin, etc.)");
      }));
  if (!unit.empty()) {
    kit::DoseUnit() = unit;
    return;
  }
  // ReadEntry is given a length but no prompt, so the old choices are cleared and the question is
  // written here first.
  console::ClearScreen();
  WriteAt(1, 1, "Enter name or abbreviation of UNIT OF WEIGHT of additive: ");
  kit::DoseUnit() = entry::ReadEntry(kUnitNameLength);
}

Real ChooseDropFactor() {
  const Real dropFactor =
      entry::Choose(kDropFactorChoices,
                    entry::QuestionUnderChoiceBar(
                        "What is the DROP FACTOR (number of drops per ml) for your I.V. set?", [] {
                          // The notes alone are dimmed; brightening again straight after them
                          // keeps the dimming from carrying over to later text.
                          console::DimForeground();
                          kit::WriteNotes(kDropFactorNoteColumn, kDropFactorNotes);
                          console::BrightenForeground();
                        }));
  if (dropFactor > 0) return dropFactor;
  return entry::AskValue("Enter the DROP FACTOR of your I.V. set: ", Reader::kDirectReal);
}

// What the user gave for a weight-determined rate.
struct Additive {
  // Amount in the whole volume of fluid, in the unit held by kit::DoseUnit().
  Real total = 0;
  // Amount to run each hour. It must be in the same unit as total, since total / perHour is taken
  // as hours.
  Real perHour = 0;
};

// The volume serves only to word the first question, so that the user gives the additive for that
// whole volume and not per ml. It takes no part in a calculation here.
Additive AskAdditive(Real volume) {
  const std::string& unit = kit::DoseUnit();
  Additive additive;
  additive.total =
      entry::AskValue("How many " + unit + " of additive are contained in the " +
                          kit::FigureText(kit::Typed(volume, 0)) + " ml of I.V. fluid? ",
                      Reader::kEntryLine);
  additive.perHour = entry::AskValue(
      "How many " + unit + " of additive are to be infused per hour? ", Reader::kEntryLine);
  return additive;
}

// What the user gave: the inputs of the result screen.
struct Infusion {
  FlowRateType type = FlowRateType::kVolumeDetermined;
  Real volume = 0;
  // In hours, whether typed or worked out; ShowFlowRates relies on it being set for both types.
  Real timeSpan = 0;
  // Stays at zeros for a volume-determined rate, whose result marks the additive rows as not
  // shown.
  Additive additive;
  Real dropFactor = 0;
};

void ShowFlowRates(const Infusion& infusion) {
  const Real flowRate = infusion.volume / infusion.timeSpan;
  const Real infusionMinutes = infusion.timeSpan * kMinutesPerHour;
  const Real dropsPerMinute = (infusion.volume * infusion.dropFactor) / infusionMinutes;

  using kit::Amount;
  using kit::Typed;
  // The time span is typed for a volume-determined rate, and worked out from
  // the additive otherwise.
  const bool volumeDetermined = infusion.type == FlowRateType::kVolumeDetermined;
  const std::string& unit = kit::DoseUnit();
  kit::ShowResult(
      {
          {"Volume of I.V. Fluid", Typed(infusion.volume, 0), "milliliters"},
          kit::ShownIf(!volumeDetermined,
                       {"Total Additive in Infusion", Typed(infusion.additive.total, 1), unit}),
          kit::ShownIf(!volumeDetermined,
                       {"Amount of Additive Per Hour", Typed(infusion.additive.perHour, 1), unit}),
          {"Time Span of Infusion",
           volumeDetermined ? Typed(infusion.timeSpan, 2) : Amount(infusion.timeSpan, 2), "Hours"},
          {"Drop Factor", Typed(infusion.dropFactor, 0), "gtt/ml"},
          kit::BlueRule(),
          {"Flow Rate", Amount(flowRate, 0), "ml/hr"},
          // A rate to set, as the flow rate is: a slow drip keeps two significant
          // digits (9.3, 0.19) rather than showing as 9 or 0, and on a set of
          // 60 drops a ml the two rates show alike.
          {"Number of Drops Per Minute", Amount(dropsPerMinute, 0), "gtt/min"},
      },
      kResultLayout);
}

}  // namespace

// The order of the questions matters: the volume is quoted in the additive question, the unit is
// named in it, and the time span must be settled before ShowFlowRates divides by it.
void RunStandardFlowRates() {
  Infusion infusion;
  infusion.type = ChooseType();
  infusion.volume = ChooseVolume();
  if (infusion.type == FlowRateType::kVolumeDetermined) {
    infusion.timeSpan =
        entry::AskValue("What is the TIME SPAN of the infusion in hours? ", Reader::kEntryLine);
  } else {
    ChooseUnit();
    infusion.additive = AskAdditive(infusion.volume);
    // The bag runs until its additive is used up: 25000 units at 1000 per hour last 25 hours, so a
    // volume of 500 ml then flows at 20 ml/hr.
    infusion.timeSpan = infusion.additive.total / infusion.additive.perHour;
  }
  infusion.dropFactor = ChooseDropFactor();
  ShowFlowRates(infusion);
}

}  // namespace iv_standard
