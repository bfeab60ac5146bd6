// For the modules' tests: the screen as the page holds it (screen.mjs), set to
// rows of plain text and the keys it offers, as the program would paint and
// hand them over.
import { blankScreen, glyphs, kColumns, setOffers, shown } from './screen.mjs';

for (let code = 32; code < 127; code++) glyphs[code] = String.fromCharCode(code);
// The double line, which draws rather than writes.
glyphs[205] = '\u2550';

// `rows` maps a row (from 0) to its text, '=' standing for the double line;
// `offers` are [key, words, column, row, width, onBar] with columns and rows
// from 1; `cursor` is [column, row] from 0.
export function showRows(rows, { offers = [], cursor = null } = {}) {
  blankScreen();
  for (const [row, text] of Object.entries(rows)) {
    for (let column = 0; column < text.length; column++) {
      const code = text[column] === '=' ? 205 : text.charCodeAt(column);
      shown.cells[2 * (Number(row) * kColumns + column)] = code;
    }
  }
  setOffers(offers.map(fields => fields.map(field => (field === true ? '1' : field === false ? '0' : field))
    .join('\t')).join('\n'));
  if (cursor !== null) shown.cursor = cursor[1] * kColumns + cursor[0];
}
