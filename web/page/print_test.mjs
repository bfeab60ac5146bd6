// The print-out's first line (the program, the module and the local date and
// time, as ISO 8601 writes them) and the prompt bar it leaves out.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { printedTitle, promptBarCells } from './print.mjs';
import { showRows } from './screen_fixture.mjs';

test('the first line names the module open, or the main menu, and the minute', () => {
  const cases = [
    [true, 'I.V. Flow Rates (Standard)', new Date(2027, 0, 4, 9, 30, 59),
     'Vireldon - I.V. Flow Rates (Standard) - 2027-01-04T09:30'],
    [false, '', new Date(2027, 11, 31, 23, 5),
     'Vireldon - Main Menu - 2027-12-31T23:05'],
    [true, 'Notes', new Date(2028, 1, 29, 0, 0),
     'Vireldon - Notes - 2028-02-29T00:00'],
  ];
  for (const [open, module, date, line] of cases) assert.equal(printedTitle(open, module, date), line);
});

test('the prompt bar is its row from its opening bracket to its closing one', () => {
  const barRow = 23 * 80;
  showRows({ 23: '                       [ Press Any Key to Continue ]' });
  const bar = promptBarCells();
  assert.equal(bar.length, '[ Press Any Key to Continue ]'.length);
  assert.equal(bar[0], barRow + 23);
  assert.equal(bar.at(-1), barRow + 23 + 28);

  showRows({ 23: '  <Q> to Quit   <C> to Clear  ', 12: '[ not on the bar ]' });
  assert.deepEqual(promptBarCells(), []);
});
