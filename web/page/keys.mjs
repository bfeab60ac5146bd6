// The keys: every key that reaches the program, from the keyboard, from a
// tap on a button or a key shown on the screen, goes through sendKey, as the
// name a keyboard gives it, and the program decodes it as the terminal's
// keys. The keyboard's keys are the program's while it runs, but for the
// browser's own; a tap is taken by the button under the finger or by none.
import { wakeAudio } from './sound.mjs';
import { callWithText } from './program.mjs';
import { running, state } from './state.mjs';

// Every way in gives the program the bytes of a key or of typed text, which
// it decodes as the terminal's keys. `timeStamp` is when the event that
// brought them happened.
export function tookKey(timeStamp) {
  state.keyAt = timeStamp;
  state.heardAt = performance.now();
  if (state.wake) state.wake();
  return true;
}
export function sendKey(name, modifiers, timeStamp) {
  if (!running()) return false;
  wakeAudio();
  if (!callWithText('vireldon_key', name, modifiers)) return false;
  return tookKey(timeStamp);
}

export function hasSelection() {
  const selection = window.getSelection();
  return selection !== null && !selection.isCollapsed;
}

// The browser's own keys, left to it: zoom (Ctrl with +, - or 0), print,
// reload, the address bar (Ctrl-L), paste (Ctrl-V, Shift-Insert; the text
// then comes as a paste, typed in by typing.mjs), full screen (F11)
// and the developer tools (F12).
const kBrowsersCtrlKeys = ['+', '=', '-', '_', '0', 'p', 'P', 'r', 'R', 'l', 'L', 'v', 'V'];
function browsersOwnKey(key, ctrl, alt, shift) {
  if (key === 'F11' || key === 'F12') return true;
  if (ctrl && !alt) return kBrowsersCtrlKeys.includes(key);
  return shift && !alt && key === 'Insert';
}

// The key's name. WebKitGTK names Shift+Tab "Unidentified"; its code
// still says Tab.
function keyName(event) {
  if (event.key === 'Unidentified' && event.code === 'Tab') return 'Tab';
  return event.key;
}

// A tap is taken by the button under the finger or by none: a browser may
// move a tap that lands beside a button onto it, and such a click is
// refused (underFinger). `touch` is where the last touch ended.
const touch = { x: 0, y: 0, at: -Infinity };
export function underFinger(button, event) {
  if (event.timeStamp - touch.at > 1000) return true;  // not from a touch
  const under = document.elementFromPoint(touch.x, touch.y);
  return under !== null && button.contains(under);
}

export function setUpKeys() {
  document.addEventListener('touchend', event => {
    const point = event.changedTouches[0];
    if (!point) return;
    touch.x = point.clientX;
    touch.y = point.clientY;
    touch.at = event.timeStamp;
  }, { capture: true, passive: true });

  // While the program runs, every other key is its own: the browser does not
  // act on it (F1 help, F5 reload, Backspace back, Tab focus), where it lets
  // a page say so. Left to the browser as well: keys the program has no use
  // for, the system's own shortcuts (with the Windows or Command key), keys
  // an input method is composing with, and copying a selection with Ctrl-C or
  // Ctrl-Insert.
  addEventListener('keydown', event => {
    if (!running() || event.isComposing || event.metaKey) return;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    const ctrl = event.ctrlKey && !altGraph;
    const alt = event.altKey && !altGraph;
    if (ctrl && !alt && ['c', 'C', 'Insert'].includes(event.key) && hasSelection()) return;
    if (browsersOwnKey(event.key, ctrl, alt, event.shiftKey)) return;
    const modifiers = (event.shiftKey ? 1 : 0) | (alt ? 2 : 0) | (ctrl ? 4 : 0);
    if (sendKey(keyName(event), modifiers, event.timeStamp)) event.preventDefault();
  }, true);
}
