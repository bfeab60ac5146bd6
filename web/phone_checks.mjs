// The phone view on the phones a ward has, held upright and on its side, in
// every engine: Chromium with touch emulated; Firefox and WebKit, which have
// none, by the window's size alone, with the keypad asked for at its switch.
//
// Every key script is played in the phone view at each size, and at each
// screen it shows:
// - a new screen opens at its top: its first line in view, below the title
//   bar and clear of anything over it; the line being typed is in view too
//   where the two fit together;
// - no button offers a key the screen refuses (the native program's own
//   refusals, tried key by key: vireldon_expected_frames), and at a typed
//   entry the keypad offers what the entry takes: the minus only where it
//   takes a number below 0 or text, letters only where the bar names them;
// - a touch screen's keyboard is a number pad at a number entry;
// - every text stands out from its background by at least 4.5 to 1;
// - the main menu's choices come in key order, and the title is whole.
//
// browser_test.mjs calls checkPhoneScreens with its own helpers: openPage,
// playStep, fail, sizeOf, expected, cellsOf, rowText and supports.

import { mainMenu } from '../tests/expected_screen.mjs';

const kPromptRow = 24;

// Phones held upright, and the smallest on its side.
export const kPhoneSizes = [
  { width: 360, height: 780 }, { width: 390, height: 844 }, { width: 430, height: 932 },
  { width: 780, height: 360 },
];
// WCAG's AA for text under 24 pixels.
const kLeastContrast = 4.5;
// The main menu's keys in the order tests/screens/main_menu.txt gives them:
// the choices in key order, then F10.
const kMainMenuOrder = mainMenu().offers.map(offer => offer.key);
// The keys of a typed entry (the device keyboard's key is named '').
const kEntryKeys = ['Escape', 'Backspace', 'Enter', '.', '0', '1', '2', '3', '4', '5', '6', '7',
                    '8', '9'];

// What the phone view shows, as the checks need it, read in the page.
function lookAtPhoneView(leastContrast) {
  const box = element => {
    const r = element.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  };
  const stage = document.getElementById('stage');
  const lines = document.getElementById('lines');
  const keypad = document.getElementById('keypad');
  const place = box(stage);
  const seen = window.visualViewport;
  const visibleBottom = seen ? Math.min(place.bottom, seen.offsetTop + seen.height) : place.bottom;
  const first = lines.querySelector('.line');
  const typed = lines.querySelector('.entry');
  // Whether what shows in the middle of the first line box of a line's first
  // text is that line.
  const uncovered = line => {
    const text = Array.from(line.children).find(child => child.textContent.trim() !== '');
    const r = text?.getClientRects()[0];
    if (!r) return false;
    const under = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return under !== null && line.contains(under);
  };

  // The contrast of each text with what is behind it (the nearest
  // background that is not transparent).
  const rgb = text => (text.match(/[\d.]+/g) ?? []).map(Number);
  const luminance = ([r, g, b]) => {
    const [lr, lg, lb] = [r, g, b].map(v => v / 255)
      .map(v => v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
    return 0.2126 * lr + 0.7152 * lg + 0.0722 * lb;
  };
  const behind = element => {
    for (let at = element; at; at = at.parentElement) {
      const colour = rgb(getComputedStyle(at).backgroundColor);
      if (colour.length >= 3 && (colour.length < 4 || colour[3] > 0)) return colour;
    }
    return [0, 0, 0];
  };
  const lowContrast = [];
  const texts = [document.querySelector('h1'), ...document.querySelectorAll('header button'),
                 ...lines.querySelectorAll('*'), ...keypad.querySelectorAll('button')];
  for (const element of texts) {
    const own = Array.from(element.childNodes)
      .filter(node => node.nodeType === Node.TEXT_NODE).map(node => node.textContent).join('').trim();
    if (own === '' || element.getClientRects().length === 0 ||
        getComputedStyle(element).visibility !== 'visible') continue;
    const [a, b] = [luminance(rgb(getComputedStyle(element).color)), luminance(behind(element))];
    const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
    if (ratio < leastContrast) {
      lowContrast.push({ text: own.slice(0, 40), ratio: Math.round(ratio * 100) / 100,
                         colour: getComputedStyle(element).color, background: behind(element) });
    }
  }

  const title = document.querySelector('h1');
  return {
    lines: document.getElementById('room').classList.contains('lines'),
    titleCut: title.scrollWidth > title.clientWidth + 1 || title.scrollHeight > title.clientHeight + 1,
    place: { ...place, bottom: visibleBottom },
    header: box(document.querySelector('header')),
    first: first && box(first),
    firstText: first?.textContent.trim().slice(0, 60) ?? '',
    firstUncovered: first ? uncovered(first) : false,
    typed: typed && box(typed),
    buttons: Array.from(lines.querySelectorAll('button.choice'), button => button.dataset.key),
    keypadShown: !keypad.hidden,
    keypadKeys: keypad.hidden ? []
      : Array.from(keypad.querySelectorAll('button:not(.untaken)'), key => key.dataset.key),
    inputMode: document.getElementById('typist').inputMode,
    enterKeyHint: document.getElementById('typist').enterKeyHint,
    lowContrast,
  };
}

// The letters a prompt bar names as keys ("<Q>", "<C>").
function barLetters(ctx, state) {
  const bar = ctx.rowText(ctx.cellsOf(state.cells).characters, kPromptRow);
  return new Set([...bar.matchAll(/<([A-Z])>/g)].map(match => match[1]));
}

// The checks of one screen. `opened` when the step before opened it anew.
function checkScreen(ctx, look, state, opened, at) {
  if (!look.lines) {
    ctx.fail(at, 'the page shows the grid, not the phone view');
    return;
  }
  const inView = b => b.top >= look.place.top - 1 && b.bottom <= look.place.bottom + 1;
  if (opened) {
    if (!look.first || !inView(look.first) || !look.firstUncovered) {
      ctx.fail(at, `the screen opens with its first line ${JSON.stringify(look.firstText)} at ` +
                   `${JSON.stringify(look.first)}, ${look.firstUncovered ? '' : 'covered, '}` +
                   `the view being ${JSON.stringify(look.place)}`);
    }
  }
  if (state.takes !== null) {
    if (!look.typed) {
      ctx.fail(at, 'no line being typed shows');
    } else if (!inView(look.typed)) {
      // At a new screen the first line comes first, where both cannot show.
      const both = look.first && look.typed.bottom - look.first.top <= look.place.bottom - look.place.top;
      if (!opened || both) {
        ctx.fail(at, `the line being typed ${JSON.stringify(look.typed)} is out of the view ` +
                     `${JSON.stringify(look.place)}`);
      }
    }
    const wanted = state.takes === 'text' ? 'text' : 'decimal';
    if (look.inputMode !== wanted || look.enterKeyHint === '') {
      ctx.fail(at, `at an entry that takes ${state.takes} the keyboard is "${look.inputMode}", ` +
                   `Enter "${look.enterKeyHint}"`);
    }
    const letters = barLetters(ctx, state);
    for (const key of look.keypadKeys) {
      const taken = kEntryKeys.includes(key) || letters.has(key) ||
                    (key === '-' && state.takes !== 'number') || (key === '' && state.takes === 'text');
      if (!taken) ctx.fail(at, `the keypad offers ${JSON.stringify(key)} at an entry that takes ${state.takes}`);
    }
    if (look.keypadShown && state.takes !== 'number' && !look.keypadKeys.includes('-')) {
      ctx.fail(at, `the keypad has no minus at an entry that takes ${state.takes}`);
    }
  } else {
    for (const key of [...look.buttons, ...look.keypadKeys]) {
      if (state.refuses.includes(key)) ctx.fail(at, `a button offers ${key}, which the screen refuses`);
    }
  }
  for (const text of look.lowContrast) {
    ctx.fail(at, `"${text.text}" is ${text.ratio}:1 (${text.colour} on rgb(${text.background}))`);
  }
}

export async function checkPhoneScreens(ctx, browser) {
  for (const size of kPhoneSizes) {
    const viewport = ctx.supports.touch
      ? { ...size, deviceScaleFactor: 3, isMobile: true, hasTouch: true } : size;
    let screens = 0;
    for (const script of ctx.expected.scripts) {
      const at = `${script.name} in the phone view at ${ctx.sizeOf(size)}`;
      const page = await ctx.openPage(browser, viewport);
      // Without a touch screen the keypad comes when asked for.
      if (!ctx.supports.touch) await page.click('#keypad-switch');
      for (let k = 0; k <= script.steps.length; k++) {
        const state = script.states[k];
        if (state.ended) break;
        if (k > 0) await ctx.playStep(page, script.steps[k - 1]);
        const step = k === 0 ? `${at}, at the start` : `${at}, step ${k} (${JSON.stringify(script.steps[k - 1])})`;
        const look = await page.evaluate(lookAtPhoneView, kLeastContrast);
        const opened = k === 0 || state.cleared !== script.states[k - 1].cleared;
        checkScreen(ctx, look, state, opened, step);
        if (k === 0 && JSON.stringify(look.buttons) !== JSON.stringify(kMainMenuOrder)) {
          ctx.fail(step, `the main menu's choices come as ${JSON.stringify(look.buttons)}`);
        }
        if (k === 0 && look.titleCut) ctx.fail(step, 'the title is cut');
        // On a touch screen the keypad shows at an entry, and a menu's
        // buttons stand alone.
        if (ctx.supports.touch && look.keypadShown !== (state.takes !== null)) {
          ctx.fail(step, `the keypad ${look.keypadShown ? 'shows' : 'does not show'} ` +
                         `${state.takes !== null ? 'at an entry' : 'at a screen with no entry'}`);
        }
        if (opened) screens++;
      }
      await page.close();
    }
    console.log(`ok phone view at ${ctx.sizeOf(size)}: ${screens} screens opened, ` +
                `${ctx.expected.scripts.length} key scripts`);
  }
}
