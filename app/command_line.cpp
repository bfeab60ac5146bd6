#include "app/command_line.h"

#include <string_view>

namespace command_line {
namespace {

#ifdef _WIN32
// On Windows the program runs in a console window, started from the Start
// menu, from Explorer or from a prompt, and its users know /? for help. The
// keys are the same as in a terminal; change the two texts together.
constexpr std::string_view kUsage =
    R"(Usage: vireldon.exe [/? | -h | --help | --version]

Vireldon, utilities for clinical nurses: a keyboard-driven calculator in a
console window of 80 columns by 25 rows. Its main menu offers the intake and
output tally, drug dosages, standard I.V. flow rates, mcg/kg/min I.V. flow
rates, conversions, desirable body weight, enteral feedings and notes.
Nothing typed is stored: no file, no setting, nothing kept between runs.

Keys:
  1 to 8      on the main menu, run a module
  F10         on the main menu only, leave the program
  Enter       enter what was typed (Enter alone enters 0 where 0 is allowed);
              a value refused rings, and the bottom row says why
  Backspace   remove the last character typed; Esc removes the whole line
  Q           typed alone and entered, back to the main menu (where offered)
  any key     at "[ Press Any Key to Continue ]", go on

To leave a module, finish it and press any key at its last screen; at its own
menu (drug dosages, conversions), press any key that is not one of its choices.

Options:
  /?, -h, --help   show this text and exit
  --version        show the version and exit
README.txt, beside vireldon.exe, tells more.
)";

bool IsHelp(std::string_view argument) {
  return argument == "/?" || argument == "-h" || argument == "--help";
}
#else
constexpr std::string_view kUsage =
    R"(Usage: vireldon [--help | --version]

Vireldon, utilities for clinical nurses: a keyboard-driven calculator that runs
full screen in a terminal as an 80x25 colour text console. Its main menu offers
the intake and output tally, drug dosages, standard I.V. flow rates, mcg/kg/min
I.V. flow rates, conversions, desirable body weight, enteral feedings and notes.

Keys:
  1 to 8      on the main menu, run a module
  F10         on the main menu, leave the program
  Enter       enter what was typed; Enter alone enters 0 where 0 is allowed
              (the tally, most conversions), and at some prompts only moves the
              cursor down (see vireldon(1)). A value refused rings the bell, and
              until the next key the bottom row says what the prompt takes
  Backspace   remove the last character typed; Esc removes the whole line
  Q           typed alone and entered, back to the main menu (where offered)
  any key     at "[ Press Any Key to Continue ]", go on

Options:
  --help      show this text and exit
  --version   show the version and exit

See vireldon(1) for more.
)";

bool IsHelp(std::string_view argument) { return argument == "--help"; }
#endif

constexpr std::string_view kVersion = "vireldon " VIRELDON_VERSION "\n";

// Writes the whole answer; a full disk or a closed pipe is a failure to report,
// not a success.
int Print(std::string_view text, std::FILE* out, std::FILE* err) {
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (written && std::fflush(out) == 0) return 0;
  std::fputs("vireldon: cannot write the answer to standard output\n", err);
  return 1;
}

}  // namespace

std::optional<int> Answer(int argc, const char* const argv[], std::FILE* out, std::FILE* err) {
  if (argc < 2) return std::nullopt;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!IsHelp(argument) && argument != "--version") {
      std::fprintf(err, "vireldon: unknown argument '%s' (see 'vireldon --help')\n", argv[i]);
      return 2;
    }
  }
  return Print(IsHelp(argv[1]) ? kUsage : kVersion, out, err);
}

}  // namespace command_line
