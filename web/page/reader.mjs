// The screen for assistive technology: the reader, a list of the screen's
// lines in reading order laid over the rows they read, and the live region,
// which says what changed once the program waits for the next key.
import { elements } from './elements.mjs';
import { choicesInColumns, kColumns, kRows, marks, rowWords, shown } from './screen.mjs';
import { entry, state } from './state.mjs';

// The screen in reading order: each row's words as an item, a mark joined
// to its word, and a menu in columns as its choices in key order, each
// with the words of its place, followed by what else its rows hold.
export function readingOrder() {
  const items = [];
  const joined = marks();
  const columns = choicesInColumns();
  const choiceAt = (offer, row) => offer.row - 1 === row;
  for (let row = 0; row < kRows; row++) {
    if ([...joined.values()].some(mark => mark.row === row)) {
      items.push({ row, text: '' });
      continue;
    }
    let text;
    if (columns !== null && row + 1 >= columns.first && row + 1 <= columns.last) {
      if (row + 1 === columns.first) {
        for (const offer of columns.choices) {
          items.push({ row: offer.row - 1, column: offer.column - 1, width: offer.width,
                       text: rowWords(offer.row - 1, offer.column - 1,
                                      offer.column - 1 + offer.width) });
        }
      }
      // What the row holds beside its choices.
      text = '';
      let from = 0;
      for (const offer of columns.choices.filter(o => choiceAt(o, row))
        .sort((a, b) => a.column - b.column)) {
        text += ' ' + rowWords(row, from, offer.column - 1);
        from = offer.column - 1 + offer.width;
      }
      text = (text + ' ' + rowWords(row, from)).replace(/\s+/g, ' ').trim();
    } else {
      text = rowWords(row);
    }
    const mark = joined.get(row);
    if (mark) text = `${text} ${mark.text}`;
    items.push({ row, text });
  }
  return items;
}

// The screen for assistive technology: a list of its lines in reading
// order, each laid over the row it reads (a menu's choice over its place);
// a blank row is no item.
let readerPlaces = '';
function showReadingToReader(items) {
  const readerList = elements.reader.firstChild;
  const places = items.map(item => item.column === undefined ? 'r' : `${item.row},${item.column}`)
    .join(' ');
  if (places !== readerPlaces) {
    readerPlaces = places;
    readerList.replaceChildren(...items.map(item => {
      const line = document.createElement('div');
      line.setAttribute('role', 'listitem');
      if (item.column !== undefined) {
        line.className = 'placed';
        line.style.top = `calc(${item.row} * var(--row-height, 1.2em))`;
        line.style.left = `calc(${item.column} * var(--cell-width, 1ch))`;
        line.style.width = `calc(${item.width} * var(--cell-width, 1ch))`;
      }
      return line;
    }));
  }
  items.forEach((item, i) => {
    const line = readerList.children[i];
    if (line.textContent !== item.text) line.textContent = item.text;
    if (item.text === '') {
      line.setAttribute('aria-hidden', 'true');
    } else {
      line.removeAttribute('aria-hidden');
    }
  });
}

// Said to assistive technology once the program waits for the next key:
// for each key or entry it refused (rang the bell or sounded its tone at),
// the note of an entry refused or else "Not accepted", an entry accepted
// with its label ("Oral Fluids : 10"), a new screen whole in reading order,
// and otherwise the rows that changed with the row the cursor moved to,
// which holds the next prompt; while a line is typed, its text after each
// character typed or taken back. What is said leaves the live region soon
// after, so that a reader going over the page does not find it there too.
const kSayingMs = 1000;
const said = { words: null, cursorRow: -1, refusals: 0, again: false, entry: null,
               newScreen: false, last: '', clearTimer: 0 };
// The program has drawn a new screen, which is said whole.
export function noteNewScreen() { said.newScreen = true; }
// A new instance of the program: the screen it paints first is all new.
export function forgetScreenSaid() { said.words = null; }
// The last thing said in the live region, which empties soon after.
export const lastSaid = () => said.last;

// What is to be said now, and the screen in reading order: from the screen
// as shown, the refusals and the line being typed since it last said
// something, which it keeps for the next time.
export function whatToSay() {
  const words = [];
  for (let row = 0; row < kRows; row++) words.push(rowWords(row));
  const reading = readingOrder();
  const cursorRow = Math.floor(shown.cursor / kColumns);
  const refused = state.bells + state.tones > said.refusals;
  const changed = words.map((text, row) => said.words === null || text !== said.words[row]);
  let lines;
  if (said.newScreen || changed.filter(Boolean).length >= 3) {
    lines = reading.map(item => item.text);
  } else if (cursorRow !== said.cursorRow) {
    lines = words.filter((_, row) => changed[row] || row === cursorRow);
  } else {
    lines = words.filter((_, row) => changed[row] && row !== cursorRow);
  }
  lines = lines.filter(text => text !== '');
  const typing = entryToSay(refused);
  lines.unshift(...typing.accepted);
  lines.push(...typing.text);
  if (refused && lines.length === 0) lines = [words[cursorRow]];
  // A refused entry's note stands on the bottom row until the next key, and
  // says what was refused and why: said first, in place of the bare words.
  const note = words[kRows - 1];
  if (refused && note.startsWith('Not accepted')) {
    lines = [note, ...lines.filter(text => text !== note)];
  } else if (refused) {
    lines.unshift('Not accepted.');
  }
  said.words = words;
  said.cursorRow = cursorRow;
  said.refusals = state.bells + state.tones;
  said.newScreen = false;
  return { reading, lines };
}

export function sayWhatChanged() {
  const { reading, lines } = whatToSay();
  showReadingToReader(reading);
  if (lines.length === 0) return;
  said.last = lines.join('\n');
  // A changed text is said even when it is the same words as last time.
  said.again = !said.again;
  elements.spoken.textContent = said.last + (said.again ? '\u00a0' : '');
  clearTimeout(said.clearTimer);
  said.clearTimer = setTimeout(() => { elements.spoken.textContent = ''; }, kSayingMs);
}

// What is said of the line being typed: its text, when it changed while
// the line goes on ("blank" once it is emptied), or, when it ended with
// Enter and nothing was refused, the entry with its label.
function entryToSay(refused) {
  const accepted = [];
  const text = [];
  if (entry.ended !== null) {
    if (!refused && entry.ended.text !== '') {
      accepted.push(`${entry.ended.label} ${entry.ended.text}`.trim());
    }
    said.entry = null;
  }
  if (entry.text !== null && said.entry !== null && entry.text !== said.entry) {
    text.push(entry.text === '' ? 'blank' : entry.text);
  }
  said.entry = entry.text;
  entry.ended = null;
  return { accepted, text };
}
