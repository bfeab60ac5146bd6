// A screen as the tests expect it, read from a file of tests/screens/ (the
// form is described at the top of main_menu.txt) for the browser page's
// tests, as expected_screen.cpp reads it for the others.
import fs from 'node:fs';

export const kColumns = 80;
export const kRows = 25;

// Reads a screen from the text of its file: its glyphs, their colours in the
// console's numbering, the cursor and the keys it offers. Throws an Error
// naming the line at fault when the text is not a whole screen in this form.
export function parseScreen(text) {
  const lines = text.split('\n')
    .map((line, i) => ({ number: i + 1, text: line.replace(/\r$/, '') }))
    .filter(line => line.text !== '' && !line.text.startsWith('#'));
  const refuse = (line, what) => { throw new Error(`line ${line.number}: ${what}`); };
  const number = (line, text, least, most) => {
    const value = /^\d+$/.test(text) ? Number(text) : NaN;
    if (!(value >= least && value <= most)) {
      refuse(line, `${text} is not a number from ${least} to ${most}`);
    }
    return value;
  };
  const cellsOf = line => {
    if (line.text.length < 2 || !line.text.startsWith('|') || !line.text.endsWith('|')) {
      refuse(line, 'a row stands between two bars');
    }
    const cells = Array.from(line.text.slice(1, -1));
    if (cells.length !== kColumns) refuse(line, `a row of ${cells.length} cells, not ${kColumns}`);
    return cells;
  };
  const glyphs = [];
  const letters = [];
  const legend = new Map();
  const offers = [];
  let cursor = null;
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    const words = line.text.split(' ').filter(word => word !== '');
    if (words[0] === 'characters' || words[0] === 'colours') {
      if (i + kRows >= lines.length) refuse(line, 'fewer than 25 rows follow');
      const cells = words[0] === 'characters' ? glyphs : letters;
      if (cells.length > 0) refuse(line, 'given twice');
      for (let row = 1; row <= kRows; row++) cells.push(...cellsOf(lines[i + row]));
      i += kRows;
    } else if (words[0] === 'colour' && words.length >= 4 && words[1].length === 1) {
      legend.set(words[1], { text: number(line, words[2], 0, 15),
                             background: number(line, words[3], 0, 7) });
    } else if (words[0] === 'cursor' && words.length === 3) {
      cursor = { column: number(line, words[1], 1, kColumns), row: number(line, words[2], 1, kRows) };
    } else if (words[0] === 'offer') {
      const offer = /^offer (\S+) (.*) @(\d+),(\d+)\+(\d+)( bar)?$/.exec(line.text);
      if (!offer) refuse(line, 'an offer is KEY WORDS @COLUMN,ROW+WIDTH');
      offers.push({ key: offer[1], words: offer[2], column: Number(offer[3]), row: Number(offer[4]),
                    width: Number(offer[5]), onBar: offer[6] !== undefined });
    } else {
      refuse(line, `not a line of a screen: ${line.text}`);
    }
  }
  if (glyphs.length === 0 || letters.length === 0) throw new Error('the screen has no characters or no colours');
  if (!cursor) throw new Error('the screen has no cursor');
  const colours = letters.map(letter => {
    if (!legend.has(letter)) throw new Error(`the screen has a colour ${letter} that no line names`);
    return legend.get(letter);
  });
  const index = (column, row) => (row - 1) * kColumns + (column - 1);
  return {
    glyphs, colours, offers, cursorColumn: cursor.column, cursorRow: cursor.row,
    // Columns and rows from 1.
    glyph: (column, row) => glyphs[index(column, row)],
    coloursAt: (column, row) => colours[index(column, row)],
    row: row => glyphs.slice(index(1, row), index(1, row + 1)).join(''),
    // The keys offered by the screen's own lines, not by its prompt bar.
    choices: () => offers.filter(offer => !offer.onBar),
  };
}

// The main menu, from tests/screens/main_menu.txt.
export function mainMenu() {
  const file = new URL('./screens/main_menu.txt', import.meta.url);
  try {
    return parseScreen(fs.readFileSync(file, 'utf8'));
  } catch (error) {
    throw new Error(`${file.pathname}, ${error.message}`);
  }
}
