// The page's side of the console, and what starts the page. The program
// calls the methods of `Vireldon` (its EM_JS functions, page.cpp): the glyph
// of each character, each frame painted, the line being typed, the waits for
// a key, the bell and the tone, the module open, the program's end. The
// page's keys, keypad, taps and typed or pasted text call the program back
// (keys.mjs, typing.mjs). Each part of the page is set up here, in order,
// and the screen fitted to the window; the page's last script then starts
// the program.
import { elements, findElements } from './elements.mjs';
import { blankGrid, paintCells, setUpGrid } from './grid.mjs';
import { registerServiceWorker } from './install.mjs';
import { setUpKeys } from './keys.mjs';
import { keypadWanted, setUpKeypad, showKeysTaken } from './keypad.mjs';
import { fitScreen, setUpLayout } from './layout.mjs';
import { setUpLines, showLines, view } from './lines.mjs';
import { setUpPrinting } from './print.mjs';
import { startProgram } from './program.mjs';
import { forgetScreenSaid, lastSaid, noteNewScreen, sayWhatChanged } from './reader.mjs';
import { glyphs, kColumns, setOffers, shown } from './screen.mjs';
import { bell, startTone, stopTone } from './sound.mjs';
import { entry, running, state } from './state.mjs';
import {
  lineBeingTyped, lineEnded, noteEntryLabel, setUpTyping, showEntryInTypist,
} from './typing.mjs';

findElements();
setUpGrid();
setUpLayout();
setUpKeypad(fitScreen);
setUpLines();
setUpKeys();
setUpPrinting();
setUpTyping();

// ---- Painting ----
function paint(changed, frameCells, cursorColumn, cursorRow, newScreen) {
  paintCells(changed, frameCells, cursorColumn, cursorRow);
  if (newScreen) noteNewScreen();
  noteEntryLabel();
  showKeysTaken();
  // In the phone view the keypad comes and goes with the line being typed.
  if (view.lines && elements.keypad.hidden === keypadWanted(true)) {
    fitScreen(newScreen);
  } else if (view.lines) {
    showLines(newScreen);
  }
  state.paintedAt = performance.now();
  if (state.firstPaintAt === null) {
    state.firstPaintAt = state.paintedAt;
    whenDrawn(() => {
      state.menuShownAt = performance.now();
      // With a keyboard, the typist takes the focus from the start, so that
      // a screen reader passes the keys on to the page. A touch screen's
      // keyboard waits for a tap. (Keys pressed before are the program's
      // all the same.)
      if (!elements.coarsePointer.matches && running()) elements.typist.focus({ preventScroll: true });
    });
  }
  requestAnimationFrame(() => { state.shownAt = performance.now(); });
}
// Calls back once the frame after this moment has been drawn: its
// animation frame, then the first task after it, which runs once the
// browser has laid it out and painted it.
function whenDrawn(callback) {
  requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = callback;
    channel.port2.postMessage(null);
  });
}

// The program waits for a key; with a time-out (not below 0) only for its
// key decoder to settle a sequence. Once it waits for the next key, what
// changed is said and the typist shows the line being typed.
function nextKeyEvent(timeoutMs) {
  if (timeoutMs < 0) {
    sayWhatChanged();
    showEntryInTypist();
  }
  return new Promise(resolve => {
    let timer = 0;
    const done = () => {
      clearTimeout(timer);
      state.wake = null;
      state.waiting = false;
      state.settling = false;
      resolve();
    };
    state.wake = done;
    state.waiting = true;
    state.settling = timeoutMs >= 0;
    if (timeoutMs >= 0) timer = setTimeout(done, timeoutMs);
  });
}

// Leaving the page in the middle of a module loses what it holds, so the
// browser asks first; at the main menu there is nothing to lose.
function askBeforeLeaving(event) {
  event.preventDefault();
  event.returnValue = '';
}
function moduleOpen(open, words = '') {
  state.moduleOpen = open;
  state.module = open ? words : '';
  if (open) {
    addEventListener('beforeunload', askBeforeLeaving);
  } else {
    removeEventListener('beforeunload', askBeforeLeaving);
  }
}

// ---- The program's end, and Start again ----
function showMessage(text) {
  const { screen, reader, keypad, keypadSwitch, viewSwitch, lines, room, typist, message } = elements;
  stopTone();
  moduleOpen(false);
  screen.hidden = true;
  reader.hidden = true;
  keypad.hidden = true;
  keypadSwitch.hidden = true;
  viewSwitch.hidden = true;
  lines.replaceChildren();
  room.classList.add('ended');
  typist.blur();
  message.textContent = text;
  message.hidden = false;
}
function programEnded() {
  state.ended = true;
  showMessage('The program has ended.');
  elements.again.hidden = false;
  if (!elements.coarsePointer.matches) elements.again.focus({ preventScroll: true });
}
function programFailed() {
  state.ended = true;
  showMessage('The program has stopped on a fault.');
  elements.again.hidden = false;
  if (!elements.coarsePointer.matches) elements.again.focus({ preventScroll: true });
}
const startAfresh = () => startProgram(programFailed);
// Start again: a new instance of the program from the page's own copy, as
// at loading, with the screen blank until it paints.
elements.again.addEventListener('click', () => {
  const { again, message, screen, reader, keypadSwitch, viewSwitch } = elements;
  again.hidden = true;
  message.hidden = true;
  screen.hidden = false;
  reader.hidden = false;
  keypadSwitch.hidden = false;
  viewSwitch.hidden = false;
  blankGrid();
  Object.assign(state, { started: false, ended: false, waiting: false, settling: false,
                         wake: null });
  Object.assign(entry, { text: null, limit: 0, takes: 'text', label: '', ended: null });
  forgetScreenSaid();
  fitScreen();
  startAfresh();
});

// What the page shows, for whoever looks at it from outside (a test, an
// assistive tool): read-only copies.
Object.defineProperty(window, 'vireldon', {
  value: Object.freeze({
    frame: () => ({
      characters: Array.from(shown.cells.filter((_, i) => i % 2 === 0)),
      attributes: Array.from(shown.cells.filter((_, i) => i % 2 === 1)),
      cursorColumn: shown.cursor % kColumns + 1,
      cursorRow: Math.floor(shown.cursor / kColumns) + 1,
    }),
    bells: () => state.bells,
    tones: () => state.tones,
    // The last thing said in the live region, which empties soon after.
    lastSaid,
    running,
    ended: () => state.ended,
    idle: () => state.waiting && !state.settling,
    moduleOpen: () => state.moduleOpen,
    timing: () => ({
      firstPaintAt: state.firstPaintAt,
      menuShownAt: state.menuShownAt,
      keyAt: state.keyAt,
      heardAt: state.heardAt,
      paintedAt: state.paintedAt,
      shownAt: state.shownAt,
    }),
  }),
});

registerServiceWorker();

// The set-up done, the screen is fitted to the window; the grid's cells join
// it with the program's first screen (paint above).
fitScreen();

// The names the page's other scripts call: the program's script calls the
// page's side of the console as Vireldon, and the page's last script starts
// the program.
globalThis.Vireldon = {
  defineGlyph(code, glyph) {
    glyphs[code] = glyph;
    state.started = true;
  },
  paint,
  lineBeingTyped,
  lineEnded,
  nextKeyEvent,
  sleep: milliseconds => new Promise(resolve => setTimeout(resolve, milliseconds)),
  bell,
  startTone,
  stopTone,
  moduleOpen,
  programEnded,
  programFailed,
  setOffers,
};
globalThis.startProgram = startAfresh;
