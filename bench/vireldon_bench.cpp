// The paint and echo benchmark. Runs the program in an 80x25 pseudo-terminal
// of its own, reads every byte it writes into a model of the terminal, and
// prints what a user's terminal receives and what the program costs, each
// beside a yardstick measured in the same run:
//   - every full screen of a tour through all the modules, beside the least
//     bytes that could draw that screen (see paint_bound.h);
//   - the bytes of each typed character's echo;
//   - start-up, beside a trivial C++ program's;
//   - the time from a key written to its echo read back, beside a trivial
//     raw-mode echo program's, the keys sent to the two in turn;
//   - peak memory, beside a minimal C++ program that paints the main menu.
// The tables are markdown, ready for the README.
//
//   vireldon_bench [path/to/vireldon]
//
// Exits 0 whatever the figures are; 1 only when the program could not be run
// or did not show what the tour expects.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/paint_bound.h"
#include "bench/program_in_terminal.h"
#include "tests/expected_screen.h"

namespace {

using bench::Clock;
using bench::Milliseconds;
using bench::ProgramInTerminal;
using namespace std::chrono_literals;

constexpr std::string_view kMainMenu = "Utilities for Clinical Nurses";
constexpr std::string_view kF10 = "\x1b[21~";
constexpr Milliseconds kQuiet = 30ms;  // output this long silent: the update is complete
constexpr Milliseconds kIdleWait = 3s;
constexpr int kTimingRuns = 30;
constexpr int kWarmUpRuns = 3;
constexpr int kLatencyKeys = 1000;
constexpr int kLatencyWarmUpKeys = 50;

// The goals.
constexpr double kPaintGoal = 1.2;    // bytes of a full screen over the least that draw it
constexpr std::size_t kEchoGoal = 4;  // bytes of one typed character's echo
constexpr double kStartGoal = 1.3;    // start to first paint over the trivial program's
constexpr double kLatencyGoal = 1.5;  // key to echo over the raw echo program's

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// utime + stime of a running process, in clock ticks.
std::optional<long> CpuTicks(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t end = text.rfind(')');  // the command name may hold blanks
  if (end == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(end + 2));
  std::vector<std::string> values;
  for (std::string value; fields >> value;) values.push_back(value);
  // Fields from the third (state) on: utime is the 14th, stime the 15th.
  if (values.size() < 13) return std::nullopt;
  return std::stol(values[11]) + std::stol(values[12]);
}

// A number field of /proc/PID/status, such as VmHWM (in kB).
std::optional<long> StatusField(pid_t pid, std::string_view name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with(name) && line.size() > name.size() && line[name.size()] == ':') {
      return std::stol(line.substr(name.size() + 1));
    }
  }
  return std::nullopt;
}

// Nanoseconds a process has run on a CPU and has waited to run, from
// /proc/PID/schedstat.
struct SchedulerTimes {
  double running = 0;
  double waiting = 0;
};

std::optional<SchedulerTimes> SchedulerTimesOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/schedstat");
  SchedulerTimes times;
  if (!(file >> times.running >> times.waiting)) return std::nullopt;
  return times;
}

std::optional<long> ContextSwitches(pid_t pid) {
  const auto voluntary = StatusField(pid, "voluntary_ctxt_switches");
  const auto involuntary = StatusField(pid, "nonvoluntary_ctxt_switches");
  if (!voluntary || !involuntary) return std::nullopt;
  return *voluntary + *involuntary;
}

// The value below which the given share of the values lie (nearest rank).
double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(share * static_cast<double>(values.size()) + 0.999999);
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The main menu is complete: the screen shows it as the tests describe it
// (tests/screens/main_menu.txt), the cursor in its place after the prompt.
// The cursor goes there last, so the whole screen is compared only then.
bool MenuComplete(const bench::TerminalScreen& screen) {
  const expected_screen::Screen& menu = expected_screen::MainMenu();
  const bench::Cursor& cursor = screen.CursorNow();
  return cursor.columnKnown && cursor.rowKnown && cursor.column == menu.cursorColumn &&
         cursor.row == menu.cursorRow && screen.DifferencesFrom(menu).empty();
}

// ---------------------------------------------------------------------------
// The tour: every module from the main menu, to its full result screens.

enum class Kind { kFirstScreen, kResultScreen, kMainMenu, kOtherScreen, kEcho, kNone };

// One step: keys, and the text the screen shows once they are served. All but
// the last key go first, unmeasured; the last key's update is the measured
// one. For an echo step every key is sent and measured alone.
struct Step {
  const char* keys;
  const char* shows;  // nullptr: whatever comes
  Kind kind;
  const char* name;  // what the figure is called; equal names make one row
};

constexpr const char* kMenuDrawnAnew = "Main menu, drawn anew on return";
constexpr const char* kModuleScreens = "Menus and prompts inside the modules";

constexpr Step kTour[] = {
    // Intake and output tally.
    {"1", "  INTAKE  ", Kind::kFirstScreen, "1 Tally: intake sheet"},
    {"59\x7f"
     "00",
     nullptr, Kind::kEcho, "a volume on the intake sheet"},
    {"\r1000\r250\r100\r200\r\r", "Sub-Total for Intake", Kind::kNone, nullptr},
    {" ", "  OUTPUT  ", Kind::kOtherScreen, kModuleScreens},
    {"800\r150\r\r\r\r300\r\r", "Sub-Total for Output", Kind::kNone, nullptr},
    {" ", "SUMMARY SCREEN", Kind::kResultScreen, "Tally: summary with considerations"},
    {"q", kMainMenu.data(), Kind::kMainMenu, kMenuDrawnAnew},

    // Drug dosages: the four calculations.
    {"2", "DRUG DOSAGES", Kind::kFirstScreen, "2 Drug dosages: menu"},
    {"1", "UNITS of the Dosage", Kind::kOtherScreen, kModuleScreens},
    {"1", "Ordered by Physician", Kind::kOtherScreen, kModuleScreens},
    {"500", nullptr, Kind::kEcho, "a dosage entry line"},
    {"\r", "Contained in 1 Tablet", Kind::kOtherScreen, kModuleScreens},
    {"250\r", "Number of Tablets to Give", Kind::kResultScreen, "Drug dosages: solid"},
    {" ", "DRUG DOSAGES", Kind::kOtherScreen, kModuleScreens},
    {"2", "Information Available from Label", Kind::kOtherScreen, kModuleScreens},
    {"1", "WEIGHT UNITS of the Dosage", Kind::kOtherScreen, kModuleScreens},
    {"1", "per ml of Solution", Kind::kOtherScreen, kModuleScreens},
    {"50\r", "Ordered by Physician", Kind::kOtherScreen, kModuleScreens},
    {"125\r", "Volume of Solution to Give", Kind::kResultScreen, "Drug dosages: liquid"},
    {" ", "DRUG DOSAGES", Kind::kOtherScreen, kModuleScreens},
    {"3", "Child's Height and Weight", Kind::kOtherScreen, kModuleScreens},
    {"1", "Height in Inches", Kind::kOtherScreen, kModuleScreens},
    {"40\r", "Weight in Pounds", Kind::kOtherScreen, kModuleScreens},
    {"40\r", "Usual Adult Dose", Kind::kOtherScreen, kModuleScreens},
    {"500\r", "Child's Dose", Kind::kResultScreen, "Drug dosages: children's dosage"},
    {" ", "DRUG DOSAGES", Kind::kOtherScreen, kModuleScreens},
    {"4", "<K>ilograms or <P>ounds", Kind::kOtherScreen, kModuleScreens},
    {"K", "Weight in Kilograms", Kind::kOtherScreen, kModuleScreens},
    {"70", nullptr, Kind::kEcho, "a weight read as a number"},
    {"\r", "Mg/Kg/Day: ", Kind::kOtherScreen, kModuleScreens},
    {"30\r", "Divided Doses", Kind::kOtherScreen, kModuleScreens},
    {"4\r", "Each Dose Will Be", Kind::kResultScreen, "Drug dosages: mg/kg/day"},
    {" ", "DRUG DOSAGES", Kind::kOtherScreen, kModuleScreens},
    {"x", kMainMenu.data(), Kind::kMainMenu, kMenuDrawnAnew},

    // Standard I.V. flow rates: by volume, then by additive.
    {"3", "Choose Type of FLOW RATE", Kind::kFirstScreen, "3 Standard I.V. flow rates: type"},
    {"1", "VOLUME of I.V. fluid", Kind::kOtherScreen, kModuleScreens},
    {"1", "TIME SPAN", Kind::kOtherScreen, kModuleScreens},
    {"8\r", "DROP FACTOR", Kind::kOtherScreen, kModuleScreens},
    {"2", "Number of Drops Per Minute", Kind::kResultScreen, "I.V. flow rates: by volume"},
    {" ", kMainMenu.data(), Kind::kMainMenu, kMenuDrawnAnew},
    {"3", "Choose Type of FLOW RATE", Kind::kNone, nullptr},
    {"2", "VOLUME of I.V. fluid", Kind::kOtherScreen, kModuleScreens},
    {"2", "UNIT OF WEIGHT", Kind::kOtherScreen, kModuleScreens},
    {"3", "additive are contained", Kind::kOtherScreen, kModuleScreens},
    {"25000\r", "infused per hour", Kind::kOtherScreen, kModuleScreens},
    {"1000\r", "DROP FACTOR", Kind::kOtherScreen, kModuleScreens},
    {"4", "Number of Drops Per Minute", Kind::kResultScreen, "I.V. flow rates: by additive"},
    {" ", kMainMenu.data(), Kind::kMainMenu, kMenuDrawnAnew},

    // Mcg/kg/min flow rates.
    {"4", "<K>ilograms or <P>ounds", Kind::kFirstScreen, "4 Mcg/kg/min flow rates: weight unit"},
    {"K", "Weight in Kilograms", Kind::kOtherScreen, kModuleScreens},
    {"70\r", "VOLUME in ml", Kind::kOtherScreen, kModuleScreens},
    {"250\r", "WEIGHT in", Kind::kOtherScreen, kModuleScreens},
    {"400\r", "DOSE ordered", Kind::kOtherScreen, kModuleScreens},
    {"5\r", "Microdrops per Minute", Kind::kResultScreen, "Mcg/kg/min flow rates: result"},
    {" ", kMainMenu.data(), Kind::kMainMenu, kMenuDrawnAnew},

    // Conversions: all ten.
    {"5", "CONVERSIONS", Kind::kFirstScreen, "5 Conversions: menu"},
    {"1", "Enter degrees Fahrenheit", Kind::kOtherScreen, kModuleScreens},
    {"98.6\r", " = ", Kind::kResultScreen, "Conversions: a result line (each of the ten)"},
    {" ", "CONVERSIONS", Kind::kOtherScreen, kModuleScreens},
    {"2", "Enter degrees Celsius", Kind::kOtherScreen, kModuleScreens},
    {"37\r", " = ", Kind::kResultScreen, "Conversions: a result line (each of the ten)"},
    {" ", "CONVERSIONS", Kind::kOtherScreen, kModuleScreens},
    {"3", "Enter Number of Pounds", Kind::kOtherScreen, kModuleScreens},
    {"154\r", " = ", Kind::kResultScreen, "Conversions: a result line (each of the ten)"},
    {" ", "CONVERSIONS", Kind::kOtherScreen, kModuleScreens},
    {"4", "Enter Number of Kilograms", Kind::kOtherScreen, kModuleScreens},
    {"70\r", " = ", Kind::kResultScreen, "Conversions: a result line (each of the ten)"},
    {" ", "CONVERSIONS", Kind::kOtherScreen, kModuleScreens},
    {"5", "Choose Form in which Dosage", Kind::kOtherScreen, kModuleScreens},
    {"2", "Fractional Grains:", Kind::kOtherScreen, kModuleScreens},
    {"150", nullptr, Kind::kEcho, "a highlighted denominator"},
    {"\r", " = ", Kind::kResultScreen, "Conversions: a result line (each of the ten)"},
    {" ", "CONVERSIONS", Kind::kOtherScreen, kModuleScreens},
    {"6", "Enter Number of Milligrams", Kind::kOtherScreen, kModuleScreens},
    {"300\r", " = ", Kind::kResultScreen, "Conversions: a result line (each of the ten)"},
    {" ", "CONVERSIONS", Kind::kOtherScreen, kModuleScreens},
    {"7", "Enter Number of Inches", Kind::kOtherScreen, kModuleScreens},
    {"60\r", " = ", Kind::kResultScreen, "Conversions: a result line (each of the ten)"},
    {" ", "CONVERSIONS", Kind::kOtherScreen, kModuleScreens},
    {"8", "Enter Number of Centimeters", Kind::kOtherScreen, kModuleScreens},
    {"150\r", " = ", Kind::kResultScreen, "Conversions: a result line (each of the ten)"},
    {" ", "CONVERSIONS", Kind::kOtherScreen, kModuleScreens},
    {"9", "done in two parts", Kind::kOtherScreen, kModuleScreens},
    {"7", nullptr, Kind::kEcho, "pounds beside their highlighted label"},
    {"\r", nullptr, Kind::kNone, nullptr},
    {"8", nullptr, Kind::kEcho, "ounces beside their highlighted label"},
    {"\r", " = ", Kind::kResultScreen, "Conversions: a result line (each of the ten)"},
    {" ", "CONVERSIONS", Kind::kOtherScreen, kModuleScreens},
    {"0", "Enter Number of Grams", Kind::kOtherScreen, kModuleScreens},
    {"1000\r", " = ", Kind::kResultScreen, "Conversions: a result line (each of the ten)"},
    {" ", "CONVERSIONS", Kind::kOtherScreen, kModuleScreens},
    {"x", kMainMenu.data(), Kind::kMainMenu, kMenuDrawnAnew},

    // Desirable body weight: a height in the table, then one below it.
    {"6", "What is Person's Sex?", Kind::kFirstScreen, "6 Desirable body weight: sex"},
    {"F", "Height (Without Shoes)", Kind::kOtherScreen, kModuleScreens},
    {"64", nullptr, Kind::kEcho, "a height read as a whole number"},
    {"\r", "Desirable Weight Range", Kind::kResultScreen, "Desirable body weight: result"},
    {" ", kMainMenu.data(), Kind::kMainMenu, kMenuDrawnAnew},
    {"6", "What is Person's Sex?", Kind::kNone, nullptr},
    {"M", "Height (Without Shoes)", Kind::kOtherScreen, kModuleScreens},
    {"50\r", "no data in my memory banks", Kind::kResultScreen, "Desirable body weight: no data"},
    {" ", kMainMenu.data(), Kind::kMainMenu, kMenuDrawnAnew},

    // Enteral feedings: by flow rate at 2/3 strength, then by volume at full.
    {"7", "Choose Category of Supplemental", Kind::kFirstScreen, "7 Enteral feedings: category"},
    {"2", "Indicate Desired Concentration", Kind::kOtherScreen, kModuleScreens},
    {"3", "To calculate CALORIES", Kind::kOtherScreen, kModuleScreens},
    {"1", "FLOW RATE that Feeding", Kind::kOtherScreen, kModuleScreens},
    {"50", nullptr, Kind::kEcho, "a flow rate read as a number"},
    {"\r", "Calories Per 24 Hours", Kind::kResultScreen, "Enteral feedings: by flow rate"},
    {" ", kMainMenu.data(), Kind::kMainMenu, kMenuDrawnAnew},
    {"7", "Choose Category of Supplemental", Kind::kNone, nullptr},
    {"1", "Indicate Desired Concentration", Kind::kOtherScreen, kModuleScreens},
    {"1", "To calculate CALORIES", Kind::kOtherScreen, kModuleScreens},
    {"2", "Specific VOLUME", Kind::kOtherScreen, kModuleScreens},
    {"240\r", "Total Calories in Desired Volume", Kind::kResultScreen,
     "Enteral feedings: by volume"},
    {" ", kMainMenu.data(), Kind::kMainMenu, kMenuDrawnAnew},

    // Notes: three pages.
    {"8", "consists of 7 modules", Kind::kFirstScreen, "8 Notes: page 1"},
    {" ", "Module 5 instantly", Kind::kOtherScreen, kModuleScreens},
    {" ", "DISCLAIMER", Kind::kOtherScreen, kModuleScreens},
    {" ", kMainMenu.data(), Kind::kMainMenu, kMenuDrawnAnew},
};

// One measured update: the bytes sent and the least that draw the screen.
struct Paint {
  std::size_t bytes = 0;
  std::size_t fewest = 0;
  double Ratio() const {
    return fewest == 0 ? 0 : static_cast<double>(bytes) / static_cast<double>(fewest);
  }
};

// The paints of one name: each one, in the order met.
struct PaintRow {
  std::string name;
  Kind kind;
  std::vector<Paint> paints;
};

struct EchoRow {
  std::string place;
  std::vector<std::size_t> bytes;  // each typed character's, Backspace included
};

struct TourFigures {
  bool painted = false;
  std::string failure;  // the step that did not show what it should
  Paint firstPaint;
  std::size_t modeBytes = 0;  // terminal set-up sent with the first paint
  std::vector<PaintRow> paints;
  std::vector<EchoRow> echoes;
  std::optional<long> idleTicks;
  std::optional<long> idleSwitches;
  std::size_t idleBytes = 0;
  std::size_t bells = 0;
  std::optional<long> peakKilobytes;  // VmHWM before F10
  long maxResidentKilobytes = 0;      // ru_maxrss of the reaped child
  int exitStatus = -1;
  std::vector<std::string> faults;
};

void Record(TourFigures& figures, const Step& step, const Paint& paint) {
  for (PaintRow& row : figures.paints) {
    if (row.name == step.name) {
      row.paints.push_back(paint);
      return;
    }
  }
  figures.paints.push_back(PaintRow{step.name, step.kind, {paint}});
}

std::string Describe(const Step& step) {
  std::string keys;
  for (const char c : std::string_view(step.keys)) {
    if (c == '\r') {
      keys += "<Enter>";
    } else if (c == '\x7f') {
      keys += "<Backspace>";
    } else {
      keys += c;
    }
  }
  return "keys \"" + keys + "\"" +
         (step.shows ? ", expecting \"" + std::string(step.shows) + "\"" : "");
}

// One key alone, and the bytes of its update once the terminal is quiet.
std::optional<std::size_t> SendAlone(ProgramInTerminal& program, char key, const char* shows) {
  const std::size_t from = program.Output().size();
  program.Send(std::string_view(&key, 1));
  const bool arrived = program
                           .ReadUntil([&] {
                             return program.Output().size() > from &&
                                    (shows == nullptr || program.Screen().Shows(shows));
                           })
                           .has_value();
  program.ReadUntilQuiet(kQuiet);
  if (!arrived) return std::nullopt;
  return program.Output().size() - from;
}

// Runs one step; false when the screen did not come as expected.
bool RunStep(ProgramInTerminal& program, const Step& step, TourFigures& figures) {
  const std::string_view keys = step.keys;
  if (step.kind == Kind::kEcho) {
    EchoRow* row = nullptr;
    for (EchoRow& existing : figures.echoes) {
      if (existing.place == step.name) row = &existing;
    }
    if (row == nullptr) row = &figures.echoes.emplace_back(EchoRow{step.name, {}});
    for (const char key : keys) {
      const auto bytes = SendAlone(program, key, nullptr);
      if (!bytes) return false;
      row->bytes.push_back(*bytes);
    }
    return true;
  }
  if (keys.size() > 1) {
    program.Send(keys.substr(0, keys.size() - 1));
    program.ReadUntilQuiet(kQuiet);
  }
  if (step.shows != nullptr && program.Screen().Shows(step.shows)) return false;  // no proof
  const bench::PaintStart start = bench::StartOf(program.Screen());
  const auto bytes = SendAlone(program, keys.back(), step.shows);
  if (!bytes) return false;
  if (step.kind != Kind::kNone) {
    Record(figures, step, Paint{*bytes, bench::FewestPaintBytes(program.Screen(), start)});
  }
  return true;
}

TourFigures RunTour(const std::string& path) {
  TourFigures figures;
  ProgramInTerminal program(path);
  if (!program.Running()) return figures;
  const bench::PaintStart start = bench::StartOf(program.Screen());
  if (!program.ReadUntil([&] { return MenuComplete(program.Screen()); })) return figures;
  program.ReadUntilQuiet(kQuiet);
  figures.painted = true;
  figures.modeBytes = program.Screen().ModeBytes();
  figures.firstPaint = Paint{program.Output().size() - figures.modeBytes,
                             bench::FewestPaintBytes(program.Screen(), start)};

  // Waiting for a key: no output, no CPU.
  const auto ticksBefore = CpuTicks(program.Pid());
  const auto switchesBefore = ContextSwitches(program.Pid());
  const std::size_t idleFrom = program.Output().size();
  program.ReadFor(kIdleWait);
  figures.idleBytes = program.Output().size() - idleFrom;
  const auto ticksAfter = CpuTicks(program.Pid());
  const auto switchesAfter = ContextSwitches(program.Pid());
  if (ticksBefore && ticksAfter) figures.idleTicks = *ticksAfter - *ticksBefore;
  if (switchesBefore && switchesAfter) figures.idleSwitches = *switchesAfter - *switchesBefore;

  for (const Step& step : kTour) {
    if (!RunStep(program, step, figures)) {
      figures.failure = Describe(step);
      std::string rows;
      for (int row = 1; row <= bench::kRows; ++row) rows += "\n  |" + program.Screen().RowText(row);
      figures.failure += "; the screen shows:" + rows;
      return figures;
    }
  }

  figures.bells = program.Screen().Bells();
  figures.faults = program.Screen().Faults();
  figures.peakKilobytes = StatusField(program.Pid(), "VmHWM");
  program.Send(kF10);
  figures.exitStatus = program.WaitForExit();
  figures.maxResidentKilobytes = program.Usage().ru_maxrss;
  return figures;
}

// ---------------------------------------------------------------------------
// Key to echo: the program at an entry line and the raw echo program, each key
// sent to the one and then to the other, a digit and Backspace in turn so that
// the line never fills.

struct Latencies {
  std::vector<double> program, yardstick;
  // Per key, in microseconds: time on a CPU and time waiting for one.
  std::optional<SchedulerTimes> programCost, yardstickCost;
  bool complete = false;
};

std::optional<SchedulerTimes> PerKey(const std::optional<SchedulerTimes>& before,
                                     const std::optional<SchedulerTimes>& after, int keys) {
  if (!before || !after) return std::nullopt;
  return SchedulerTimes{(after->running - before->running) / keys / 1000,
                        (after->waiting - before->waiting) / keys / 1000};
}

// The time from writing the key to having read its whole echo.
std::optional<double> TimeEcho(ProgramInTerminal& program, char key,
                               const std::function<bool()>& echoed) {
  const auto sent = Clock::now();
  program.Send(std::string_view(&key, 1));
  const auto arrived = program.ReadUntil(echoed);
  if (!arrived) return std::nullopt;
  return MillisecondsBetween(sent, *arrived);
}

Latencies MeasureLatencies(const std::string& programPath, const std::string& echoPath) {
  Latencies latencies;
  ProgramInTerminal program(programPath);
  ProgramInTerminal yardstick(echoPath);
  if (!program.ReadUntil([&] { return MenuComplete(program.Screen()); })) return latencies;
  // Conversions, pounds to kilograms: an entry line of up to 20 characters.
  if (!SendAlone(program, '5', "CONVERSIONS") || !SendAlone(program, '3', "Enter Number of Pounds"))
    return latencies;

  std::optional<SchedulerTimes> programBefore, yardstickBefore;
  for (int i = 0; i < kLatencyWarmUpKeys + kLatencyKeys; ++i) {
    if (i == kLatencyWarmUpKeys) {
      programBefore = SchedulerTimesOf(program.Pid());
      yardstickBefore = SchedulerTimesOf(yardstick.Pid());
    }
    const char key = i % 2 == 0 ? '7' : '\x7f';
    const bench::Cursor before = program.Screen().CursorNow();
    const int column = key == '7' ? before.column + 1 : before.column - 1;
    const auto programEchoed = [&] {
      const bench::Cursor& now = program.Screen().CursorNow();
      return now.column == column && now.row == before.row &&
             program.Screen().At(key == '7' ? before.column : column, before.row).glyph ==
                 (key == '7' ? "7" : " ");
    };
    const std::size_t yardstickFrom = yardstick.Output().size();
    const auto yardstickEchoed = [&] { return yardstick.Output().size() > yardstickFrom; };
    std::optional<double> programTime, yardstickTime;
    // Which goes first alternates, so neither always finds the machine warmer.
    if ((i / 2) % 2 == 0) {
      programTime = TimeEcho(program, key, programEchoed);
      yardstickTime = TimeEcho(yardstick, key, yardstickEchoed);
    } else {
      yardstickTime = TimeEcho(yardstick, key, yardstickEchoed);
      programTime = TimeEcho(program, key, programEchoed);
    }
    if (!programTime || !yardstickTime) return latencies;
    if (i < kLatencyWarmUpKeys) continue;
    latencies.program.push_back(*programTime);
    latencies.yardstick.push_back(*yardstickTime);
  }
  latencies.complete = true;
  latencies.programCost = PerKey(programBefore, SchedulerTimesOf(program.Pid()), kLatencyKeys);
  latencies.yardstickCost =
      PerKey(yardstickBefore, SchedulerTimesOf(yardstick.Pid()), kLatencyKeys);
  yardstick.Send("q");
  yardstick.WaitForExit();
  program.Send("q\r");
  program.ReadUntil([&] { return MenuComplete(program.Screen()); });
  program.Send(kF10);
  program.WaitForExit();
  return latencies;
}

// ---------------------------------------------------------------------------
// Start-up, each program started afresh; and the plain painter's memory.

// Start to the complete main menu, and the program ended with the given keys.
std::optional<double> TimeToMenu(const std::string& path, std::string_view ending) {
  ProgramInTerminal program(path);
  if (!program.Running()) return std::nullopt;
  const auto painted = program.ReadUntil([&] { return MenuComplete(program.Screen()); });
  program.Send(ending);
  program.WaitForExit();
  if (!painted) return std::nullopt;
  return MillisecondsBetween(program.Started(), *painted);
}

// Start to the first byte of any output.
std::optional<double> TimeToFirstByte(const std::string& path) {
  ProgramInTerminal program(path);
  if (!program.Running()) return std::nullopt;
  const auto arrived = program.ReadUntil([&] { return !program.Output().empty(); });
  program.WaitForExit();
  if (!arrived) return std::nullopt;
  return MillisecondsBetween(program.Started(), *arrived);
}

struct Timings {
  std::vector<double> program, trivial, painter;
};

// The three programs in turn, round after round, so that drift in the
// machine's load touches them alike.
Timings MeasureTimings(const std::string& programPath, const std::string& trivialPath,
                       const std::string& painterPath) {
  Timings timings;
  for (int run = 0; run < kWarmUpRuns + kTimingRuns; ++run) {
    const auto program = TimeToMenu(programPath, kF10);
    const auto trivial = TimeToFirstByte(trivialPath);
    const auto painter = TimeToMenu(painterPath, "x");
    if (run < kWarmUpRuns) continue;
    if (program) timings.program.push_back(*program);
    if (trivial) timings.trivial.push_back(*trivial);
    if (painter) timings.painter.push_back(*painter);
  }
  return timings;
}

struct PainterFigures {
  bool painted = false;
  std::size_t firstPaintBytes = 0;
  std::optional<long> peakKilobytes;
};

PainterFigures MeasurePainter(const std::string& path) {
  PainterFigures figures;
  ProgramInTerminal program(path);
  if (!program.Running()) return figures;
  if (program.ReadUntil([&] { return MenuComplete(program.Screen()); })) {
    figures.painted = true;
    program.ReadUntilQuiet(kQuiet);
    figures.firstPaintBytes = program.Output().size();
    figures.peakKilobytes = StatusField(program.Pid(), "VmHWM");
  }
  program.Send("x");
  program.WaitForExit();
  return figures;
}

// ---------------------------------------------------------------------------
// The tables.

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Verdict(bool pass) { return pass ? "pass" : "**FAIL**"; }

void PrintRow(const std::vector<std::string>& cells) {
  std::string line = "|";
  for (const std::string& cell : cells) line += " " + cell + " |";
  std::printf("%s\n", line.c_str());
}

void PrintHeader(const std::vector<std::string>& cells) {
  PrintRow(cells);
  std::string rule = "|";
  for (std::size_t i = 0; i < cells.size(); ++i) rule += "---|";
  std::printf("%s\n", rule.c_str());
}

std::string Ms(double value) { return Format("%.3f", value); }

void PrintPaintRow(const std::string& name, const std::vector<Paint>& paints) {
  const Paint& worst =
      *std::max_element(paints.begin(), paints.end(),
                        [](const Paint& a, const Paint& b) { return a.Ratio() < b.Ratio(); });
  const std::string count =
      paints.size() > 1 ? " (worst of " + std::to_string(paints.size()) + ")" : "";
  PrintRow({name + count, std::to_string(worst.bytes), std::to_string(worst.fewest),
            Format("%.2f", worst.Ratio()), "<= " + Format("%.1f", kPaintGoal),
            Verdict(worst.Ratio() <= kPaintGoal)});
}

}  // namespace

int main(int argc, char** argv) {
  const std::string programPath = argc > 1 ? argv[1] : VIRELDON_BINARY;
  if (access(programPath.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "vireldon_bench: cannot run %s\n", programPath.c_str());
    return 1;
  }

  const TourFigures tour = RunTour(programPath);
  if (!tour.painted) {
    std::fprintf(stderr, "vireldon_bench: %s did not draw its main menu\n", programPath.c_str());
    return 1;
  }
  if (!tour.failure.empty()) {
    std::fprintf(stderr, "vireldon_bench: the tour stopped at %s\n", tour.failure.c_str());
    return 1;
  }
  const Latencies latencies = MeasureLatencies(programPath, RAW_ECHO_PROGRAM);
  const PainterFigures painter = MeasurePainter(PLAIN_PAINTER_PROGRAM);
  const Timings timings = MeasureTimings(programPath, TRIVIAL_PROGRAM, PLAIN_PAINTER_PROGRAM);

  std::printf("%s in an 80x25 pseudo-terminal, TERM=xterm-256color, LANG=C.UTF-8.\n\n",
              programPath.c_str());

  // Full-screen paints.
  std::printf("Full screens: bytes sent, beside the least bytes that draw the same screen\n\n");
  PrintHeader({"Screen", "Bytes", "Least bytes", "Ratio", "Goal", "Result"});
  PrintPaintRow("Main menu, first paint", {tour.firstPaint});
  const auto printKind = [&](Kind kind) {
    for (const PaintRow& row : tour.paints) {
      if (row.kind == kind) PrintPaintRow(row.name, row.paints);
    }
  };
  printKind(Kind::kFirstScreen);
  printKind(Kind::kResultScreen);
  printKind(Kind::kMainMenu);
  printKind(Kind::kOtherScreen);

  // Everything else.
  std::size_t worstEcho = 0;
  std::size_t typed = 0;
  std::size_t echoBytes = 0;
  for (const EchoRow& row : tour.echoes) {
    for (const std::size_t bytes : row.bytes) {
      worstEcho = std::max(worstEcho, bytes);
      echoBytes += bytes;
      ++typed;
    }
  }
  const double trivialMs = Median(timings.trivial);
  const double programMs = Median(timings.program);
  const bool haveTimes = !timings.program.empty() && !timings.trivial.empty();
  std::printf("\nEcho, start-up, key to echo, memory\n\n");
  PrintHeader({"Figure", "Measured", "Goal", "Result"});
  PrintRow({"Echo of a typed character, worst of " + std::to_string(typed) + " keys at " +
                std::to_string(tour.echoes.size()) + " prompts, Backspace among them (bytes)",
            std::to_string(worstEcho), "<= " + std::to_string(kEchoGoal),
            Verdict(typed > 0 && worstEcho <= kEchoGoal)});
  if (haveTimes) {
    PrintRow({"Start to complete main menu, median of " + std::to_string(timings.program.size()) +
                  " (ms)",
              Ms(programMs),
              "<= " + Format("%.1f", kStartGoal) + " x trivial program's " + Ms(trivialMs) + " = " +
                  Ms(kStartGoal * trivialMs),
              Verdict(programMs <= kStartGoal * trivialMs)});
  }
  if (latencies.complete) {
    for (const auto& [label, share] :
         {std::pair{"median", 0.5}, std::pair{"99th percentile", 0.99}}) {
      const double ours = Percentile(latencies.program, share);
      const double theirs = Percentile(latencies.yardstick, share);
      PrintRow({std::string("Key to echo, ") + label + " of " +
                    std::to_string(latencies.program.size()) + " keys (ms)",
                Ms(ours),
                "<= " + Format("%.1f", kLatencyGoal) + " x raw echo program's " + Ms(theirs) +
                    " = " + Ms(kLatencyGoal * theirs),
                Verdict(ours <= kLatencyGoal * theirs)});
    }
  }
  if (tour.peakKilobytes && painter.peakKilobytes) {
    PrintRow({"Peak memory after the whole tour, VmHWM (kB)", std::to_string(*tour.peakKilobytes),
              "<= plain painter's " + std::to_string(*painter.peakKilobytes),
              Verdict(*tour.peakKilobytes <= *painter.peakKilobytes)});
  }
  if (tour.idleTicks) {
    PrintRow({"CPU while waiting 3 s for a key (clock ticks)", std::to_string(*tour.idleTicks), "0",
              Verdict(*tour.idleTicks == 0)});
  }

  std::printf("\nBeside them\n\n");
  std::printf("- main menu, first paint: %zu bytes of drawing and %zu of terminal set-up\n",
              tour.firstPaint.bytes, tour.modeBytes);
  std::printf("- plain painter, first paint of the same menu: %zu bytes\n",
              painter.firstPaintBytes);
  std::printf("- echo: %zu bytes for %zu typed keys\n", echoBytes, typed);
  for (const EchoRow& row : tour.echoes) {
    std::string bytes;
    for (const std::size_t b : row.bytes) bytes += (bytes.empty() ? "" : " ") + std::to_string(b);
    std::printf("  - %s: %s\n", row.place.c_str(), bytes.c_str());
  }
  if (haveTimes) {
    std::printf("- start-up, 90th percentile: program %.3f ms, trivial program %.3f ms\n",
                Percentile(timings.program, 0.9), Percentile(timings.trivial, 0.9));
    std::printf("- plain painter, start to complete menu: median %.3f ms\n",
                Median(timings.painter));
  }
  if (latencies.complete) {
    std::printf("- key to echo, slowest: program %.3f ms, raw echo program %.3f ms\n",
                Percentile(latencies.program, 1), Percentile(latencies.yardstick, 1));
    if (latencies.programCost && latencies.yardstickCost) {
      std::printf(
          "- per key, on a CPU / waiting for one: program %.1f / %.1f us, raw echo program "
          "%.1f / %.1f us\n",
          latencies.programCost->running, latencies.programCost->waiting,
          latencies.yardstickCost->running, latencies.yardstickCost->waiting);
    }
  }
  std::printf("- program, ru_maxrss after exit: %ld kB\n", tour.maxResidentKilobytes);
  std::printf("- program while idle: %zu bytes written, %s context switches\n", tour.idleBytes,
              tour.idleSwitches ? std::to_string(*tour.idleSwitches).c_str() : "n/a");
  std::printf("- bells during the tour: %zu; exit status after F10: %d\n", tour.bells,
              tour.exitStatus);
  std::printf("- terminal model faults: %s\n", tour.faults.empty() ? "none" : "");
  for (const std::string& fault : tour.faults) std::printf("  - %s\n", fault.c_str());
  return 0;
}
