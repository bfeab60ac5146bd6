// The intake-and-output tally: six intake and seven output volumes for one
// patient after another, each sheet with its sub-total and corrections, then a
// summary with the fluid balance and its alerts.
#include <array>
#include <span>
#include <string>

#include "kit/console.h"
#include "kit/entry.h"
#include "kit/numbers.h"
#include "kit/screen_kit.h"
#include "modules/modules.h"

namespace intake_output {
namespace {

namespace kit = screen_kit;
namespace glyph = screen_kit::glyph;
namespace colour = screen_kit::colour;
using numbers::Real;
using screen_kit::ClearFrom;
using screen_kit::WriteAt;

constexpr int kMaximumItems = 7;
constexpr int kLabelColumn = 20;
constexpr int kItemNumberColumn = 16;
constexpr int kEntryColumn = 48;
constexpr int kValueColumn = 55;
constexpr int kFieldWidth = 5;

// One of the two entry screens. The sheets differ only in this data.
struct FluidSheet {
  const char* title;    // in the corner box
  const char* heading;  // on row 2
  void (*scheme)();     // corner box, highlighted label, sub-total value
  int ruleColour;       // the row-4 rule and the row-5 marker
  int itemCount;
  std::array<const char*, kMaximumItems> labels;
  const char* subtotalLabel;
  const char* promptFirstPart;
  const char* closingWord;
  void (*closingScheme)();
};

constexpr FluidSheet kIntakeSheet = {
    "  INTAKE  ",
    "This Intake is on the",
    kit::WhiteOnMagenta,
    colour::kMagenta,
    6,
    {"Oral Fluids              :", "I.V. Fluids              :", "Blood and Blood Products :",
     "N.G. Tube Irrigant       :", "Bladder Irrigant         :", "All Other Fluid Intake   :"},
    "Sub-Total for Intake     :",
    "[ Press <C> to <C>orrect, <Q> to Quit, Any Other Key to Do ",
    "OUTPUT",
    kit::WhiteOnGreen,
};

constexpr FluidSheet kOutputSheet = {
    "  OUTPUT  ",
    "This Output is on the",
    kit::WhiteOnGreen,
    colour::kGreen,
    7,
    {"Urine                    :", "N.G. Tube Drainage       :", "Chest Tube Drainage      :",
     "Emesis                   :", "Stool                    :", "Estimated Blood Loss     :",
     "All Other Fluid Output   :"},
    "Sub-Total for Output     :",
    "[ Press <C> to <C>orrect, <Q> to <Q>uit, Any Other Key for ",
    "SUMMARY",
    kit::YellowOnBlue,
};

// The volumes of one sheet for the patient in progress, and their sum.
struct SheetTally {
  std::array<Real, kMaximumItems> volumes{};
  Real subtotal = 0;
};

SheetTally intake;
SheetTally output;
int patientNumber = 0;
std::string patientSuffix;

SheetTally& TallyOf(const FluidSheet& sheet) { return &sheet == &kIntakeSheet ? intake : output; }

// Items stand two rows apart from row 6; the short rule and the sub-total
// follow in the same rhythm after the last item.
constexpr int ItemRow(int item) { return 6 + 2 * (item - 1); }
int ShortRuleRow(const FluidSheet& sheet) { return ItemRow(sheet.itemCount + 1); }
int SubtotalRow(const FluidSheet& sheet) { return ItemRow(sheet.itemCount + 2); }

std::string OrdinalSuffix(int n) {
  if (n == 1 || (n > 11 && n % 10 == 1)) return "st";
  if (n == 2 || (n > 12 && n % 10 == 2)) return "nd";
  if (n == 3 || (n > 13 && n % 10 == 3)) return "rd";
  return "th";
}

void DrawSheetHeader(const FluidSheet& sheet) {
  kit::WhiteOnBlack();
  console::ClearScreen();
  sheet.scheme();
  kit::DrawBox({.left = 1, .top = 1, .right = 12, .bottom = 3});
  WriteAt(2, 2, sheet.title);
  kit::WhiteOnBlack();
  WriteAt(20, 2, sheet.heading);
  console::SetForeground(sheet.ruleColour);
  WriteAt(1, 4, kit::SingleRule78);
  WriteAt(59, 5, std::string(1, glyph::kTriangleDown));
  kit::WhiteOnBlack();
}

void WriteLabels(const FluidSheet& sheet) {
  kit::WhiteOnBlack();
  for (int item = 1; item <= sheet.itemCount; ++item) {
    WriteAt(kLabelColumn, ItemRow(item), sheet.labels[item - 1]);
  }
}

void CorrectVolumes(const FluidSheet& sheet, int offered);

// The items a correction offers, each chosen by its digit, which stands before
// its label.
constexpr std::array<entry::Choice<int>, kMaximumItems> kItemNumbers = {{
    {"1", kItemNumberColumn, ItemRow(1), "1.", 1},
    {"2", kItemNumberColumn, ItemRow(2), "2.", 2},
    {"3", kItemNumberColumn, ItemRow(3), "3.", 3},
    {"4", kItemNumberColumn, ItemRow(4), "4.", 4},
    {"5", kItemNumberColumn, ItemRow(5), "5.", 5},
    {"6", kItemNumberColumn, ItemRow(6), "6.", 6},
    {"7", kItemNumberColumn, ItemRow(7), "7.", 7},
}};

// A volume is 0 or more, and shows in the five columns of the value column:
// five characters can still spell a wider figure ("1e38" is 39 digits), which
// would run over the rows below.
constexpr entry::Bound kFitsTheValueColumn{
    [](Real volume) { return volume >= 0 && volume < 99999.5; }, "0 to 99999"};

// Takes one item's volume: highlights its label, reads a short entry and keeps
// asking until a volume of 0 or more is accepted. Q quits the module; C opens a
// correction of the items before this one.
void EnterVolume(const FluidSheet& sheet, int item) {
  const int row = ItemRow(item);
  const char* label = sheet.labels[item - 1];
  const entry::ValuePrompt prompt{
      .text = {},
      .draw =
          [&] {
            sheet.scheme();
            WriteAt(kLabelColumn, row, label);
            kit::WhiteOnBlack();
            ClearFrom(kEntryColumn, row);
          },
      .reader = entry::Reader::kVolumeField,
      .accepts = kFitsTheValueColumn,
      .redraw = entry::Redraw::kInPlace,
      .quits = true,
      .letters = "cC",
  };
  for (;;) {
    const entry::Answer answer = entry::AskValue(prompt);
    if (answer.letter != 0) {
      if (item == 1) {
        entry::RefuseEntry(prompt, answer.text);  // there is no earlier item to correct
        continue;
      }
      ClearFrom(kEntryColumn, row);
      CorrectVolumes(sheet, item - 1);
      continue;
    }

    TallyOf(sheet).volumes[item - 1] = answer.value;
    ClearFrom(kEntryColumn, row);
    if (item == 1) kit::ZeroCorrectOrQuitBar();
    console::MoveCursor(kValueColumn, row);
    screen_kit::WriteReal(answer.value, kFieldWidth, 0);
    WriteAt(kLabelColumn, row, label);
    return;
  }
}

// Lets the user choose one of items 1 to `offered` and enter it again. The
// caller then resumes its own place: the item it was taking, or the sub-total.
void CorrectVolumes(const FluidSheet& sheet, int offered) {
  WriteLabels(sheet);
  int chosen = 1;
  if (offered > 1) {
    console::DiscardWaitingKeys();  // a key typed before the question is no answer to it
    chosen = entry::Choose(std::span(kItemNumbers).first(static_cast<std::size_t>(offered)),
                           {.bar = "[ Press Number of Item to Correct ]"});
    for (int row = ItemRow(1); row <= ItemRow(sheet.itemCount); ++row) {
      WriteAt(kItemNumberColumn, row, "  ");
    }
  }
  kit::ShowPromptBar("[ Enter Correct Volume ]");
  EnterVolume(sheet, chosen);
}

// Sums the sheet, shows the sum and waits for the key that ends the sheet:
// C corrects any item and then sums again, Q quits, any other key goes on.
void ShowSubtotal(const FluidSheet& sheet) {
  SheetTally& tally = TallyOf(sheet);
  const int row = SubtotalRow(sheet);
  for (;;) {
    Real sum = 0;
    for (int item = 0; item < sheet.itemCount; ++item) sum += tally.volumes[item];
    // At the precision of a Real, so that sheets of equal typed volumes give
    // equal sub-totals and a balance of exactly 0.
    tally.subtotal = numbers::AtRealPrecision(sum);

    kit::WhiteOnBlack();
    WriteAt(kLabelColumn, row, sheet.subtotalLabel);
    // A fresh sum after a correction may be narrower than the one it replaces.
    ClearFrom(kValueColumn, row);
    sheet.scheme();
    screen_kit::WriteReal(tally.subtotal, kFieldWidth, 0);
    kit::WhiteOnBlack();

    kit::ShowPromptBar(sheet.promptFirstPart);
    sheet.closingScheme();
    console::WriteText(sheet.closingWord);
    kit::WhiteOnBlack();
    console::WriteText(" ]");

    const console::KeyCode key = console::GetKey();
    entry::QuitOnQuitLetter(key.code);
    if (key.code != 'c' && key.code != 'C') return;
    CorrectVolumes(sheet, sheet.itemCount);
  }
}

void EnterSheet(const FluidSheet& sheet) {
  TallyOf(sheet).volumes.fill(0);
  if (&sheet == &kIntakeSheet) patientSuffix = OrdinalSuffix(patientNumber);
  kit::WhiteOnRed();
  std::string tag = " ";
  tag += std::to_string(patientNumber);
  tag += patientSuffix;
  tag += ' ';
  WriteAt(42, 2, tag);
  kit::WhiteOnBlack();
  console::WriteText(" Patient.");
  kit::ZeroOrQuitBar();
  WriteLabels(sheet);
  for (int item = 1; item <= sheet.itemCount; ++item) EnterVolume(sheet, item);
  console::MoveCursor(kValueColumn, ShortRuleRow(sheet));
  kit::WriteYellowShortRule();
  ShowSubtotal(sheet);
}

// The summary: sub-totals, the fluid balance, and the considerations.

void WriteNumber(Real value) { screen_kit::WriteReal(value, 6, 0); }

void DrawSummaryFrame() {
  kit::WhiteOnBlack();
  console::ClearScreen();
  console::DimForeground();
  kit::DrawBox({.left = 1, .top = 1, .right = 80, .bottom = 23});
  kit::WriteFramedRow(1, 3, glyph::kSingleLeftTee, kit::SingleRule78, glyph::kSingleRightTee);
  console::BrightenForeground();

  kit::YellowOnBlue();
  WriteAt(2, 2, std::string(78, ' '));
  WriteAt(24, 2, "SUMMARY SCREEN for Patient # ");
  kit::WhiteOnRed();
  std::string number = " ";
  number += std::to_string(patientNumber);
  number += ' ';
  console::WriteText(number);
  kit::WhiteOnBlack();
}

void DrawBalance(Real balance) {
  WriteAt(3, 5, "Sub-Total Fluid INTAKE          :  ");
  WriteNumber(intake.subtotal);
  WriteAt(3, 7, "Sub-Total Fluid OUTPUT      (-) :  ");
  WriteNumber(output.subtotal);
  WriteAt(38, 8, "------");
  console::SetForeground(colour::kYellow);
  WriteAt(3, 9, "Grand Total FLUID BALANCE");
  kit::WhiteOnBlack();
  console::WriteText("       :  ");
  kit::YellowOnBlue();
  WriteNumber(balance);
  kit::WhiteOnBlack();
  if (balance < 0) {
    console::WriteText("  ");
    kit::WriteHighlighted("Alert:  Possible Dehydration");
  }
}

void DrawConsiderationsHeader() {
  kit::WhiteOnBlack();
  console::DimForeground();
  kit::WriteFramedRow(1, 11, glyph::kSingleLeftTee, kit::SingleRule22, glyph::kSingleRightTee);
  console::SetForeground(colour::kRed);
  console::SetBackground(colour::kLightGrey);
  console::WriteText(" Specific Fluid Considerations ");
  kit::WhiteOnBlack();
  console::DimForeground();
  kit::WriteFramedRow(56, 11, glyph::kSingleLeftTee, kit::SingleRule23, glyph::kSingleRightTee);
  console::BrightenForeground();
  console::MoveCursor(1, 13);
}

// One line of the considerations: a volume put in set against its matching loss.
struct Consideration {
  bool shown;
  const char* label;
  Real net;
  const char* after;  // a note or an alert after the value, or nothing
  bool isAlert;
};

void WriteConsideration(const Consideration& line) {
  console::MoveCursor(console::CursorColumn() + 2, console::CursorRow());
  console::WriteText(line.label);
  WriteNumber(line.net);
  if (line.after != nullptr) {
    console::WriteText("  ");
    if (line.isAlert) {
      kit::WriteHighlighted(line.after);
    } else {
      console::WriteText(line.after);
    }
  }
  console::EndLine();
  console::EndLine();
  kit::WhiteOnBlack();
}

void ShowSummary() {
  const Real blood = intake.volumes[2];
  const Real ngIrrigant = intake.volumes[3];
  const Real bladderIrrigant = intake.volumes[4];
  const Real urine = output.volumes[0];
  const Real ngDrainage = output.volumes[1];
  const Real bloodLoss = output.volumes[5];
  // The balance too, at the precision of a Real: a deficit as small as a volume
  // can be typed still counts, the binary digits beyond that precision do not.
  const Real balance = numbers::AtRealPrecision(intake.subtotal - output.subtotal);
  const Real bloodNet = blood - bloodLoss;
  const Real ngNet = ngIrrigant - ngDrainage;
  const Real bladderNet = bladderIrrigant - urine;

  DrawSummaryFrame();
  DrawBalance(balance);
  if (blood > 0 || ngIrrigant > 0 || bladderIrrigant > 0 || bloodLoss > 0) {
    DrawConsiderationsHeader();
  }
  const char* const kNormallyNegative = "(normally negative)";
  const Consideration considerations[] = {
      {blood > 0 || bloodLoss > 0, "Blood In (-) Blood Losses       :  ", bloodNet,
       bloodNet > 0 && bloodLoss == 0 ? "(no blood loss)"
       : bloodNet < 0                 ? "Alert:  Losses Exceed Blood In"
                                      : nullptr,
       bloodNet < 0},
      {ngIrrigant > 0, "NG Irrigant In (-) NG Drainage  :  ", ngNet,
       ngNet <= 0 ? kNormallyNegative : "Alert:  NG Irrigant Retained", ngNet > 0},
      {bladderIrrigant > 0, "Bladder Irrigant (-) Urine Out  :  ", bladderNet,
       bladderNet <= 0 ? kNormallyNegative : "Alert:  Bladder Irrigant Retained", bladderNet > 0},
  };
  for (const Consideration& line : considerations) {
    if (line.shown) WriteConsideration(line);
  }
}

// Q ends the visit; any other key starts the next patient.
void WaitForNextPatient() {
  kit::WhiteOnBlack();
  kit::ShowPromptBar("[ Press <Q> to <Q>uit, Any Other Key for I & O on Pt. # ");
  console::WriteText(patientNumber + 1);
  console::WriteText(" ]");
  console::WriteText(glyph::kSingleHorizontal);
  console::WriteText(glyph::kTriangleRight);
  // An extended key pressed at the output sub-total may have left its scan
  // code, which is no answer here: the summary stays until a key is pressed.
  entry::QuitOnQuitLetter(entry::ReadKeyPress().code);
}

}  // namespace

[[noreturn]] void RunPatientCycle() {
  patientNumber = 0;
  for (;;) {
    ++patientNumber;
    DrawSheetHeader(kIntakeSheet);
    EnterSheet(kIntakeSheet);
    DrawSheetHeader(kOutputSheet);
    EnterSheet(kOutputSheet);
    ShowSummary();
    WaitForNextPatient();
  }
}

}  // namespace intake_output
