// The screen as the page holds it: the 80x25 cells the program last painted
// (each a code page 437 character and an attribute byte), the cell of the
// cursor and the keys the screen offers; the glyph of each character and the
// style classes of each attribute; and what the screen reads as, row by row:
// its words, a mark set above a word, a menu set in columns. Every view of
// the page (the grid, the lines, the reader, the print-out) is made from it.
export const kColumns = 80;
export const kRows = 25;
export const kCells = kColumns * kRows;
// The row of the prompt bars (screen_kit::kPromptRow).
export const kPromptRow = 24;

// The glyph of each code page 437 code, given by the program at start.
export const glyphs = new Array(256).fill(' ');
// The codes that draw (frames, rules, shades, blocks, triangles) rather
// than write: a reader is spared them.
export const drawn = new Uint8Array(256);
for (let code = 176; code <= 223; code++) drawn[code] = 1;
for (const code of [0, 16, 17, 30, 31, 254, 255]) drawn[code] = 1;
// The class list of each attribute byte: text colour, background, blink.
export const classes = [];
for (let a = 0; a < 256; a++) {
  classes.push('f' + (a & 15) + ' b' + ((a >> 4) & 7) + (a & 128 ? ' k' : ''));
}
// The glyphs of the lines along a row and down a column, which reach into
// the next cell (the double lines' seams in the page's style).
export const lineClasses = new Array(256).fill('');
for (const code of [196, 205]) lineClasses[code] = ' h';
for (const code of [179, 186]) lineClasses[code] = ' v';

// `cells` holds the character and attribute of each cell as the page shows
// them, blank light grey on black until the program paints; `cursor` is the
// cell of the cursor, -1 before the first screen. `offers` are the keys the
// screen offers, as the program hands them over with each frame
// (setOffers): { key, words, column, row, width, onBar }, columns and rows
// from 1.
export const shown = { cells: new Uint8Array(kCells * 2), cursor: -1, offers: [] };
// Every cell blank, no cursor and no offers: before the program's first
// screen.
export function blankScreen() {
  for (let i = 0; i < kCells; i++) {
    shown.cells[2 * i] = 32;
    shown.cells[2 * i + 1] = 7;
  }
  shown.cursor = -1;
  shown.offers = [];
}
blankScreen();

// The offers as the program hands them over: a line for each, its fields
// parted by tabs.
export function setOffers(text) {
  shown.offers = text.split('\n').filter(line => line !== '').map(line => {
    const [key, words, column, row, width, onBar] = line.split('\t');
    return { key, words, column: +column, row: +row, width: +width, onBar: onBar === '1' };
  });
}

// The words of a screen row, or of the cells from `from` to `to` on it: the
// text without what draws, runs of blanks as one.
export function rowWords(row, from = 0, to = kColumns) {
  let text = '';
  for (let i = row * kColumns + from; i < row * kColumns + to; i++) {
    const code = shown.cells[2 * i];
    text += drawn[code] ? ' ' : glyphs[code];
  }
  return text.replace(/\s+/g, ' ').trim();
}
// Where a row's text starts and ends, columns from 0: null for a blank row.
function rowSpan(row) {
  let first = -1;
  let last = -1;
  for (let column = 0; column < kColumns; column++) {
    const code = shown.cells[2 * (row * kColumns + column)];
    if (drawn[code] || glyphs[code].trim() === '') continue;
    if (first < 0) first = column;
    last = column;
  }
  return first < 0 ? null : { first, last };
}
// A mark set above the end of the next row's word, as the title's "tm"
// stands above the end of "Vireldon": a text of at most three characters,
// alone on its row, starting in the column after the next row's text ends.
// It is read after that word, and shown after it, raised.
export function marks() {
  const found = new Map();  // the row below, from 0: { row, column, text }
  for (let row = 0; row + 1 < kRows; row++) {
    const span = rowSpan(row);
    if (span === null || span.last - span.first > 2) continue;
    const below = rowSpan(row + 1);
    if (below === null) continue;
    if (span.first === below.last + 1) {
      found.set(row + 1, { row, column: span.first, text: rowWords(row) });
    }
  }
  return found;
}
// A menu set in columns (the main menu's two) is read in its keys' order
// rather than row by row: its rows, from the first with more than
// one choice to the last with a choice, and their choices in the order the
// program offered them, which is the order of its table.
export function choicesInColumns() {
  const choices = shown.offers.filter(offer => !offer.onBar);
  const rows = new Map();
  for (const offer of choices) rows.set(offer.row, (rows.get(offer.row) ?? 0) + 1);
  const crowded = [...rows].filter(([, count]) => count > 1).map(([row]) => row);
  if (crowded.length === 0) return null;
  const first = Math.min(...crowded);
  const last = Math.max(...[...rows.keys()].filter(row => row >= first));
  return { first, last, choices: choices.filter(o => o.row >= first && o.row <= last) };
}
// The attribute of a menu line's last cell, which its button takes.
export function offerAttribute(offer) {
  return shown.cells[2 * ((offer.row - 1) * kColumns + Math.min(kColumns, offer.column - 1 + offer.width) - 1) + 1];
}
