// What the page knows of the program as it runs, which its parts share:
// whether it has started or ended, whether it waits for a key, the bells and
// tones it has given, the module open, the times the page's figures are read
// from, and the line being typed as the program last showed it.
export const state = {
  started: false,
  ended: false,
  bells: 0,
  tones: 0,
  waiting: false,   // the program waits for a key
  settling: false,  // ... with a timer, for its key decoder to settle a sequence
  wake: null,       // ends that wait
  moduleOpen: false,
  module: '',       // the open module's words on the main menu
  firstPaintAt: null,
  menuShownAt: null,  // the first paint's frame drawn
  keyAt: null,      // when the last key event the program took happened
  heardAt: null,    // ... and when the page heard of it
  paintedAt: null,  // when the grid was last brought up to date
  shownAt: null,    // the first animation frame after that
};
export const running = () => state.started && !state.ended;

// The line being typed, as the program last showed it: its text (null when
// no line is typed), the most it keeps, what its prompt takes ('text',
// 'number' or 'signed number'), the words before it on its row (its
// label), and the text and label it had when it last ended with Enter.
export const entry = { text: null, limit: 0, takes: 'text', label: '', ended: null };
