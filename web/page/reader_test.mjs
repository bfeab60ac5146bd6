// The reader's wording: what the live region says after each key, from the
// screen as the page holds it, played as a nurse's keys would change it: the
// main menu said whole in key order, a refused key, a module's first screen,
// an entry typed, emptied, typed again and accepted with its label, and an
// entry refused with its note.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { noteNewScreen, whatToSay } from './reader.mjs';
import { showRows } from './screen_fixture.mjs';
import { entry, state } from './state.mjs';
import { lineEnded, noteEntryLabel } from './typing.mjs';

const kMenu = {
  1: '                                      tm',
  2: '                              Vireldon',
  4: '     ==========================================================',
  8: '        <1> Tally                          <3> Conversions',
  10: '        <2> Drug Dosages                   <4> Notes',
  24: '  Choose 1 to 4, <F10> Exit',
};
const kMenuOffers = [
  ['1', 'Tally', 9, 9, 9, false],
  ['2', 'Drug Dosages', 9, 11, 16, false],
  ['3', 'Conversions', 44, 9, 15, false],
  ['4', 'Notes', 44, 11, 9, false],
  ['F10', 'Exit', 19, 25, 5, true],
];
const kTallyTitle = '  Intake and Output';
const kQuitBar = '  <Q> to Quit';
const kQuitOffers = [['Q', 'Quit', 3, 25, 3, true]];

// Each step: what the program did (the screen it painted, the line being
// typed, a bell), then what is said.
const steps = [
  {
    did: 'painted the main menu',
    newScreen: true,
    rows: kMenu, offers: kMenuOffers, cursor: [27, 24],
    says: ['Vireldon tm', '<1> Tally', '<2> Drug Dosages', '<3> Conversions', '<4> Notes',
           'Choose 1 to 4, <F10> Exit'],
  },
  {
    did: 'rang at a key the menu refuses',
    bell: true,
    rows: kMenu, offers: kMenuOffers, cursor: [27, 24],
    says: ['Not accepted.', 'Choose 1 to 4, <F10> Exit'],
  },
  {
    did: 'opened the tally at its first entry',
    newScreen: true,
    rows: { 2: kTallyTitle, 6: '  Oral Fluids : ', 24: kQuitBar }, offers: kQuitOffers,
    cursor: [16, 6], typed: '',
    says: ['Intake and Output', 'Oral Fluids :', '<Q> to Quit'],
  },
  {
    did: 'echoed a 1',
    rows: { 2: kTallyTitle, 6: '  Oral Fluids : 1', 24: kQuitBar }, offers: kQuitOffers,
    cursor: [17, 6], typed: '1',
    says: ['1'],
  },
  {
    did: 'took the 1 back',
    rows: { 2: kTallyTitle, 6: '  Oral Fluids : ', 24: kQuitBar }, offers: kQuitOffers,
    cursor: [16, 6], typed: '',
    says: ['blank'],
  },
  {
    did: 'echoed a pasted 10',
    rows: { 2: kTallyTitle, 6: '  Oral Fluids : 10', 24: kQuitBar }, offers: kQuitOffers,
    cursor: [18, 6], typed: '10',
    says: ['10'],
  },
  {
    did: 'took the 10 with Enter and asked for the next entry',
    ended: '10',
    rows: { 2: kTallyTitle, 6: '  Oral Fluids : 10', 8: '  I.V. Fluids : ', 24: kQuitBar },
    offers: kQuitOffers, cursor: [16, 8], typed: '',
    says: ['Oral Fluids : 10', 'I.V. Fluids :'],
  },
  {
    did: 'echoed a 0',
    rows: { 2: kTallyTitle, 6: '  Oral Fluids : 10', 8: '  I.V. Fluids : 0', 24: kQuitBar },
    offers: kQuitOffers, cursor: [17, 8], typed: '0',
    says: ['0'],
  },
  {
    did: 'refused the 0 at Enter, with its note on the bottom row',
    bell: true,
    rows: { 2: kTallyTitle, 6: '  Oral Fluids : 10', 8: '  I.V. Fluids : 0',
            24: 'Not accepted: 0 mL. Type a number above 0, then Enter.' },
    offers: [], cursor: [17, 8], typed: '0',
    says: ['Not accepted: 0 mL. Type a number above 0, then Enter.'],
  },
];

test('after each key the live region says what changed', () => {
  for (const step of steps) {
    if (step.ended !== undefined) lineEnded(step.ended);
    showRows(step.rows, { offers: step.offers, cursor: step.cursor });
    entry.text = step.typed ?? null;
    if (step.newScreen) noteNewScreen();
    if (step.bell) state.bells++;
    noteEntryLabel();
    assert.deepEqual(whatToSay().lines, step.says, `when the program ${step.did}`);
  }
});
