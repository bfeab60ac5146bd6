// The soak: the whole program, headless, on long seeded streams of random keys
// and typed lines, checking after every key that the screen is sound. A failure
// prints the seed, the key it came at and the screen, so the run can be repeated.
//
//   vireldon_soak [--seed N] [--keys N] [--seconds N]
//
// Without --seed the seed is taken from the clock and printed first.
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/main_menu.h"
#include "kit/console.h"

namespace {

using Clock = std::chrono::steady_clock;
using console::Key;

// Ends the program's run when the key budget is spent.
struct BudgetSpent {};

// The texts typed as whole lines: numbers at and beyond every edge the program
// has, and texts that are not numbers.
constexpr std::string_view kEdgeTexts[] = {
    "1e38",   "9e99",  "1e-39",   "99999999999", "32768",      "65539",      "-0",
    ".",      "$FFFF", "32767",   "-32768",      "0",          "-1",         "1e37",
    "1.7e38", "2e38",  "-1e38",   "0.0001",      "16",         "15.99",      "7.5",
    "q",      "Q",     "c",       "C",           "1.5E2",      " 7",         "7 ",
    "12kg",   "abc",   "$1F",     "+.5",         "-.5",        "1e63",       "1e64",
    "1e-63",  "99999", "99999.5", "100000",      "4294967296", "2147483648", "-2147483649",
    "1/150",  "",
};

// Scan codes of extended keys, plain and modified; F10 (68) is kept apart.
constexpr std::uint8_t kExtendedKeys[] = {
    59, 60, 61, 62,  63,  64,  65,  66,  67,  133, 134, 71,  72,  73,  75, 77,
    79, 80, 81, 82,  83,  15,  16,  17,  18,  30,  31,  32,  44,  49,  50, 84,
    85, 93, 94, 103, 104, 113, 115, 116, 117, 118, 119, 132, 135, 140, 76, 120,
};

constexpr char kMeaningfulLetters[] = "qQcCmMkKpPfF";

class SoakConsole : public console::Device {
 public:
  SoakConsole(std::uint64_t seed, std::uint64_t keyBudget, Clock::time_point deadline)
      : random_(seed), keyBudget_(keyBudget), deadline_(deadline) {}

  void Present(const console::Frame& frame) override {
    last_ = frame;
    Check(frame);
  }

  std::optional<Key> ReadKey(bool wait) override {
    if (f10AtMainMenu_) Fail("F10 at the main menu did not end the program");
    if (queued_.empty()) {
      // Now and then keys are typed ahead of the program; otherwise one key
      // comes each time the program waits.
      if (!wait && Chance(0.9)) return std::nullopt;
      if (keysUsed_ >= keyBudget_ || ((keysUsed_ & 1023) == 0 && Clock::now() >= deadline_)) {
        throw BudgetSpent{};
      }
      while (queued_.empty()) Generate();  // a step may type nothing at all
    }
    const Key key = queued_.front();
    queued_.pop_front();
    ++keysUsed_;
    ++progress_;
    history_.push_back(key);
    if (history_.size() > kHistory) history_.pop_front();
    // A key taken by a wait comes after the screen was presented, so the screen
    // seen is the one the key answers; a key typed ahead may be dropped unread.
    if (wait && key.code == 0 && key.scan == console::scan::F10 && AtMainMenu()) {
      f10AtMainMenu_ = true;
    }
    return key;
  }

  void Bell() override {}
  void StartTone(int hertz) override {
    if (hertz <= 0) Fail("a tone of no pitch");
  }
  void StopTone() override {}
  void Pause(int milliseconds) override {
    if (milliseconds < 0 || milliseconds > 10000) Fail("a pause out of all measure");
  }

  // The program ended on F10: it must have been at the main menu, with status 0.
  void Ended(int status) {
    const bool lastWasF10 = !history_.empty() && history_.back().code == 0 &&
                            history_.back().scan == console::scan::F10;
    if (!lastWasF10) Fail("the program ended on a key other than F10");
    if (status != 0) Fail("F10 at the main menu ended with a status other than 0");
    f10AtMainMenu_ = false;
    ++exits_;
  }

  std::uint64_t KeysUsed() const { return keysUsed_; }
  std::uint64_t Exits() const { return exits_; }
  const std::atomic<std::uint64_t>& Progress() const { return progress_; }

 private:
  static constexpr std::size_t kHistory = 60;

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

  bool AtMainMenu() const {
    std::string title;
    for (int column = 35; column < 43; ++column) title += char(last_.At(column, 5).character);
    return title == "Vireldon" && last_.At(1, 1).character == 0xC9;
  }

  // One step of input: a key, or a typed line.
  void Generate() {
    const int kind = Pick(100);
    if (kind < 25) {
      Type(kEdgeTexts[Pick(std::size(kEdgeTexts))]);
      queued_.push_back(Key{'\r', 0});
    } else if (kind < 35) {
      std::string text;
      const int length = Pick(30);
      for (int i = 0; i < length; ++i) text += char(Pick(3) == 0 ? ' ' + Pick(95) : '0' + Pick(10));
      Type(text);
      queued_.push_back(Key{'\r', 0});
    } else if (kind < 50) {
      Type(std::string(1, char('0' + Pick(10))));
    } else if (kind < 60) {
      Type(std::string(1, kMeaningfulLetters[Pick(std::size(kMeaningfulLetters) - 1)]));
    } else if (kind < 68) {
      queued_.push_back(Key{'\r', 0});
    } else if (kind < 72) {
      queued_.push_back(Key{27, 0});
    } else if (kind < 76) {
      queued_.push_back(Key{8, 0});
    } else if (kind < 80) {
      queued_.push_back(Key{static_cast<std::uint8_t>(Pick(32)), 0});
      if (queued_.back().code == 0) queued_.back() = Key{1, 0};
    } else if (kind < 90) {
      queued_.push_back(Key{0, kExtendedKeys[Pick(std::size(kExtendedKeys))]});
    } else if (kind < 99) {
      Type(std::string(1, char(' ' + Pick(95))));
    } else if (Chance(0.2)) {
      queued_.push_back(Key{0, console::scan::F10});
    } else {
      Type(std::string(1, char(128 + Pick(128))));
    }
  }

  // Typed characters, never spelling "nan" or "inf", so that those on the
  // screen can only come from a figure the program showed.
  void Type(std::string_view text) {
    for (const char c : text) {
      const auto lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const std::string tail = lastTyped_ + lower;
      if (tail.ends_with("nan") || tail.ends_with("inf")) continue;
      lastTyped_ = tail.substr(tail.size() >= 2 ? tail.size() - 2 : 0);
      queued_.push_back(Key{static_cast<std::uint8_t>(c), 0});
    }
  }

  void Check(const console::Frame& frame) {
    if (frame.cursorColumn < 1 || frame.cursorColumn > console::kColumns || frame.cursorRow < 1 ||
        frame.cursorRow > console::kRows) {
      Fail("the cursor is off the screen");
    }
    for (int row = 1; row <= console::kRows; ++row) {
      std::string text;
      for (int column = 1; column <= console::kColumns; ++column) {
        const console::Cell& cell = frame.At(column, row);
        if (console::BackgroundOf(cell.attribute) > 7) Fail("a background beyond the eight");
        text += static_cast<char>(std::tolower(cell.character));
      }
      for (const char* word : {"nan", "inf"}) {
        for (std::size_t at = text.find(word); at != std::string::npos;
             at = text.find(word, at + 1)) {
          const bool letterBefore =
              at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1]));
          const bool letterAfter =
              at + 3 < text.size() && std::isalpha(static_cast<unsigned char>(text[at + 3]));
          if (!letterBefore && !letterAfter) Fail("a figure shows as nan or inf");
        }
      }
    }
  }

  [[noreturn]] void Fail(const char* what) const {
    std::fprintf(stderr, "soak: %s, at key %llu\nlast keys (code/scan):", what,
                 static_cast<unsigned long long>(keysUsed_));
    for (const Key key : history_) std::fprintf(stderr, " %d/%d", key.code, key.scan);
    std::fprintf(stderr, "\nscreen:\n");
    for (int row = 1; row <= console::kRows; ++row) {
      std::string text;
      for (int column = 1; column <= console::kColumns; ++column) {
        const unsigned char c = last_.At(column, row).character;
        text += (c >= 32 && c < 127) ? static_cast<char>(c) : '#';
      }
      std::fprintf(stderr, "%2d|%s|\n", row, text.c_str());
    }
    std::exit(1);
  }

  std::mt19937_64 random_;
  std::uint64_t keyBudget_;
  Clock::time_point deadline_;
  std::deque<Key> queued_;
  std::deque<Key> history_;
  std::string lastTyped_;
  console::Frame last_;
  std::uint64_t keysUsed_ = 0;
  std::uint64_t exits_ = 0;
  bool f10AtMainMenu_ = false;
  std::atomic<std::uint64_t> progress_{0};
};

std::optional<std::uint64_t> NumberAfter(int argc, char** argv, std::string_view option) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (argv[i] == option) return std::strtoull(argv[i + 1], nullptr, 10);
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t seed =
      NumberAfter(argc, argv, "--seed")
          .value_or(static_cast<std::uint64_t>(Clock::now().time_since_epoch().count()));
  const std::uint64_t keys = NumberAfter(argc, argv, "--keys").value_or(1'000'000);
  const std::uint64_t seconds = NumberAfter(argc, argv, "--seconds").value_or(3600);
  std::printf("soak: seed %llu\n", static_cast<unsigned long long>(seed));
  std::fflush(stdout);

  const auto start = Clock::now();
  SoakConsole device(seed, keys, start + std::chrono::seconds(seconds));

  // A program that stops reading keys has hung or is spinning.
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    std::uint64_t seen = device.Progress().load();
    auto since = Clock::now();
    while (!done.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const std::uint64_t now = device.Progress().load();
      if (now != seen) {
        seen = now;
        since = Clock::now();
      } else if (Clock::now() - since > std::chrono::seconds(10)) {
        std::fprintf(stderr, "soak: no key read for 10 s, at key %llu (seed %llu)\n",
                     static_cast<unsigned long long>(now), static_cast<unsigned long long>(seed));
        std::_Exit(1);
      }
    }
  });

  for (;;) {
    try {
      device.Ended(main_menu::RunProgram(device));
    } catch (const BudgetSpent&) {
      break;
    }
  }
  done = true;
  watchdog.join();

  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("soak: %llu keys in %.1f s (%.0f keys/s), %llu exits by F10, nothing found\n",
              static_cast<unsigned long long>(device.KeysUsed()), elapsed,
              static_cast<double>(device.KeysUsed()) / elapsed,
              static_cast<unsigned long long>(device.Exits()));
  return 0;
}
