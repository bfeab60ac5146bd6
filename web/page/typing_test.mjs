// The typed-text checks: the text an edit of the typist leaves in it (which
// the program is then asked to make of the line), and what a word an input
// method composes turns into as it changes.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { compositionChange, editedText } from './typing.mjs';

// [what the field holds, with the selection as [ and ] (a caret alone as |),
//  the input event's type, its text, what the field then holds]
const edits = [
  ['12|', 'insertText', '3', '123'],
  ['1[2]5', 'insertText', '4', '145'],
  ['1|5', 'insertReplacementText', '2.', '12.5'],
  ['12.5|', 'deleteContentBackward', '', '12.'],
  ['[12].5', 'deleteContentBackward', '', '.5'],
  // A character outside the 16-bit range is one character, not two halves.
  ['5\u{1F600}|', 'deleteContentBackward', '', '5'],
  ['|\u{1F600}5', 'deleteContentForward', '', '5'],
  ['ml per hour|', 'deleteWordBackward', '', 'ml per '],
  ['|ml per hour', 'deleteWordForward', '', ' per hour'],
  ['ab|c', 'deleteSoftLineBackward', '', 'c'],
  ['a|bc', 'deleteHardLineForward', '', 'a'],
  ['ab|c', 'deleteEntireSoftLine', '', ''],
  ['[ab]c', 'deleteByCut', '', 'c'],
  ['a|bc', 'insertFromDrop', 'x', 'axbc'],
  // Edits the page does not make.
  ['12|', 'historyUndo', '', null],
  ['12|', 'formatBold', '', null],
];

function field(marked) {
  const caret = marked.indexOf('|');
  if (caret >= 0) {
    return { value: marked.replace('|', ''), selectionStart: caret, selectionEnd: caret };
  }
  const start = marked.indexOf('[');
  const end = marked.indexOf(']') - 1;
  return { value: marked.replace('[', '').replace(']', ''), selectionStart: start, selectionEnd: end };
}

test('an edit of the typist leaves the text the field would hold', () => {
  for (const [marked, inputType, data, expected] of edits) {
    assert.equal(editedText(field(marked), inputType, data), expected, `${inputType} at ${marked}`);
  }
});

test('with no selection known, an edit is made at the end of the text', () => {
  const unknown = { value: '12', selectionStart: null, selectionEnd: null };
  assert.equal(editedText(unknown, 'insertText', '3'), '123');
  assert.equal(editedText(unknown, 'deleteContentBackward', ''), '1');
});

test('a composed word changes by the characters taken back and those added', () => {
  const cases = [
    [null, 'k', { same: 0, takenBack: 0, added: 'k' }],
    ['k', 'ka', { same: 1, takenBack: 0, added: 'a' }],
    ['ka', 'k\u00e4', { same: 1, takenBack: 1, added: '\u00e4' }],
    ['ab\u{1F600}', 'ab', { same: 2, takenBack: 1, added: '' }],
    ['ab', '', { same: 0, takenBack: 2, added: '' }],
  ];
  for (const [before, after, change] of cases) {
    assert.deepEqual(compositionChange(before, after), change, `${before} to ${after}`);
  }
});
