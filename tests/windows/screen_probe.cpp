// Runs a console program in the console it is started in and keeps a copy of
// what the console shows, read back with ReadConsoleOutputW, for a test on the
// outside to compare: the cells as the console holds them, whatever a
// terminal in between makes of them.
//
//   screen_probe OUTPUT_FOLDER PROGRAM.exe
//
// OUTPUT_FOLDER/screen is the top left 80x25 of the console's active screen
// buffer and its cursor, rewritten whenever they change: one line of 80 x 25
// cells, each four hex digits of UTF-16 and two of attribute, then the
// cursor's column and row, 1-based. Before the program starts the probe
// writes a line of its own on the screen; once the program has ended,
// OUTPUT_FOLDER/ended says how it left the console: its exit status, and
// whether the input mode, the screen buffer and that line, the cursor and the
// colours are what they were before.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr wchar_t kMarker[] = L"The user's own screen, before the program.";

struct ConsoleState {
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  WORD attributes = 0;
  COORD cursor{};
  CONSOLE_CURSOR_INFO cursorInfo{};
  std::wstring firstRow;
};

HANDLE OpenConsoleOutput() {
  return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

ConsoleState StateOf(HANDLE input) {
  ConsoleState state;
  const HANDLE output = OpenConsoleOutput();
  GetConsoleMode(input, &state.inputMode);
  GetConsoleMode(output, &state.outputMode);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output, &info);
  state.attributes = info.wAttributes;
  state.cursor = info.dwCursorPosition;
  GetConsoleCursorInfo(output, &state.cursorInfo);
  wchar_t row[kColumns];
  DWORD read = 0;
  ReadConsoleOutputCharacterW(output, row, kColumns, COORD{0, 0}, &read);
  state.firstRow.assign(row, read);
  CloseHandle(output);
  return state;
}

// The screen as one line, or nothing when it cannot be read.
std::string Screen() {
  const HANDLE output = OpenConsoleOutput();
  CHAR_INFO cells[kColumns * kRows]{};  // what lies outside a smaller buffer stays 0
  SMALL_RECT region{0, 0, kColumns - 1, kRows - 1};
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const bool read =
      ReadConsoleOutputW(output, cells, COORD{kColumns, kRows}, COORD{0, 0}, &region) &&
      GetConsoleScreenBufferInfo(output, &info);
  CloseHandle(output);
  if (!read) return {};
  std::string line;
  line.reserve(kColumns * kRows * 6 + 16);
  char cell[8];
  for (const CHAR_INFO& c : cells) {
    std::snprintf(cell, sizeof cell, "%04x%02x", static_cast<unsigned>(c.Char.UnicodeChar),
                  static_cast<unsigned>(c.Attributes & 0xFF));
    line += cell;
  }
  line += ' ' + std::to_string(info.dwCursorPosition.X + 1) + ' ' +
          std::to_string(info.dwCursorPosition.Y + 1) + '\n';
  return line;
}

// Writes the file whole, under another name first, so that a reader never
// sees half of it.
void WriteFile(const std::wstring& path, const std::string& text) {
  const std::wstring partial = path + L".partial";
  FILE* file = _wfopen(partial.c_str(), L"wb");
  if (file == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// The probe outlasts whatever control event ends the program, to tell how the
// program left the console. (A handler, unlike ignoring the events, is not
// passed on to the program.)
BOOL WINAPI KeepRunning(DWORD) { return TRUE; }

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: screen_probe OUTPUT_FOLDER PROGRAM.exe\n");
    return 2;
  }
  const std::wstring folder = argv[1];
  SetConsoleCtrlHandler(KeepRunning, TRUE);
  const HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  // The user's screen: a line of text in a colour of its own, the cursor below it.
  const HANDLE output = OpenConsoleOutput();
  DWORD written = 0;
  FillConsoleOutputCharacterW(output, L' ', kColumns * kRows, COORD{0, 0}, &written);
  FillConsoleOutputAttribute(output, 0x1E, kColumns, COORD{0, 0}, &written);
  WriteConsoleOutputCharacterW(output, kMarker, static_cast<DWORD>(wcslen(kMarker)), COORD{0, 0},
                               &written);
  SetConsoleTextAttribute(output, 0x0A);
  SetConsoleCursorPosition(output, COORD{0, 1});
  CloseHandle(output);
  const ConsoleState before = StateOf(input);

  std::wstring command = L"\"" + std::wstring(argv[2]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "screen_probe: cannot start the program\n");
    return 1;
  }
  std::string shown;
  while (WaitForSingleObject(process.hProcess, 5) == WAIT_TIMEOUT) {
    const std::string screen = Screen();
    if (!screen.empty() && screen != shown) {
      WriteFile(folder + L"\\screen", screen);
      shown = screen;
    }
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  const ConsoleState after = StateOf(input);
  const auto same = [](bool equal) { return equal ? "same" : "changed"; };
  char report[256];
  std::snprintf(report, sizeof report,
                "status %lu\ninput mode %s\nscreen %s\ncursor %s\ncolours %s\n",
                static_cast<unsigned long>(status), same(after.inputMode == before.inputMode),
                same(after.firstRow == before.firstRow && after.outputMode == before.outputMode),
                same(after.cursor.X == before.cursor.X && after.cursor.Y == before.cursor.Y &&
                     after.cursorInfo.bVisible == before.cursorInfo.bVisible &&
                     after.cursorInfo.dwSize == before.cursorInfo.dwSize),
                same(after.attributes == before.attributes));
  WriteFile(folder + L"\\ended", report);
  return 0;
}
