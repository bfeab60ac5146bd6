#include "app/command_line.h"

#include <string>
#include <string_view>

#include "modules/table.h"

namespace command_line {
namespace {

#ifdef _WIN32
// On Windows the program runs in a console window, started from the Start
// menu, from Explorer or from a prompt, and its users know /? for help. The
// keys are the same as in a terminal; change the two texts together.
constexpr std::string_view kAbout =
    "Vireldon, utilities for clinical nurses: a keyboard-driven calculator in an 80x25 console "
    "window. Its main menu offers {modules}. Nothing typed is stored.";
constexpr std::size_t kAboutWidth = 76;
constexpr std::string_view kUsage =
    R"(Usage: vireldon.exe [/? | -h | --help | --version]

{about}

Keys:
  {keys}      on the main menu, run a module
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
constexpr std::string_view kAbout =
    "Vireldon, utilities for clinical nurses: a keyboard-driven calculator that runs full screen "
    "in a terminal as an 80x25 colour text console. Its main menu offers {modules}.";
constexpr std::size_t kAboutWidth = 80;
constexpr std::string_view kUsage =
    R"(Usage: vireldon [--help | --version]

{about}

Keys:
  {keys}      on the main menu, run a module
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

// The first `placeholder` in `text` replaced by `words`.
void Fill(std::string& text, std::string_view placeholder, std::string_view words) {
  text.replace(text.find(placeholder), placeholder.size(), words);
}

// The text in lines of at most `width` characters, broken at spaces.
std::string Wrapped(std::string_view text, std::size_t width) {
  std::string lines;
  std::size_t lineStart = 0;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    if (lines.size() > lineStart) {
      const bool fits = lines.size() - lineStart + 1 + word.size() <= width;
      lines += fits ? ' ' : '\n';
      if (!fits) lineStart = lines.size();
    }
    lines += word;
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
  }
  return lines;
}

// The modules of the table in the help's words: "the intake and output tally,
// drug dosages, ... and notes".
std::string ModulesInWords() {
  std::string words;
  for (std::size_t i = 0; i < modules::kTable.size(); ++i) {
    if (i > 0) words += i + 1 < modules::kTable.size() ? ", " : " and ";
    words += modules::kTable.at(i).help;
  }
  return words;
}

// Writes the whole answer; a full disk or a closed pipe is a failure to report,
// not a success.
int Print(std::string_view text, std::FILE* out, std::FILE* err) {
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (written && std::fflush(out) == 0) return 0;
  std::fputs("vireldon: cannot write the answer to standard output\n", err);
  return 1;
}

}  // namespace

// The paragraph about the program names the modules of the table, and the
// keys that run them are "1 to 8" (a key is one digit, so the keys' words take
// the placeholder's width and the column after them stays).
std::string Usage() {
  std::string about(kAbout);
  Fill(about, "{modules}", ModulesInWords());
  std::string usage(kUsage);
  Fill(usage, "{about}", Wrapped(about, kAboutWidth));
  const std::string keys =
      std::string(modules::kTable.front().key) + " to " + std::string(modules::kTable.back().key);
  Fill(usage, "{keys}", keys);
  return usage;
}

std::optional<int> Answer(int argc, const char* const argv[], std::FILE* out, std::FILE* err) {
  if (argc < 2) return std::nullopt;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!IsHelp(argument) && argument != "--version") {
      std::fprintf(err, "vireldon: unknown argument '%s' (see 'vireldon --help')\n", argv[i]);
      return 2;
    }
  }
  return Print(IsHelp(argv[1]) ? Usage() : std::string(kVersion), out, err);
}

}  // namespace command_line
