// The phone view: the screen as lines of its words, in its colours and
// order: the blank rows between as one gap, a long row wrapped at a word,
// the row of the cursor with the text typed and the cursor. Each key the
// screen offers is a button named by its key and its words: a menu's line in
// its place (a menu in columns as its choices in key order), the keys a
// prompt bar names after the bar. A new screen opens at its top; the line
// being typed is kept in view by scrolling only as far as it needs.
import { elements } from './elements.mjs';
import { sendKey, underFinger } from './keys.mjs';
import {
  choicesInColumns, classes, drawn, glyphs, kColumns, kRows, marks, offerAttribute, shown,
} from './screen.mjs';
import { entry, running, state } from './state.mjs';

// Where the grid's text would be smaller than its floor, the page shows the
// screen as lines (the fit in layout.mjs sets `lines`), unless the exact
// grid was chosen at the switch; `chosen` is that choice, 'lines' or
// 'grid', or null.
export const view = { chosen: null, lines: false };

function choiceButton(offer, attribute) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'choice ' + classes[attribute & 0x7f] + (offer.words === '' ? ' bare' : '');
  button.dataset.key = offer.key;
  const key = document.createElement('b');
  key.textContent = offer.key;
  button.appendChild(key);
  if (offer.words !== '') button.appendChild(document.createTextNode(' ' + offer.words));
  return button;
}
export function showLines(newScreen) {
  const { lines, stage } = elements;
  const { cells, offers } = shown;
  if (state.ended) {
    lines.replaceChildren();
    return;
  }
  const shownRows = document.createDocumentFragment();
  let gap = false;
  const addLine = element => {
    if (gap) {
      shownRows.appendChild(document.createElement('div')).className = 'gap';
      gap = false;
    }
    return shownRows.appendChild(element);
  };
  const joined = marks();
  const markRows = new Set([...joined.values()].map(mark => mark.row));
  const columns = choicesInColumns();
  let cursorMark = null;
  for (let row = 0; row < kRows; row++) {
    if (markRows.has(row)) continue;  // shown after its word
    const inColumns = columns !== null && row + 1 >= columns.first && row + 1 <= columns.last;
    if (inColumns && row + 1 === columns.first) {
      const choices = document.createElement('div');
      choices.className = 'line has-choices';
      for (const offer of columns.choices) choices.appendChild(choiceButton(offer, offerAttribute(offer)));
      addLine(choices);
    }
    const line = document.createElement('div');
    line.className = 'line';
    let run = null;
    let runClass = '';
    let spaced = true;  // the last thing shown is a blank (or nothing)
    let shows = false;
    const inLine = offers.filter(offer => !offer.onBar && offer.row === row + 1);
    const mark = joined.get(row);
    for (let column = 0; column < kColumns;) {
      const offer = inLine.find(o => o.column === column + 1);
      if (offer) {
        // A menu in columns has its choices above, in key order.
        if (!inColumns) {
          line.appendChild(choiceButton(offer, offerAttribute(offer)));
          line.classList.add('has-choices');
          shows = true;
        }
        run = null;
        spaced = true;
        column += offer.width;
        continue;
      }
      if (mark && column === mark.column) {
        const raised = line.appendChild(document.createElement('span'));
        raised.className = 'mark ' + classes[cells[2 * (mark.row * kColumns + mark.column) + 1]];
        raised.textContent = mark.text;
        run = null;
        spaced = false;
      }
      const i = row * kColumns + column++;
      const character = drawn[cells[2 * i]] ? ' ' : glyphs[cells[2 * i]];
      const blank = character.trim() === '';
      if (i === shown.cursor) {
        cursorMark = document.createElement('span');
        cursorMark.className = 'cursor ' + classes[cells[2 * i + 1]];
        cursorMark.textContent = blank ? '\u00a0' : character;
        line.appendChild(cursorMark);
        line.classList.add('entry');
        run = null;
        spaced = blank;
        shows = true;
        continue;
      }
      if (blank) {
        if (!spaced && run) run.textContent += ' ';
        spaced = true;
        continue;
      }
      const className = classes[cells[2 * i + 1]];
      if (run === null || runClass !== className) {
        run = line.appendChild(document.createElement('span'));
        run.className = className;
        runClass = className;
        if (spaced && line.childNodes.length > 1) run.textContent = ' ';
      }
      run.textContent += character;
      spaced = false;
      shows = true;
    }
    if (!shows) {
      gap = shownRows.childNodes.length > 0;
      continue;
    }
    if (run) run.textContent = run.textContent.replace(/ +$/, '');
    addLine(line);
    // A key a bar names twice ("<Q> to <Q>uit") is one button.
    const named = offers.filter((offer, i) => offer.onBar && offer.row === row + 1 &&
                                              offers.findIndex(o => o.onBar && o.row === offer.row &&
                                                                    o.key === offer.key) === i);
    if (named.length > 0) {
      const choices = shownRows.appendChild(document.createElement('div'));
      choices.className = 'choices';
      for (const offer of named) choices.appendChild(choiceButton(offer, 0x0f));
    }
  }
  lines.replaceChildren(shownRows);
  if (newScreen) {
    stage.scrollTop = 0;
  } else if (cursorMark && entry.text !== null) {
    keepEntryInView();
  }
}
// The line being typed, and the choices that follow it, in the part of the
// stage that can be seen: scrolled only as far as needed, never beyond its
// top. The stage ends above the keypad, and above a touch screen's own
// keyboard where that makes the page shorter; where the keyboard covers
// the page instead, the part it leaves is what can be seen.
function keepEntryInView() {
  const { lines, stage } = elements;
  const typed = lines.querySelector('.entry');
  if (typed === null) return;
  const after = typed.nextElementSibling;
  const target = after && after.classList.contains('choices') ? after : typed;
  const box = target.getBoundingClientRect();
  const top = typed.getBoundingClientRect().top;
  const place = stage.getBoundingClientRect();
  const seen = window.visualViewport;
  const bottom = seen ? Math.min(place.bottom, seen.offsetTop + seen.height) : place.bottom;
  if (box.bottom > bottom) {
    stage.scrollTop += Math.min(box.bottom - bottom, top - place.top);
  } else if (top < place.top) {
    stage.scrollTop -= place.top - top;
  }
}

export function setUpLines() {
  const { lines, typist } = elements;
  if (window.visualViewport) {
    visualViewport.addEventListener('resize', () => {
      if (view.lines && entry.text !== null) keepEntryInView();
    });
  }
  // A tap on a choice sends its key; on the row being typed it opens a touch
  // screen's own keyboard; anywhere else it does nothing.
  lines.addEventListener('click', event => {
    if (!running()) return;
    const button = event.target.closest('button.choice');
    if (button !== null) {
      if (!underFinger(button, event)) return;
      sendKey(button.dataset.key, 0, event.timeStamp);
    } else if (event.target.closest('.entry') !== null) {
      typist.focus({ preventScroll: true });
    }
  });
}
