// The keypad: keys of the page's own that send what the key of that name on
// a keyboard sends, showing only those the screen takes. It shows by itself
// where the pointer is a finger: beside or below the grid always, and in the
// phone view while a line is typed (at a menu its buttons stand alone). At
// the switch in the title bar it shows or goes on any device, and then stays
// as chosen.
import { elements } from './elements.mjs';
import { sendKey, underFinger } from './keys.mjs';
import { shown } from './screen.mjs';
import { entry } from './state.mjs';

const keypadChoice = { chosen: null };  // true or false once chosen at the switch
// Whether the keypad shows, with the screen as lines or as the grid.
export function keypadWanted(lines) {
  if (keypadChoice.chosen !== null) return keypadChoice.chosen;
  return elements.coarsePointer.matches && (!lines || entry.text !== null);
}

// The keys the screen takes, and no others: at a typed entry the digits,
// the point, Backspace, Esc and Enter, with the minus where the prompt takes
// a number below 0 or text, and the device keyboard's key ('') where it
// takes text; and everywhere the keys the screen offers (a menu's digits and
// letters, a bar's Q and C, F10 on the main menu, Enter for "any key").
const kEntryKeys = ['Escape', 'Backspace', 'Enter', '.', '0', '1', '2', '3', '4', '5', '6', '7',
                    '8', '9'];
export function keysTaken(offers, typed) {
  const taken = new Set(offers.map(offer => offer.key));
  if (typed.text !== null) {
    for (const key of kEntryKeys) taken.add(key);
    if (typed.takes !== 'number') taken.add('-');
    if (typed.takes === 'text') taken.add('');
  }
  return taken;
}
// A key the screen does not take keeps its place, unseen and untouchable.
export function showKeysTaken() {
  const taken = keysTaken(shown.offers, entry);
  for (const key of elements.keypadKeys) {
    const untaken = !taken.has(key.dataset.key);
    if (key.classList.contains('untaken') !== untaken) key.classList.toggle('untaken', untaken);
  }
}

// `refit` fits the page to the window again, with the keypad or without it.
export function setUpKeypad(refit) {
  const { coarsePointer, keypad, keypadSwitch, typist } = elements;
  coarsePointer.addEventListener('change', () => {
    if (keypadChoice.chosen === null) refit();
  });
  keypadSwitch.addEventListener('click', () => {
    keypadChoice.chosen = keypad.hidden;
    refit();
  });
  // A tap on a key sends it; the keyboard's key opens the device's own.
  keypad.addEventListener('click', event => {
    const button = event.target.closest('button');
    if (button === null || !underFinger(button, event)) return;
    if (button.dataset.key === '') {
      typist.focus({ preventScroll: true });
    } else {
      sendKey(button.dataset.key, 0, event.timeStamp);
    }
  });
}
