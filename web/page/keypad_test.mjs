// The keypad's keys for a screen: the keys the screen offers, and at a typed
// entry those that make a number, a signed number or a text.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { keysTaken } from './keypad.mjs';

const offer = key => ({ key, words: '', column: 1, row: 1, width: 1, onBar: false });
const digits = ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9'];
const entryKeys = ['Escape', 'Backspace', 'Enter', '.', ...digits];
const noLine = { text: null, takes: 'text' };

const cases = [
  {
    screen: 'the main menu: its eight choices and F10, no Enter, no 0 or 9',
    offers: ['1', '2', '3', '4', '5', '6', '7', '8', 'F10'],
    typed: noLine,
    taken: ['1', '2', '3', '4', '5', '6', '7', '8', 'F10'],
  },
  {
    screen: 'a result that asks for any key: Enter alone',
    offers: ['Enter'],
    typed: noLine,
    taken: ['Enter'],
  },
  {
    screen: 'a number entry under a bar of Q and C: no minus, no device keyboard',
    offers: ['Q', 'C'],
    typed: { text: '', takes: 'number' },
    taken: [...entryKeys, 'Q', 'C'],
  },
  {
    screen: 'a temperature, which may be below 0: the minus too',
    offers: [],
    typed: { text: '-4', takes: 'signed number' },
    taken: [...entryKeys, '-'],
  },
  {
    screen: "a unit of one's own: the minus and the device keyboard's key",
    offers: [],
    typed: { text: 'dr', takes: 'text' },
    taken: [...entryKeys, '-', ''],
  },
];

test('the keypad shows the keys the screen takes and no others', () => {
  for (const { screen, offers, typed, taken } of cases) {
    assert.deepEqual([...keysTaken(offers.map(offer), typed)].sort(), [...taken].sort(), screen);
  }
});
