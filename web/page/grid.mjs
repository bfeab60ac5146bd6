// The grid: the exact 80x25 screen, a row of spans for each screen row, each
// cell a span in the console's colours. The rows join the page with the
// first screen the program paints, so that the cells are laid out once,
// painted. A tap (or a click) on a key the screen shows presses it.
import { elements } from './elements.mjs';
import { hasSelection, sendKey } from './keys.mjs';
import { blankScreen, classes, glyphs, kColumns, kRows, lineClasses, shown } from './screen.mjs';
import { running } from './state.mjs';

// The span of each cell, and the rows that hold them until they join the
// page.
export const cells = [];
let gridRows = null;

// Brings the cells in `changed` up to date with the frame's, and the cursor
// to its cell; columns and rows from 1.
export function paintCells(changed, frameCells, cursorColumn, cursorRow) {
  const next = (cursorRow - 1) * kColumns + (cursorColumn - 1);
  const at = shown.cells;
  const cursor = shown.cursor;
  for (const i of changed) {
    const character = frameCells[2 * i];
    const attribute = frameCells[2 * i + 1];
    if (at[2 * i] !== character) cells[i].firstChild.nodeValue = glyphs[character];
    if (at[2 * i + 1] !== attribute || at[2 * i] !== character || i === cursor || i === next) {
      cells[i].className = classes[attribute] + lineClasses[character] + (i === next ? ' c' : '');
    }
    at[2 * i] = character;
    at[2 * i + 1] = attribute;
  }
  if (next !== cursor) {
    if (cursor >= 0) cells[cursor].className = classes[at[2 * cursor + 1]] + lineClasses[at[2 * cursor]];
    cells[next].className = classes[at[2 * next + 1]] + lineClasses[at[2 * next]] + ' c';
    shown.cursor = next;
  }
  // The cells join the page with the first screen, laid out once.
  if (gridRows.firstChild) elements.screen.appendChild(gridRows);
}

// Every cell blank, as before the program's first screen.
export function blankGrid() {
  blankScreen();
  for (const cell of cells) {
    cell.className = classes[7];
    cell.firstChild.nodeValue = ' ';
  }
}

// The key the screen offers at a point of the window, if the point is on
// its place: a menu's line, a bar's "<Q>" or its "Any Key".
function keyShownAt(x, y) {
  const grid = elements.screen.getBoundingClientRect();
  const cellWidth = grid.width / kColumns;
  const rowHeight = grid.height / kRows;
  for (const offer of shown.offers) {
    const left = grid.left + (offer.column - 1) * cellWidth;
    const top = grid.top + (offer.row - 1) * rowHeight;
    if (x >= left && x < left + offer.width * cellWidth && y >= top && y < top + rowHeight) {
      return offer.key;
    }
  }
  return null;
}

export function setUpGrid() {
  // Blank light grey on black until the program paints it.
  gridRows = document.createDocumentFragment();
  for (let row = 0; row < kRows; row++) {
    const line = gridRows.appendChild(document.createElement('div'));
    for (let column = 0; column < kColumns; column++) {
      const cell = line.appendChild(document.createElement('span'));
      cell.className = classes[7];
      cell.textContent = ' ';
      cells.push(cell);
    }
  }

  const { screen, typist } = elements;
  // A tap (or a click) on a key the screen shows presses it. Anywhere else it
  // gives the focus to the typist, which opens a touch screen's own keyboard.
  screen.addEventListener('click', event => {
    if (!running() || hasSelection()) return;
    const key = keyShownAt(event.clientX, event.clientY);
    if (key !== null) {
      sendKey(key, 0, event.timeStamp);
    } else {
      typist.focus({ preventScroll: true });
    }
  });
  screen.addEventListener('mousemove', event => {
    screen.classList.toggle('over-key', running() && keyShownAt(event.clientX, event.clientY) !== null);
  });
}
