// The browser back end: the program's console shown in a web page.
//
// The screen is a grid of 80x25 text cells in the page (web/page.html), so a
// result can be selected and copied, and the page reads its rows out to
// assistive technology. Keys come from the page's key events, its keypad, taps
// on the keys a screen names, and text typed or pasted whole; all of them are
// turned into the bytes a terminal sends and decoded by the terminal's own key
// decoder. The console's waits for a key and its pauses hand control back to
// the browser while they last (Asyncify), so the page never freezes and
// nothing spins.
#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_menu.h"
#include "encoding/cp437.h"
#include "encoding/key_decoder.h"
#include "kit/console.h"
#include "web/browser_keys.h"

namespace {

static_assert(sizeof(console::Cell) == 2, "the page reads the cells as character, attribute pairs");

// The page's side of each operation lives in the page's script, as the
// methods of its `Vireldon` object; the script here only calls them.

EM_JS(void, DefineGlyph, (int code, const char* utf8, int length),
      { Vireldon.defineGlyph(code, UTF8ToString(utf8, length)); });

// Repaints the cells whose indices are listed, from `cells` (a character and
// an attribute byte for every cell, `cellBytes` in all), and puts the cursor
// at its place. `newScreen` is 1 when the screen was cleared since the last
// paint: the program has drawn a new screen.
EM_JS(void, PaintCells,
      (const std::uint16_t* changed, int count, const std::uint8_t* cells, int cellBytes,
       int cursorColumn, int cursorRow, int newScreen),
      {
        Vireldon.paint(HEAPU16.subarray(changed >> 1, (changed >> 1) + count),
                       HEAPU8.subarray(cells, cells + cellBytes), cursorColumn, cursorRow,
                       Boolean(newScreen));
      });

// The keys the screen offers (console::Offers), one to a line, the fields
// parted by tabs: key, words, column, row, width, and 1 for a key named on a
// prompt bar. The page shows them as buttons in its phone view.
EM_JS(void, SetOffers, (const char* text), { Vireldon.setOffers(UTF8ToString(text)); });

// Resolves on the next key event, or after `timeoutMs` when that is not
// negative.
EM_ASYNC_JS(void, WaitForKeyEvent, (int timeoutMs), { await Vireldon.nextKeyEvent(timeoutMs); });

EM_ASYNC_JS(void, Sleep, (int milliseconds), { await Vireldon.sleep(milliseconds); });

// The line being typed, for the page's text field to hold (the entry's text
// as UTF-8, the most it keeps, and what its prompt takes: "text", "number" or
// "signed number"), or, with `typing` 0, that none is.
EM_JS(void, ShowLineBeingTyped,
      (int typing, const char* utf8, int length, int limit, const char* takes), {
        Vireldon.lineBeingTyped(typing ? UTF8ToString(utf8, length) : null, limit,
                                UTF8ToString(takes));
      });

// The line being typed ended with Enter, holding this text.
EM_JS(void, ShowLineEnded, (const char* utf8, int length),
      { Vireldon.lineEnded(UTF8ToString(utf8, length)); });

EM_JS(void, RingBell, (), { Vireldon.bell(); });
EM_JS(void, StartPageTone, (int hertz), { Vireldon.startTone(hertz); });
EM_JS(void, StopPageTone, (), { Vireldon.stopTone(); });
EM_JS(void, ShowProgramEnded, (), { Vireldon.programEnded(); });
// Whether a module is open, so that leaving the page then asks first, and the
// words of its choice on the main menu, for a print-out to name it.
EM_JS(void, SetModuleOpen, (int open, const char* words),
      { Vireldon.moduleOpen(Boolean(open), UTF8ToString(words)); });

std::int64_t NowMs() { return static_cast<std::int64_t>(emscripten_get_now()); }

// Fed by the page's key events (vireldon_key below), read by the console's
// waits for a key.
keys::KeyDecoder decoder;

// The line being typed as the page was last told of it, which text typed
// whole and edits of the page's text field are measured against.
std::optional<browser_keys::Entry> entryShown;
console::LineTakes takesShown = console::LineTakes::kText;

void TellLineBeingTyped() {
  const std::optional<console::TypedLine> line = console::LineBeingTyped();
  if (!line) {
    if (entryShown) ShowLineBeingTyped(0, nullptr, 0, 0, "");
    entryShown.reset();
    return;
  }
  if (entryShown && entryShown->text == line->text && entryShown->limit == line->limit &&
      takesShown == line->takes) {
    return;
  }
  entryShown = browser_keys::Entry{std::string(line->text), line->limit};
  takesShown = line->takes;
  const std::string utf8 = browser_keys::EntryTextUtf8(line->text);
  ShowLineBeingTyped(1, utf8.data(), static_cast<int>(utf8.size()), static_cast<int>(line->limit),
                     browser_keys::TakesName(line->takes));
}

// What the page is told of a text typed whole: 1 it typed keys, 0 nothing,
// -1 it was refused whole.
int Feed(const browser_keys::Typing& typing) {
  switch (typing.outcome) {
    case browser_keys::Typing::Outcome::kNothing: return 0;
    case browser_keys::Typing::Outcome::kRefused: return -1;
    case browser_keys::Typing::Outcome::kTyped: break;
  }
  decoder.Feed(typing.bytes, NowMs());
  return 1;
}

class PageDevice final : public console::Device {
 public:
  void Present(const console::Frame& frame) override;
  std::optional<console::Key> ReadKey(bool wait) override;
  void Bell() override { RingBell(); }
  void StartTone(int hertz) override { StartPageTone(hertz); }
  void StopTone() override { StopPageTone(); }
  void Pause(int milliseconds) override { Sleep(milliseconds); }
  void SetWayOut(std::optional<console::Key> key) override;

 private:
  console::Frame shown_{};
  bool painted_ = false;
  unsigned long screensCleared_ = 0;
  // The last key handed to the program: at the main menu, the module's key.
  console::Key lastKey_{};
  std::string offers_;
  std::vector<std::uint16_t> changed_;
};

std::string OffersText() {
  std::string text;
  for (const console::KeyOffer& offer : console::Offers()) {
    text += offer.key + '\t' + offer.words + '\t' + std::to_string(offer.column) + '\t' +
            std::to_string(offer.row) + '\t' + std::to_string(offer.width) + '\t' +
            (offer.onBar ? '1' : '0') + '\n';
  }
  return text;
}

// Only the cells that differ from what the page shows are repainted.
void PageDevice::Present(const console::Frame& frame) {
  TellLineBeingTyped();
  std::string offers = OffersText();
  const bool offersChanged = offers != offers_;
  if (offersChanged) {
    offers_ = std::move(offers);
    SetOffers(offers_.c_str());
  }
  changed_.clear();
  for (std::size_t i = 0; i < frame.cells.size(); ++i) {
    if (!painted_ || frame.cells[i] != shown_.cells[i]) {
      changed_.push_back(static_cast<std::uint16_t>(i));
    }
  }
  const bool cursorMoved =
      frame.cursorColumn != shown_.cursorColumn || frame.cursorRow != shown_.cursorRow;
  const bool newScreen = console::ScreensCleared() != screensCleared_;
  if (painted_ && changed_.empty() && !cursorMoved && !offersChanged && !newScreen) return;
  PaintCells(changed_.data(), static_cast<int>(changed_.size()),
             reinterpret_cast<const std::uint8_t*>(frame.cells.data()),
             static_cast<int>(sizeof frame.cells), frame.cursorColumn, frame.cursorRow,
             newScreen ? 1 : 0);
  shown_ = frame;
  painted_ = true;
  screensCleared_ = console::ScreensCleared();
}

// The program has a way out only while its main menu waits, and gives it up
// only to run a module, chosen by the key read last among the keys the menu
// offers: the module's words name it on a print-out.
void PageDevice::SetWayOut(std::optional<console::Key> key) {
  const bool waiting = key.has_value();
  std::string words;
  if (!waiting) {
    for (const console::KeyOffer& offer : console::Offers()) {
      if (!offer.onBar && offer.key == std::string(1, static_cast<char>(lastKey_.code))) {
        words = offer.words;
      }
    }
  }
  SetModuleOpen(waiting ? 0 : 1, words.c_str());
}

// Waits in the browser, not here: until a key event comes, or, while the
// decoder holds an unfinished sequence, until it must be settled.
std::optional<console::Key> PageDevice::ReadKey(bool wait) {
  for (;;) {
    const std::int64_t now = NowMs();
    if (std::optional<console::Key> key = decoder.Next(now)) {
      lastKey_ = *key;
      // The line reader asks for one key at a time, so at its Enter the line
      // holds every key before it.
      const std::optional<console::TypedLine> line = console::LineBeingTyped();
      if (line && key->code == '\r') {
        const std::string utf8 = browser_keys::EntryTextUtf8(line->text);
        ShowLineEnded(utf8.data(), static_cast<int>(utf8.size()));
      }
      return key;
    }
    if (!wait) return std::nullopt;
    WaitForKeyEvent(decoder.WaitTimeoutMs(now));
  }
}

}  // namespace

// Called by the page for each key event while the program runs, with the
// event's key value, UTF-8, `length` bytes: the key's bytes go to the decoder. Returns whether the
// key is the program's (then the browser does not act on it).
extern "C" EMSCRIPTEN_KEEPALIVE int vireldon_key(const char* key, int length, int modifiers) {
  const std::string bytes = browser_keys::TerminalBytes(
      std::string_view(key, static_cast<std::size_t>(length)), modifiers);
  if (bytes.empty()) return 0;
  decoder.Feed(bytes, NowMs());
  return 1;
}

// Called by the page with text that came whole, UTF-8, `length` bytes: typed
// on a touch screen's own keyboard, dictated or pasted. It is typed at the
// cursor, or refused whole (browser_keys::TypeText). Returns 1 when it typed
// keys, 0 for nothing, -1 when it was refused.
extern "C" EMSCRIPTEN_KEEPALIVE int vireldon_text(const char* text, int length) {
  return Feed(
      browser_keys::TypeText(std::string_view(text, static_cast<std::size_t>(length)), entryShown));
}

// Called by the page when an edit in its text field (which holds the text of
// the line being typed) leaves it holding `text`, UTF-8, `length` bytes: the
// line is made to hold the same, or the edit is refused whole
// (browser_keys::EditEntry). Returns as vireldon_text does.
extern "C" EMSCRIPTEN_KEEPALIVE int vireldon_edit(const char* text, int length) {
  const std::string_view wanted(text, static_cast<std::size_t>(length));
  if (!entryShown) return Feed(browser_keys::TypeText(wanted, std::nullopt));
  return Feed(browser_keys::EditEntry(*entryShown, wanted));
}

int main() {
  for (int code = 0; code < 256; ++code) {
    const std::string_view glyph = cp437::ToUtf8(static_cast<std::uint8_t>(code));
    DefineGlyph(code, glyph.data(), static_cast<int>(glyph.size()));
  }
  PageDevice device;
  const int status = main_menu::RunProgram(device);
  ShowProgramEnded();
  return status;
}
