// The print-out: it begins with a line naming the program, the module open
// (or the main menu) and the local date and time, to the minute, as ISO 8601
// writes them; the prompt bar is left out, as it asks for keys that paper
// cannot take. The page's print style does the rest.
import { elements } from './elements.mjs';
import { cells } from './grid.mjs';
import { glyphs, kColumns, kPromptRow, shown } from './screen.mjs';
import { state } from './state.mjs';

export function localDateAndTime(date) {
  const two = n => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}T` +
         `${two(date.getHours())}:${two(date.getMinutes())}`;
}
// The print-out's first line, for the module open (its words on the main
// menu) or the main menu, printed at `date`.
export function printedTitle(moduleOpen, module, date) {
  return `Vireldon - ${moduleOpen ? module : 'Main Menu'} - ${localDateAndTime(date)}`;
}
// The cells of the prompt bar, as the cell numbers of its row, from its
// opening bracket to its closing one: none where the row has no bar.
export function promptBarCells() {
  const row = kPromptRow - 1;
  let first = -1;
  let last = -1;
  for (let column = 0; column < kColumns; column++) {
    const character = glyphs[shown.cells[2 * (row * kColumns + column)]];
    if (character === '[' && first < 0) first = column;
    if (character === ']') last = column;
  }
  if (first < 0 || last < first) return [];
  return Array.from({ length: last - first + 1 }, (_, i) => row * kColumns + first + i);
}

let printedBar = [];
function beforePrinting() {
  elements.printedTitle.textContent = printedTitle(state.moduleOpen, state.module, new Date());
  for (const cell of printedBar) cell.classList.remove('bar');
  printedBar = promptBarCells().map(i => cells[i]);
  for (const cell of printedBar) cell.classList.add('bar');
}
function afterPrinting() {
  for (const cell of printedBar) cell.classList.remove('bar');
  printedBar = [];
}

export function setUpPrinting() {
  addEventListener('beforeprint', beforePrinting);
  addEventListener('afterprint', afterPrinting);
  // (Where a browser prints without those events, the media query says so.)
  matchMedia('print').addEventListener('change', event => {
    if (event.matches) beforePrinting();
    else afterPrinting();
  });
}
