// The browser page in Chromium (headless, through the DevTools protocol),
// Firefox ESR (headless, through WebDriver BiDi) and WebKitGTK's MiniBrowser
// (under Xvfb, through WebKitWebDriver), each behind the interface of
// engines.mjs.
//
// Each key script is played to a freshly opened page, one step at a time, and
// after each step the page's screen must be the one the program shows for the
// same step natively (vireldon_expected_frames): every cell's character and
// attribute, the cursor, the bells rung and the tones started. The grid's text
// and colours in the page are checked against the same cells. The same holds
// for scripts played by taps alone on tablets' screens and in a phone's view
// of lines and buttons (layout_checks.mjs, with the phones', tablets' and
// zoomed layouts and Start again), and for text typed on a touch screen's
// own keyboard. The page must ask for
// nothing beyond itself and keep nothing; a refused key rings (or, without
// Web Audio, flashes the screen); the grid fits any window, beside the keypad
// on a touch screen, and grows with the browser's zoom; its double lines join
// at every device pixel ratio; a screen reader reads its rows as words and
// hears what changed; the browser keeps its own keys; a result prints whole
// on one page; a paste is typed in; leaving a module asks first; forced
// colours keep the highlights; waiting for a key costs no time. The phone
// view is checked at four phone sizes, every screen of every key script
// (phone_checks.mjs), and the folder to serve from a web server on 127.0.0.1
// (served_checks.mjs). It reports the time to the main menu over ten cold
// loads, and the page's share of a key and of a tap.
//
// Every check an engine supports runs in it: in all three the key scripts
// cell for cell, the layout, the bell, typed and pasted text, the live region
// and the key timings; in Chromium also everything that needs its protocol
// (touch, input methods, the accessibility tree, media emulation, printing).
//
//   node browser_test.mjs --page vireldon.html --expected frames.json [--served FOLDER]
//        [--chromium PATH | --firefox PATH | --webkit MINIBROWSER] [--screenshot main-menu.png]
//        [--phone-screenshot phone.png] [--print-screenshot printed.png]
//        [--latency-keys 500] [--latency-taps 400]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

import { mainMenu } from '../tests/expected_screen.mjs';
import { launchEngine } from './engines.mjs';

import { checkLayouts, checkTablets, kPhones } from './layout_checks.mjs';
import { checkPhoneScreens } from './phone_checks.mjs';
import { checkServedFolder } from './served_checks.mjs';

const { values: options } = parseArgs({
  options: {
    page: { type: 'string' },
    expected: { type: 'string' },
    // The folder to serve, with the page as index.html.
    served: { type: 'string' },
    'cold-loads': { type: 'string', default: '10' },
    chromium: { type: 'string', default: 'chromium' },
    // Runs in Firefox or in WebKit instead, given its path here (for WebKit,
    // the MiniBrowser of libwebkit2gtk-4.1).
    firefox: { type: 'string' },
    webkit: { type: 'string' },
    screenshot: { type: 'string' },
    'phone-screenshot': { type: 'string' },
    'print-screenshot': { type: 'string' },
    // The version the served folder's cache is named for.
    version: { type: 'string' },
    'latency-keys': { type: 'string', default: '500' },
    'latency-taps': { type: 'string', default: '400' },
  },
});
if (!options.page || !options.expected) {
  console.error('usage: browser_test.mjs --page PAGE.html --expected FRAMES.json ' +
                '[--chromium PATH | --firefox PATH | --webkit PATH] [--screenshot PNG] [--phone-screenshot PNG] ' +
                '[--print-screenshot PNG] [--latency-keys N] [--latency-taps N]');
  process.exit(2);
}

const kColumns = 80;
const kRows = 25;
const kPromptRow = 24;
const kStepTimeoutMs = 10000;
// The main menu as every test expects it.
const kMainMenu = mainMenu();

// The 16 console colours as the page must show them.
const kPalette = [
  '#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
  '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff',
].map(hex => `rgb(${[1, 3, 5].map(i => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`);

// How the scripts' key names are pressed in the browser.
const kKeyNames = {
  Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace', Tab: 'Tab',
  Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight',
  Home: 'Home', End: 'End', PageUp: 'PageUp', PageDown: 'PageDown',
  Insert: 'Insert', Delete: 'Delete',
};
const kModifierNames = { Shift: 'Shift', Ctrl: 'Control', Alt: 'Alt' };

const expected = JSON.parse(fs.readFileSync(options.expected, 'utf8'));
const pageUrl = pathToFileURL(path.resolve(options.page)).href;
const failures = [];

function fail(where, what) {
  failures.push(`${where}: ${what}`);
  console.error(`FAIL ${where}: ${what}`);
}

function cellsOf(hex) {
  const characters = [];
  const attributes = [];
  for (let i = 0; i < kColumns * kRows; i++) {
    characters.push(parseInt(hex.substr(i * 4, 2), 16));
    attributes.push(parseInt(hex.substr(i * 4 + 2, 2), 16));
  }
  return { characters, attributes };
}

function where(i) {
  return `row ${Math.floor(i / kColumns) + 1} column ${(i % kColumns) + 1}`;
}

function rowText(characters, row) {
  return characters.slice((row - 1) * kColumns, row * kColumns)
    .map(code => expected.glyphs[code]).join('').trimEnd();
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

// The engine the checks run in, and what it supports.
const engineName = options.webkit ? 'webkit' : options.firefox ? 'firefox' : 'chromium';
const engine = await launchEngine(engineName, options.webkit ?? options.firefox ?? options.chromium);
const supports = engine.supports;

// Every request the page makes is kept: only the page's own file may be
// asked for, and, served, the files of its own folder.
const requests = [];

// What the page's content security policy refuses is kept, where the
// engine lets a test listen from the start: the page's own scripts and
// style must all be let through.
function keepPolicyViolations() {
  window.policyViolations = [];
  document.addEventListener('securitypolicyviolation', event => {
    window.policyViolations.push(`${event.violatedDirective} ${event.blockedURI}`);
  });
}

async function openPage(browser, viewport = { width: 1000, height: 560 }, beforeLoad = null,
                        url = pageUrl) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (supports.beforeLoad) await page.evaluateOnNewDocument(keepPolicyViolations);
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  if (supports.requests) page.on('request', request => requests.push(request.url()));
  page.on('pageerror', error => fail('page', `script error: ${error.message}`));
  await page.goto(url);
  await page.waitForFunction(() => window.vireldon?.running() && window.vireldon.idle(),
                             { timeout: kStepTimeoutMs, polling: 10 });
  return page;
}

async function settle(page) {
  await page.waitForFunction(() => window.vireldon.idle() || window.vireldon.ended(),
                             { timeout: kStepTimeoutMs, polling: 10 });
}

async function pressNamed(page, name) {
  const parts = name.split('+');
  const key = parts.pop();
  const held = parts.map(part => kModifierNames[part]);
  for (const modifier of held) await page.keyboard.down(modifier);
  const pressed = kKeyNames[key] ?? (key.length === 1 ? key.toLowerCase() : key);
  await page.keyboard.press(pressed);
  for (const modifier of held.reverse()) await page.keyboard.up(modifier);
}

async function playStep(page, step) {
  if (step.length > 2 && step.startsWith('<') && step.endsWith('>')) {
    await pressNamed(page, step.slice(1, -1));
  } else {
    for (const character of step) {
      await page.keyboard.press(character === '\r' ? 'Enter' : character);
    }
  }
  await settle(page);
}

// The page's frame, bells and tones against the native state.
async function compareState(page, state, at) {
  const shown = await page.evaluate(() => ({
    frame: window.vireldon.frame(),
    bells: window.vireldon.bells(),
    tones: window.vireldon.tones(),
    ended: window.vireldon.ended(),
  }));
  const want = cellsOf(state.cells);
  const differences = [];
  let firstRow = 0;
  for (let i = 0; i < kColumns * kRows; i++) {
    const character = shown.frame.characters[i];
    const attribute = shown.frame.attributes[i];
    if (character !== want.characters[i] || attribute !== want.attributes[i]) {
      if (differences.length === 0) firstRow = Math.floor(i / kColumns) + 1;
      differences.push(`${where(i)}: ${want.characters[i]}/${want.attributes[i]} expected, ` +
                       `${character}/${attribute} shown`);
    }
  }
  if (differences.length > 0) {
    const row = firstRow;
    fail(at, `${differences.length} cells differ, first ${differences.slice(0, 3).join('; ')}` +
             `\n  expected row ${row}: ${rowText(want.characters, row)}` +
             `\n  shown    row ${row}: ${rowText(shown.frame.characters, row)}`);
  }
  if (shown.frame.cursorColumn !== state.cursorColumn || shown.frame.cursorRow !== state.cursorRow) {
    fail(at, `cursor at ${shown.frame.cursorColumn},${shown.frame.cursorRow}, ` +
             `expected ${state.cursorColumn},${state.cursorRow}`);
  }
  if (shown.bells !== state.bells) fail(at, `${shown.bells} bells, expected ${state.bells}`);
  if (shown.tones !== state.tones) fail(at, `${shown.tones} tones, expected ${state.tones}`);
  if (shown.ended !== state.ended) fail(at, shown.ended ? 'the program ended' : 'still running');
  if (!state.ended) await compareGrid(page, want, state, at);
}

// The grid in the page as a reader sees it: each cell's text and colours.
async function compareGrid(page, want, state, at) {
  const cells = await page.evaluate(() => Array.from(
    document.querySelectorAll('#screen > div > span'), cell => {
      const style = getComputedStyle(cell);
      return [cell.textContent, style.color, style.backgroundColor, style.animationName,
              cell.classList.contains('c')];
    }));
  if (cells.length !== kColumns * kRows) {
    fail(at, `the grid has ${cells.length} cells`);
    return;
  }
  const differences = [];
  cells.forEach(([text, colour, background, animation, cursor], i) => {
    const attribute = want.attributes[i];
    const wanted = [expected.glyphs[want.characters[i]], kPalette[attribute & 15],
                    kPalette[(attribute >> 4) & 7], attribute & 128 ? 'blink' : 'none'];
    const got = [text, colour, background, animation];
    if (wanted.some((value, k) => value !== got[k])) {
      differences.push(`${where(i)}: ${JSON.stringify(wanted)} expected, ${JSON.stringify(got)}`);
    }
    const cursorHere = i === (state.cursorRow - 1) * kColumns + state.cursorColumn - 1;
    if (cursor !== cursorHere) differences.push(`${where(i)}: cursor ${cursor ? 'shown' : 'missing'}`);
  });
  if (differences.length > 0) {
    fail(at, `the grid differs in ${differences.length} cells, first ${differences.slice(0, 2).join('; ')}`);
  }
}

// At any window size the grid keeps its 25 rows of 80 cells and fits below
// the title, from the start and as the window is resized.
async function checkLayout(browser) {
  const viewports = [{ width: 640, height: 400 }, { width: 1920, height: 1080 },
                     { width: 480, height: 900 }, { width: 1400, height: 300 },
                     { width: 1280, height: 720, deviceScaleFactor: 1.25 }];
  const resized = await openPage(browser, viewports.at(-1));
  for (const viewport of viewports) {
    for (const opened of [true, false]) {
      const page = opened ? await openPage(browser, viewport) : resized;
      if (!opened) {
        await page.setViewport(viewport);
        await page.evaluate(() => new Promise(resolve => requestAnimationFrame(resolve)));
      }
      await checkLayoutOf(page, `layout at ${viewport.width}x${viewport.height}` +
                                (opened ? '' : ', resized to it'));
      if (opened) await page.close();
    }
  }
  await resized.close();
  // With a keyboard the keypad shows at the switch in the title bar, and
  // goes again.
  const page = await openPage(browser);
  await page.click('#keypad-switch');
  await checkKeypadLayout(page, 'keypad at 1000x560, shown at the switch');
  await page.click('#keypad-switch');
  await checkLayoutOf(page, 'layout at 1000x560, the keypad shown and gone again');
  await page.close();
}

async function checkLayoutOf(page, at) {
  // A window too small for the grid's text at its floor shows the lines.
  const lines = await page.evaluate(() => ({
    shown: document.getElementById('room').classList.contains('lines'),
    gridText: parseFloat(getComputedStyle(document.getElementById('screen')).fontSize),
  }));
  if (lines.shown) {
    if (lines.gridText >= 14) fail(at, `lines shown where the grid's text would be ${lines.gridText}`);
    return;
  }
  if (lines.gridText < 14) fail(at, `the grid's text is ${lines.gridText} CSS px`);
  const layout = await page.evaluate(() => {
    const rows = Array.from(document.querySelectorAll('#screen > div'), row =>
      Array.from(row.children, cell => cell.getBoundingClientRect()));
    const title = document.querySelector('h1').getBoundingClientRect();
    const grid = document.getElementById('screen').getBoundingClientRect();
    return {
      rows: rows.length,
      widths: rows.map(row => row.length),
      oneLinePerRow: rows.every(row => row.every(cell => Math.abs(cell.top - row[0].top) < 0.5)),
      rowsInOrder: rows.every((row, i) => i === 0 || row[0].top > rows[i - 1][0].top),
      titleHeight: title.height,
      titleLineHeight: parseFloat(getComputedStyle(document.querySelector('h1')).lineHeight),
      titleCut: document.querySelector('h1').scrollWidth > document.querySelector('h1').clientWidth + 1,
      grid: { left: grid.left, top: grid.top, right: grid.right, bottom: grid.bottom },
      titleBottom: title.bottom,
      window: { width: innerWidth, height: innerHeight },
    };
  });
  if (layout.rows !== kRows || layout.widths.some(width => width !== kColumns)) {
    fail(at, `the grid is not ${kRows} rows of ${kColumns} cells`);
  }
  if (!layout.oneLinePerRow || !layout.rowsInOrder) fail(at, 'a row of cells breaks');
  if (layout.grid.left < -0.5 || layout.grid.right > layout.window.width + 0.5 ||
      layout.grid.top < layout.titleBottom - 0.5 || layout.grid.bottom > layout.window.height + 0.5) {
    fail(at, `the grid ${JSON.stringify(layout.grid)} does not fit the window below the title`);
  }
  // ... and fills it one way or the other, but for a few pixels.
  const room = { width: layout.window.width, height: layout.window.height - layout.titleBottom };
  const grid = { width: layout.grid.right - layout.grid.left,
                 height: layout.grid.bottom - layout.grid.top };
  if (grid.width < room.width - 2 * kColumns && grid.height < room.height - 2 * kRows) {
    fail(at, `the grid takes ${grid.width}x${grid.height} of ${room.width}x${room.height}`);
  }
  if (layout.titleHeight > 2 * layout.titleLineHeight + 8) fail(at, 'the title takes more than two lines');
  if (layout.titleCut) fail(at, 'the title is cut');
}

// The main menu as the page shows it: a look at the cells' text and colours
// as a reader finds them, the screenshot, and copying a selection.
async function checkMainMenu(browser) {
  const page = await openPage(browser);
  const menu = await page.evaluate(() => ({
    rows: Array.from(document.querySelectorAll('#screen > div'), row => row.textContent),
    cells: Array.from(document.querySelectorAll('#screen > div > span'), span => {
      const style = getComputedStyle(span);
      return [span.textContent, style.color, style.backgroundColor];
    }),
    frame: window.vireldon.frame(),
  }));
  // Every row and every cell's colours as tests/screens/main_menu.txt has them.
  const at = 'main menu';
  for (let row = 1; row <= kRows; row++) {
    if (menu.rows[row - 1] !== kMainMenu.row(row)) {
      fail(at, `row ${row} reads ${JSON.stringify(menu.rows[row - 1])}`);
    }
  }
  const wrongCells = menu.cells.flatMap((got, i) => {
    const colours = kMainMenu.colours[i];
    const want = [kMainMenu.glyphs[i], kPalette[colours.text], kPalette[colours.background]];
    return JSON.stringify(got) === JSON.stringify(want) ? [] :
      [`${where(i)}: ${JSON.stringify(got)}, expected ${JSON.stringify(want)}`];
  });
  if (menu.cells.length !== kColumns * kRows || wrongCells.length > 0) {
    fail(at, `${wrongCells.length} of ${menu.cells.length} cells differ, first ${wrongCells.slice(0, 2).join('; ')}`);
  }
  if (menu.frame.cursorColumn !== kMainMenu.cursorColumn || menu.frame.cursorRow !== kMainMenu.cursorRow) {
    fail(at, `the cursor is at ${menu.frame.cursorColumn},${menu.frame.cursorRow}`);
  }
  if (options.screenshot) {
    // With the cursor steady, the picture is the same at every run (where the
    // browser lets the test ask for that).
    if (supports.cdp) {
      await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    }
    fs.mkdirSync(path.dirname(path.resolve(options.screenshot)), { recursive: true });
    await page.screenshot({ path: options.screenshot });
  }
  // A reader can select the screen's text and copy it: Ctrl-C with a
  // selection is the browser's, without one the program's (Ctrl-Break, which
  // the main menu refuses with the bell).
  const startCells = cellsOf(expected.scripts[0].states[0].cells).characters;
  const selected = await page.evaluate(() => {
    const rows = document.querySelectorAll('#screen > div');
    const range = document.createRange();
    range.setStart(rows[13], 0);
    range.setEnd(rows[15], rows[15].childNodes.length);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    return getSelection().toString();
  });
  const rowsText = [14, 15, 16].map(row => startCells.slice((row - 1) * kColumns, row * kColumns)
    .map(code => expected.glyphs[code]).join('')).join('\n');
  if (selected !== rowsText) fail(at, `rows 14-16 copy as ${JSON.stringify(selected)}`);
  await pressNamed(page, 'Ctrl+C');
  await settle(page);
  if (await page.evaluate(() => window.vireldon.bells()) !== 0) {
    fail(at, 'Ctrl-C with a selection went to the program');
  }
  await page.evaluate(() => getSelection().removeAllRanges());
  await pressNamed(page, 'Ctrl+C');
  await settle(page);
  if (await page.evaluate(() => window.vireldon.bells()) !== 1) {
    fail(at, 'Ctrl-C without a selection did not go to the program');
  }
  await page.close();
}

// A refused key rings: with Web Audio a tone, without it a flash of the
// screen. Either way the screen stays as it was.
async function checkBell(browser) {
  // Web Audio is taken away before the page loads, where the engine lets a
  // test run a script then.
  for (const sound of supports.beforeLoad ? [true, false] : [true]) {
    const at = sound ? 'bell' : 'bell without Web Audio';
    const page = await openPage(browser, undefined, sound ? null : () => {
      delete window.AudioContext;
      delete window.webkitAudioContext;
    });
    await page.evaluate(() => {
      window.flashes = 0;
      const screen = document.getElementById('screen');
      new MutationObserver(() => {
        if (screen.classList.contains('flash')) window.flashes++;
      }).observe(screen, { attributes: true, attributeFilter: ['class'] });
    });
    const before = await page.evaluate(() => window.vireldon.frame());
    await playStep(page, 'x');
    const after = await page.evaluate(() => ({
      frame: window.vireldon.frame(), bells: window.vireldon.bells(), flashes: window.flashes,
    }));
    if (after.bells !== 1) fail(at, `${after.bells} bells for a refused key`);
    if (JSON.stringify(after.frame) !== JSON.stringify(before)) fail(at, 'the screen changed');
    if (!sound && after.flashes !== 1) fail(at, `the screen flashed ${after.flashes} times`);
    await page.close();
  }
}

// A burst of refused keys (five x pasted at the main menu, each refused
// there) counts five bells and rings once, with a tone or a flash.
async function checkBellBurst(browser) {
  const at = 'a burst of refused keys';
  const page = await openPage(browser);
  await page.evaluate(() => {
    window.rings = 0;
    const screen = document.getElementById('screen');
    new MutationObserver(() => {
      if (screen.classList.contains('flash')) window.rings++;
    }).observe(screen, { attributes: true, attributeFilter: ['class'] });
    const Context = window.AudioContext ?? window.webkitAudioContext;
    if (Context) {
      const create = Context.prototype.createOscillator;
      Context.prototype.createOscillator = function () {
        window.rings++;
        return create.call(this);
      };
    }
  });
  const before = await page.evaluate(() => window.vireldon.frame());
  await pasteText(page, 'xxxxx');
  const after = await page.evaluate(() => ({
    frame: window.vireldon.frame(), bells: window.vireldon.bells(), rings: window.rings,
  }));
  if (after.bells !== 5 || after.rings !== 1) fail(at, `${after.bells} bells, rung ${after.rings} times`);
  if (JSON.stringify(after.frame) !== JSON.stringify(before)) fail(at, 'the screen changed');
  await page.close();
}

// Waiting for a key costs the page next to nothing: no loop polls for keys.
async function checkIdleWait(browser) {
  if (!supports.cdp) return;  // the page's CPU time is read through Chromium's protocol
  const page = await openPage(browser);
  const before = await page.metrics();
  await new Promise(resolve => setTimeout(resolve, 2000));
  const after = await page.metrics();
  const busy = after.TaskDuration - before.TaskDuration;
  if (busy > 0.05) fail('waiting for a key', `the page was busy ${busy.toFixed(3)} s of 2 s`);
  console.log(`waiting for a key: busy ${(busy * 1000).toFixed(1)} ms in 2 s`);
  await page.close();
}

async function checkNothingKept(page, at) {
  const kept = await page.evaluate(async () => ({
    cookies: document.cookie,
    local: localStorage.length,
    session: sessionStorage.length,
    databases: indexedDB.databases ? (await indexedDB.databases()).length : 0,
  }));
  const cookies = await page.cookies();
  if (kept.cookies !== '' || cookies.length > 0) fail(at, 'the page set a cookie');
  if (kept.local > 0 || kept.session > 0 || kept.databases > 0) fail(at, 'the page stored something');
}

// The words of a screen row as a reader is to hear them: its text without the
// characters that draw (frames, rules, shades, blocks, triangles), runs of
// blanks as one.
function words(text) {
  return text.replace(/[\u2500-\u25ff]/g, ' ').replace(/\s+/g, ' ').trim();
}
function rowWords(characters, row) { return words(rowText(characters, row)); }

function scriptNamed(name) {
  const script = expected.scripts.find(candidate => candidate.name === name);
  if (!script) throw new Error(`no key script named ${name}`);
  return script;
}

// A deadline for something the page is to do, so that a test cannot hang.
function deadline(milliseconds, what) {
  return new Promise((_, reject) => setTimeout(() => reject(new Error(`${what}: no answer`)),
                                               milliseconds));
}

// Phones and a tablet, each held as it would be.
// Touch screens that show the whole grid: tablets held upright and sideways.
// (Phones show the screen as lines; layout_checks.mjs plays taps there.)
const kTouchViewports = [
  { width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  { width: 1024, height: 768, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
];
const kPhone = kPhones[1];
const sizeOf = viewport => `${viewport.width}x${viewport.height}`;

// Where a text stands on a screen: its row and first column, from 1.
function findOnScreen(characters, text) {
  for (let row = 1; row <= kRows; row++) {
    const column = rowText(characters, row).indexOf(text);
    if (column >= 0) return { row, column: column + 1 };
  }
  return null;
}

// Taps the middle of a run of cells on one row, columns and rows from 1.
async function tapCells(page, row, first, last) {
  const point = await page.evaluate((row, first, last) => {
    const cells = document.querySelectorAll('#screen > div')[row - 1].children;
    const from = cells[first - 1].getBoundingClientRect();
    const to = cells[last - 1].getBoundingClientRect();
    return { x: (from.left + to.right) / 2, y: (from.top + from.bottom) / 2 };
  }, row, first, last);
  await page.touchscreen.tap(point.x, point.y);
}

// The keypad's key of that accessible name, found as a screen reader finds it.
async function keypadKey(page, name) {
  const key = await page.$(`::-p-aria([name="${name}"][role="button"])`);
  if (!key) throw new Error(`the keypad has no key named ${JSON.stringify(name)}`);
  return key;
}
async function tapKeypad(page, name) {
  const box = await (await keypadKey(page, name)).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// A tap: on a key the screen shows ("<3>", "<Return>"), on the word "Any" of a
// bar that asks for any key, or else on the keypad's key of that name. `shown`
// is the screen before the tap.
async function tapStep(page, tap, shown) {
  if (tap.startsWith('<') || tap === 'Any') {
    const place = findOnScreen(shown, tap);
    if (!place) throw new Error(`${tap} is not on the screen`);
    await tapCells(page, place.row, place.column, place.column + tap.length - 1);
  } else {
    await tapKeypad(page, tap);
  }
  await settle(page);
}

// The native scripts played by taps alone, a tap for each step.
const kTapScripts = {
  'standard flow rate by taps': ['<3>', '<1>', '<1>', '8', '.', '0', 'Enter', '<2>', 'Any', '<F10>'],
  'a tally patient by taps': [
    '<1>',
    '1', '0', '0', 'Enter', '2', '0', '0', '<Return>',
    '<Return>', '<Return>', '5', '0', 'Enter', '<Return>',
    '<C>', '2', '2', '5', '0', 'Enter',
    'Any',
    '3', '5', 'Esc', '3', '0', '0', '0', 'Backspace', 'Enter',
    '<Return>', '<Return>', '<Return>', '<Return>', '2', '0', 'Enter', '<Return>',
    'Any', '<Q>',
  ],
};

// The keys of the keypad at the main menu, by the names a screen reader
// gives them: the menu's own keys and F10, and no others.
const kMainMenuKeypadNames = kMainMenu.offers.map(offer => offer.key).sort();
// The main menu as a screen reader reads it: its rows, but its choices,
// which stand in two columns, in key order, and the title's mark with it.
const kMainMenuReading = [
  'Vireldon tm', 'Version 2.1E',
  ...kMainMenu.offers.filter(offer => !offer.onBar).map(offer => `<${offer.key}> ${offer.words}`),
  'Utilities for Clinical Nurses', '[ Press Key of Your Choice or <F10> to Exit to DOS ]',
];

// With the keypad showing: the grid and every key wholly in the window, the
// page not scrolled, the console as large as its place allows, beside the
// keypad or above it, and each key a button of its name at least 44x44.
async function checkKeypadLayout(page, at) {
  const layout = await page.evaluate(() => {
    const box = element => {
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    };
    const stage = document.getElementById('stage');
    return {
      window: { width: innerWidth, height: innerHeight },
      page: { width: document.documentElement.scrollWidth,
              height: document.documentElement.scrollHeight },
      stageScrolls: stage.scrollWidth > stage.clientWidth + 1 ||
                    stage.scrollHeight > stage.clientHeight + 1,
      room: box(document.getElementById('room')),
      grid: box(document.getElementById('screen')),
      keypadShown: !document.getElementById('keypad').hidden,
      keypad: box(document.getElementById('keypad')),
      keys: Array.from(document.querySelectorAll('#keypad button'), box),
    };
  });
  if (!layout.keypadShown) {
    fail(at, 'the keypad does not show');
    return;
  }
  const inWindow = b => b.left >= -0.5 && b.top >= -0.5 &&
                        b.right <= layout.window.width + 0.5 && b.bottom <= layout.window.height + 0.5;
  if (!inWindow(layout.grid)) fail(at, `the grid ${JSON.stringify(layout.grid)} leaves the window`);
  layout.keys.forEach((key, i) => {
    if (!inWindow(key)) fail(at, `keypad key ${i + 1} ${JSON.stringify(key)} leaves the window`);
    const width = key.right - key.left;
    const height = key.bottom - key.top;
    if (width < 44 || height < 44) fail(at, `keypad key ${i + 1} is ${width}x${height}`);
  });
  if (layout.page.width > layout.window.width || layout.page.height > layout.window.height) {
    fail(at, `the page scrolls: ${JSON.stringify(layout.page)}`);
  }
  if (layout.stageScrolls) fail(at, 'the grid does not wholly show');
  const beside = layout.keypad.left >= layout.grid.right - 0.5;
  const below = layout.keypad.top >= layout.grid.bottom - 0.5;
  if (!beside && !below) {
    fail(at, `the keypad ${JSON.stringify(layout.keypad)} is neither beside nor below ` +
             `the grid ${JSON.stringify(layout.grid)}`);
  }
  // The console takes what the keypad leaves: the whole of the room one way,
  // or all but the keypad's least (five keys of 48 pixels) the other way, but
  // for the rounding of its cells.
  const room = { width: layout.room.right - layout.room.left,
                 height: layout.room.bottom - layout.room.top };
  const grid = { width: layout.grid.right - layout.grid.left,
                 height: layout.grid.bottom - layout.grid.top };
  const keypadLeast = 5 * 48 + 4 * 6 + 2 * 8;
  const along = beside ? grid.height >= room.height - 1.5 * kRows
                       : grid.width >= room.width - 0.5 * kColumns;
  const across = beside ? grid.width >= room.width - keypadLeast - 0.5 * kColumns
                        : grid.height >= room.height - keypadLeast - 1.5 * kRows;
  if (!along && !across) {
    fail(at, `the grid takes ${grid.width}x${grid.height} of ${room.width}x${room.height}`);
  }
  if (!supports.cdp) return;  // the accessibility tree is read through Chromium's protocol
  const names = [];
  const visit = node => {
    if (node.role === 'button') names.push(node.name);
    (node.children ?? []).forEach(visit);
  };
  visit(await page.accessibility.snapshot({ root: await page.$('#keypad'), interestingOnly: false }));
  if (JSON.stringify([...names].sort()) !== JSON.stringify(kMainMenuKeypadNames)) {
    fail(at, `the keypad's keys are named ${JSON.stringify(names)}`);
  }
}

// A phone and a tablet without a keyboard: a whole standard flow rate and a
// whole tally patient by taps alone, each screen as the program shows it.
async function checkTouch(browser) {
  for (const viewport of kTouchViewports) {
    let laidOut = false;
    for (const [name, taps] of Object.entries(kTapScripts)) {
      const script = scriptNamed(name);
      const at = `${name} at ${sizeOf(viewport)}`;
      if (script.steps.length !== taps.length) {
        fail(at, `${taps.length} taps for ${script.steps.length} steps`);
        continue;
      }
      const page = await openPage(browser, viewport);
      if (!laidOut) {
        await checkKeypadLayout(page, `keypad at ${sizeOf(viewport)}`);
        laidOut = true;
      }
      await compareState(page, script.states[0], `${at}, at the start`);
      for (let k = 0; k < taps.length; k++) {
        const step = `${at}, tap ${k + 1} (${taps[k]})`;
        try {
          await tapStep(page, taps[k], cellsOf(script.states[k].cells).characters);
        } catch (error) {
          fail(step, error.message);
          break;
        }
        await compareState(page, script.states[k + 1], step);
      }
      await page.close();
      console.log(`ok ${at}: ${taps.length} taps`);
    }
  }
}

// A touch screen's own keyboard types as the keys do, once a tap on the
// screen has given the focus to the page's typist. Its text comes whole
// (Input.insertText), an input method's word as it is composed.
async function checkSoftKeyboard(browser) {
  const viewport = kTouchViewports[0];
  const openTyping = async at => {
    const page = await openPage(browser, viewport);
    // The title box, far from any key the main menu shows.
    await tapCells(page, 5, 30, 40);
    const focused = await page.evaluate(() => document.activeElement?.id);
    if (focused !== 'typist') fail(at, `a tap on the screen gave the focus to ${focused}`);
    return page;
  };
  // Between words the typist holds the text of the line being typed (none
  // here but in the composing below); while a word is composed, the input
  // method holds it there too.
  const typed = async (page, at, state, composing = '') => {
    await settle(page);
    await compareState(page, state, at);
    const left = await page.evaluate(() => document.getElementById('typist').value);
    if (left !== composing) fail(at, `the typist holds ${JSON.stringify(left)}`);
  };
  for (const name of ['standard flow rate by volume', 'intake and output to the summary']) {
    const script = scriptNamed(name);
    const page = await openTyping(`typing ${name}`);
    let k = 0;
    // Keys with names are not typed as text.
    for (; k < script.steps.length && !/^<.+>$/.test(script.steps[k]); k++) {
      for (const character of script.steps[k]) await page.keyboard.sendCharacter(character);
      await typed(page, `typing ${name}, step ${k + 1} (${JSON.stringify(script.steps[k])})`,
                  script.states[k + 1]);
    }
    await page.close();
    console.log(`ok typing ${name}: ${k} steps`);
  }
  // The line editing script's first entry: "12" composed, the 2 taken back,
  // the word committed, and then deleting backwards.
  const script = scriptNamed('line editing keys');
  const page = await openTyping('composing');
  const cdp = await page.createCDPSession();
  const compose = text => cdp.send('Input.imeSetComposition',
                                   { text, selectionStart: text.length, selectionEnd: text.length });
  for (const character of '54') await page.keyboard.sendCharacter(character);
  await typed(page, 'composing, before', script.states[2]);
  await compose('1');
  await compose('12');
  await typed(page, 'composing "12"', script.states[3], '12');
  await compose('1');
  await typed(page, 'composing "12" back to "1"', script.states[4], '1');
  await cdp.send('Input.insertText', { text: '1' });
  // Between words the typist holds the entry's text.
  await typed(page, 'the composed "1" committed', script.states[4], '1');
  await page.evaluate(() => document.getElementById('typist').dispatchEvent(
    new InputEvent('beforeinput', { inputType: 'deleteContentBackward', bubbles: true,
                                    cancelable: true })));
  await typed(page, 'deleting backwards', script.states[5]);
  await page.close();
}

// What a screen reader finds: the screen as its rows of words, and nothing
// made of frame glyphs alone; after each key, in a polite live region, what
// changed: the refusal of a refused key (each time), a result's figures.
async function checkReader(browser) {
  const page = await openPage(browser);
  const at = 'screen reader';
  const menu = cellsOf(expected.scripts[0].states[0].cells).characters;
  const rows = [];
  for (let row = 1; row <= kRows; row++) {
    if (rowWords(menu, row) !== '') rows.push(rowWords(menu, row));
  }
  // The rows are a list, in reading order, of their words; a blank row is no
  // item.
  const region = await page.accessibility.snapshot({ root: await page.$('#reader'),
                                                    interestingOnly: false });
  const list = (region?.children ?? []).find(node => node.role === 'list');
  const textOf = node => node.role === 'StaticText' ? node.name
                                                    : (node.children ?? []).map(textOf).join('');
  const read = (list?.children ?? []).map(node => `${node.role}: ${textOf(node)}`);
  if (region?.role !== 'region' ||
      JSON.stringify(read) !== JSON.stringify(kMainMenuReading.map(row => `listitem: ${row}`))) {
    fail(at, `the main menu reads as ${JSON.stringify(read)}`);
  }
  // Each choice read is laid over its own place on the screen.
  const placed = await page.evaluate(() => Array.from(document.querySelectorAll('#reader .placed'),
    item => {
      const r = item.getBoundingClientRect();
      const under = Array.from(document.querySelectorAll('#screen > div'))
        .map(row => Array.from(row.children))
        .flat()
        .filter(cell => {
          const c = cell.getBoundingClientRect();
          return c.left >= r.left - 0.5 && c.right <= r.right + 0.5 && c.top >= r.top - 0.5 &&
                 c.bottom <= r.bottom + 0.5;
        })
        .map(cell => cell.textContent).join('');
      return [item.textContent, under.replace(/\s+/g, ' ').trim()];
    }));
  for (const [text, under] of placed) {
    if (text !== under) fail(at, `the choice read as ${JSON.stringify(text)} lies over ${JSON.stringify(under)}`);
  }
  let nodes = 0;
  const visit = node => {
    nodes++;
    if (node.name && /^[\u2500-\u25ff\s]+$/.test(node.name)) {
      fail(at, `a node reads only ${JSON.stringify(node.name)}`);
    }
    (node.children ?? []).forEach(visit);
  };
  visit(await page.accessibility.snapshot({ interestingOnly: false }));
  if (nodes > 200) fail(at, `the page has ${nodes} nodes for a reader`);
  const live = await page.$eval('#spoken', region => region.getAttribute('aria-live'));
  if (live !== 'polite') fail(at, `the live region is ${live}`);
  const spoken = () => page.evaluate(() => window.vireldon.lastSaid());
  // Each refusal is said anew, even in the same words.
  await page.evaluate(() => {
    window.sayings = 0;
    const region = document.getElementById('spoken');
    new MutationObserver(() => {
      if (region.textContent !== '') window.sayings++;
    }).observe(region, { childList: true, characterData: true, subtree: true });
  });
  const refusals = [];
  for (const _ of [1, 2]) {
    await playStep(page, 'x');
    refusals.push(await spoken());
  }
  const sayings = await page.evaluate(() => window.sayings);
  if (!refusals.every(text => text.startsWith('Not accepted.') && text.includes(rows.at(-1))) ||
      sayings !== 2) {
    fail(at, `after two refused keys the live region said ${JSON.stringify(refusals)}, ` +
             `${sayings} times`);
  }
  const script = scriptNamed('standard flow rate by volume');
  for (const step of script.steps.slice(0, 5)) await playStep(page, step);
  const result = cellsOf(script.states[5].cells).characters;
  const said = words(await spoken());
  for (let row = 1; row <= kRows; row++) {
    if (!said.includes(rowWords(result, row))) {
      fail(at, `after the result the live region lacks ${JSON.stringify(rowWords(result, row))}`);
    }
  }
  // Back at the main menu, a new screen, it is said in reading order.
  await playStep(page, ' ');
  const saidMenu = (await spoken()).split('\n');
  if (JSON.stringify(saidMenu) !== JSON.stringify(kMainMenuReading)) {
    fail(at, `the main menu is said as ${JSON.stringify(saidMenu)}`);
  }
  await page.close();
}

// The live region says the typing: after each character typed or taken back
// the entry's text ("blank" once it is empty), and an accepted entry with its
// label. A refused text is said once, as "Not accepted.".
async function checkTypingSaid(browser) {
  const page = await openPage(browser);
  const at = 'the live region while typing';
  const spoken = () => page.evaluate(() => window.vireldon.lastSaid());
  // The tally's first entry, oral fluids.
  await playStep(page, '1');
  const heard = [];
  for (const step of ['1', '0', '5', '<Backspace>', '<Esc>', '1', '0']) {
    await playStep(page, step);
    heard.push((await spoken()).split('\n').at(-1));
  }
  const want = ['1', '10', '105', '10', 'blank', '1', '10'];
  if (JSON.stringify(heard) !== JSON.stringify(want)) {
    fail(at, `after each key the live region said ${JSON.stringify(heard)}, expected ${JSON.stringify(want)}`);
  }
  await playStep(page, '\r');
  const accepted = (await spoken()).split('\n');
  if (accepted[0] !== 'Oral Fluids : 10') {
    fail(at, `after Enter the live region said ${JSON.stringify(accepted)}`);
  }
  await pasteText(page, '1\u00002');
  const refused = await spoken();
  if (!refused.startsWith('Not accepted.') || refused.split('Not accepted.').length !== 2) {
    fail(at, `after a refused paste the live region said ${JSON.stringify(refused)}`);
  }
  // An entry the program refuses: its note, said first and once.
  await playStep(page, 'q\r');
  for (const step of ['3', '1', '1', '8 hours\r']) await playStep(page, step);
  const note = 'Not accepted: 8 hours. Type a number above 0, then Enter.';
  const noted = (await spoken()).split('\n');
  if (noted[0] !== note || noted.filter(line => line.includes('Not accepted')).length !== 1) {
    fail(at, `after a refused entry the live region said ${JSON.stringify(noted)}`);
  }
  // What was said leaves the live region, so that a reader going over the
  // page does not meet it a second time.
  const emptied = await page.waitForFunction(
    () => document.getElementById('spoken').textContent === '',
    { timeout: kStepTimeoutMs, polling: 50 }).then(() => true, () => false);
  if (!emptied) fail(at, 'what was said stays in the live region');
  await page.close();
}

// Whether a paste event made by the test carries its text in this engine
// (Firefox's does not); where it does not, a text comes in as the typist's
// insertText, which the page types by the same rules.
async function pasteCarriesText(page) {
  return page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', 'x');
    return new ClipboardEvent('paste', { clipboardData: data }).clipboardData?.getData('text/plain') === 'x';
  });
}

// A paste as a browser's menu or Ctrl-V gives it to the page, or else the
// same text typed whole into the typist.
async function pasteText(page, text) {
  if (!await pasteCarriesText(page)) {
    await inputEvent(page, { type: 'insertText', data: text });
    return true;
  }
  const taken = await page.evaluate(text => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    const paste = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
    (document.activeElement ?? document.body).dispatchEvent(paste);
    return paste.defaultPrevented;
  }, text);
  await settle(page);
  return taken;
}

// An input event on the typist, as a touch screen's keyboard sends it: its
// type, its text, and the part of the typist's text it acts on (from, to;
// the caret when they are equal). `cancelable` false is an edit the browser
// makes without asking: the typist's text is changed, then `input` comes.
async function inputEvent(page, { type, data = null, from, to = from, cancelable = true }) {
  await page.evaluate((type, data, from, to, cancelable) => {
    const typist = document.getElementById('typist');
    const length = typist.value.length;
    typist.setSelectionRange(from ?? length, to ?? from ?? length);
    if (cancelable) {
      typist.dispatchEvent(new InputEvent('beforeinput', { inputType: type, data, bubbles: true,
                                                           cancelable: true }));
    } else {
      typist.value = data;
      typist.dispatchEvent(new InputEvent('input', { inputType: type, data, bubbles: true }));
    }
  }, type, data, from ?? null, to ?? null, cancelable);
  await settle(page);
}

// Pasted and input-event texts at an entry (a temperature's, which keeps up
// to 126 characters), each with the entry it must give, or refused whole:
// nothing of it typed, one bell.
const kRefusedWhole = null;
const kTypedTexts = [
  { paste: '\u221240', gives: '-40' },
  { paste: '\u20135', gives: '-5' },
  { paste: '\uff11\uff12\uff0e\uff15', gives: '12.5' },
  { paste: '1\u00a0000', gives: '1 000' },
  { paste: '12\u000034', gives: kRefusedWhole },
  { paste: '1\ud8002', gives: kRefusedWhole },
  { paste: '12\ufffd', gives: kRefusedWhole },
  { paste: '12\u001b[D3', gives: kRefusedWhole },
  { paste: '1\t2', gives: kRefusedWhole },
  { paste: '\u{1f600}', gives: kRefusedWhole },
  { paste: '7'.repeat(127), gives: kRefusedWhole },
  { paste: '7'.repeat(40), gives: '7'.repeat(40) },
  { typed: '12', paste: '5', gives: '125' },
  { typed: '100.5', input: { type: 'insertReplacementText', data: '98.6', from: 0, to: 5 },
    gives: '98.6' },
  { typed: '100.5', input: { type: 'insertText', data: '6', from: 4, to: 5 }, gives: '100.6' },
  { typed: '12 34', input: { type: 'deleteWordBackward' }, gives: '12 ' },
  { typed: '123', input: { type: 'deleteContentForward', from: 1 }, gives: '13' },
  { typed: '123', input: { type: 'deleteContentBackward', from: 1 }, gives: '23' },
  { typed: '12', input: { type: 'insertText', data: '\u2212' }, gives: '12-' },
  { typed: '12', input: { type: 'insertText', data: '\u0000' }, gives: kRefusedWhole },
  { typed: '100.5', input: { type: 'insertReplacementText', data: '9\ufffd', from: 0, to: 5 },
    gives: kRefusedWhole },
  { typed: '100.5', input: { type: 'insertReplacementText', data: '98.6', cancelable: false },
    gives: '98.6' },
  { typed: '100.5', input: { type: 'insertText', data: '100.5\u0001', cancelable: false },
    gives: kRefusedWhole },
];

async function checkTypedText(browser) {
  const script = scriptNamed('conversions');
  // The entry starts where the cursor stands at the prompt.
  const start = script.states[2].cursorColumn;
  const page = await openPage(browser);
  for (const step of script.steps.slice(0, 2)) await playStep(page, step);
  for (const { typed = '', paste, input, gives } of kTypedTexts) {
    const at = `${paste !== undefined ? `a paste of ${JSON.stringify(paste.slice(0, 20))}`
                                      : `${input.type} ${JSON.stringify(input.data ?? '')}`}` +
               ` at an entry of ${JSON.stringify(typed)}`;
    for (const character of typed) await playStep(page, character);
    const before = await page.evaluate(() => ({
      row: window.vireldon.frame().characters.slice(0, 80), bells: window.vireldon.bells(),
    }));
    if (paste !== undefined) {
      if (!await pasteText(page, paste)) fail(at, 'the page let the browser paste');
    } else {
      await inputEvent(page, input);
    }
    const after = await page.evaluate(() => ({
      frame: window.vireldon.frame(), bells: window.vireldon.bells(),
      typist: document.getElementById('typist').value,
    }));
    const row = after.frame.characters.slice(0, 80).map(code => expected.glyphs[code]).join('');
    const bells = after.bells - before.bells;
    if (gives === kRefusedWhole) {
      if (JSON.stringify(after.frame.characters.slice(0, 80)) !== JSON.stringify(before.row) ||
          bells !== 1) {
        fail(at, `not refused whole: the entry reads ${JSON.stringify(row)}, ${bells} bells`);
      }
    } else {
      const entered = row.slice(start - 1, after.frame.cursorColumn - 1);
      if (entered !== gives || row.slice(after.frame.cursorColumn - 1).trim() !== '' || bells !== 0) {
        fail(at, `the entry reads ${JSON.stringify(entered)}, the cursor at column ` +
                 `${after.frame.cursorColumn}, ${bells} bells; expected ${JSON.stringify(gives)}`);
      }
      if (after.typist !== gives) fail(at, `the typist holds ${JSON.stringify(after.typist)}`);
    }
    // Back to an empty entry for the next case.
    await playStep(page, '<Esc>');
  }
  await page.close();
  console.log(`ok typed and pasted texts: ${kTypedTexts.length} cases`);
}

// A paste of a megabyte is refused whole at once: one bell, and the page
// answers the next key as quickly as ever.
async function checkLargePaste(browser) {
  const script = scriptNamed('conversions');
  const page = await openPage(browser);
  const at = 'a paste of 1 MB';
  for (const step of script.steps.slice(0, 2)) await playStep(page, step);
  const asPaste = await pasteCarriesText(page);
  const took = await page.evaluate(asPaste => {
    const text = '1234567890'.repeat(100000);
    const data = new DataTransfer();
    data.setData('text/plain', text);
    const typist = document.getElementById('typist');
    const event = asPaste
      ? new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true })
      : new InputEvent('beforeinput', { inputType: 'insertText', data: text, bubbles: true,
                                        cancelable: true });
    const started = performance.now();
    (asPaste ? document.activeElement ?? document.body : typist).dispatchEvent(event);
    return { ms: performance.now() - started, bells: window.vireldon.bells() };
  }, asPaste);
  await settle(page);
  const started = Date.now();
  await playStep(page, '5');
  const answered = Date.now() - started;
  const shown = await page.evaluate(() => ({ frame: window.vireldon.frame(), bells: window.vireldon.bells() }));
  if (took.bells !== 1 || took.ms > 100) fail(at, `${took.bells} bells, the paste took ${took.ms} ms`);
  if (rowText(shown.frame.characters, 1) !== `${rowText(cellsOf(script.states[2].cells).characters, 1)} 5`) {
    fail(at, `after it a typed 5 shows as ${JSON.stringify(rowText(shown.frame.characters, 1))}`);
  }
  if (answered > 500) fail(at, `the next key took ${answered} ms`);
  console.log(`${at}${asPaste ? '' : ' (typed whole into the typist)'}: refused in ` +
              `${took.ms.toFixed(1)} ms, the next key answered in ${answered} ms`);
  await page.close();
}

// The browser keeps its zoom, print, reload, address bar, paste, full screen
// and developer tools keys: not cancelled, and the program never sees them.
async function checkBrowsersKeys(browser) {
  const page = await openPage(browser);
  const at = 'the browser\'s keys';
  await page.evaluate(() => {
    addEventListener('keydown', event => {
      window.lastKey = { key: event.key, cancelled: event.defaultPrevented };
    });
    addEventListener('wheel', event => { window.wheelCancelled = event.defaultPrevented; });
  });
  const press = async name => {
    await pressNamed(page, name);
    await settle(page);
    return page.evaluate(() => ({ ...window.lastKey, bells: window.vireldon.bells() }));
  };
  for (const name of ['Ctrl+=', 'Ctrl+Shift+=', 'Ctrl+-', 'Ctrl+0', 'Ctrl+P', 'Ctrl+R', 'Ctrl+L',
                      'F11', 'F12']) {
    const pressed = await press(name);
    if (pressed.cancelled || pressed.bells !== 0) {
      fail(at, `${name} (${pressed.key}) was ${pressed.cancelled ? 'cancelled' : 'taken'}`);
    }
  }
  // ... where the program's own keys are still its own.
  const taken = await press('Ctrl+A');
  if (!taken.cancelled || taken.bells !== 1) fail(at, 'Ctrl-A did not go to the program');
  // The paste keys paste what the clipboard holds, as checkPaste shows.
  for (const name of ['Ctrl+V', 'Shift+Insert']) {
    if ((await press(name)).cancelled) fail(at, `${name} was cancelled`);
  }
  const grid = await page.$eval('#screen', screen => {
    const r = screen.getBoundingClientRect();
    return { x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2 };
  });
  await page.mouse.move(grid.x, grid.y);
  await page.keyboard.down('Control');
  await page.mouse.wheel({ deltaY: -100 });
  await page.keyboard.up('Control');
  if (await page.evaluate(() => window.wheelCancelled) !== false) fail(at, 'Ctrl+wheel was cancelled');
  await page.close();
}

// Zoomed in, the text grows and the console scrolls; zoomed back, it fits
// again. The browser's zoom is played here as it comes to the page: the
// device pixel ratio and the window's size in CSS pixels change together.
async function checkZoom(browser) {
  const page = await openPage(browser);
  const at = 'zoom';
  const look = () => page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => {
    const stage = document.getElementById('stage');
    resolve({
      cell: document.querySelector('#screen span').getBoundingClientRect().width,
      ratio: devicePixelRatio,
      scrolls: stage.scrollWidth > stage.clientWidth + 1 || stage.scrollHeight > stage.clientHeight + 1,
    });
  })));
  const fitted = await look();
  await page.setViewport({ width: 500, height: 280, deviceScaleFactor: 2 });
  const zoomed = await look();
  // (The title bar grows as well, so the text a little less than twice.)
  if (zoomed.cell * zoomed.ratio < 1.75 * fitted.cell * fitted.ratio || !zoomed.scrolls) {
    fail(at, `at 200% a cell is ${zoomed.cell * zoomed.ratio} device pixels wide ` +
             `(${fitted.cell * fitted.ratio} at 100%), ${zoomed.scrolls ? '' : 'not '}scrolling`);
  }
  await page.setViewport({ width: 1000, height: 560, deviceScaleFactor: 1 });
  const back = await look();
  if (back.cell !== fitted.cell || back.scrolls) {
    fail(at, `back at 100% a cell is ${back.cell} wide (${fitted.cell} before), ` +
             `${back.scrolls ? '' : 'not '}scrolling`);
  }
  // A window of another size at another ratio (another screen) fits anew.
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1.5 });
  if ((await look()).scrolls) fail(at, 'on another screen the console scrolls');
  await page.close();
}

// Pictures are read in a page of their own.
async function openAnalyser(browser) {
  const analyser = await browser.newPage();
  await analyser.goto('about:blank');
  await analyser.evaluate(() => {
    window.pixelsOf = async png => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + png;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, canvas.width, canvas.height);
    };
    // A strip along a double line: the lines are the bands of pixels lit
    // along most of it, and a seam is a place where a band is dimmed across,
    // as where the cells meet a fraction off the device's pixels.
    window.seamsIn = async (png, across) => {
      const image = await window.pixelsOf(png);
      const along = across ? image.height : image.width;
      const span = across ? image.width : image.height;
      const light = (a, s) => {
        const i = across ? (a * image.width + s) * 4 : (s * image.width + a) * 4;
        return Math.max(image.data[i], image.data[i + 1], image.data[i + 2]);
      };
      const bands = [];
      for (let s = 0; s < span; s++) {
        let lit = 0;
        for (let a = 0; a < along; a++) lit += light(a, s) > 128;
        if (lit < along / 2) continue;
        if (bands.length > 0 && bands.at(-1).at(-1) === s - 1) bands.at(-1).push(s);
        else bands.push([s]);
      }
      const seams = [];
      for (const band of bands) {
        for (let a = 0; a < along; a++) {
          if (Math.max(...band.map(s => light(a, s))) < 230) seams.push(a);
        }
      }
      return { bands: bands.length, seams: seams.slice(0, 5) };
    };
    // The pixels of the rectangles given, as lists of grey levels, with the
    // mean colour of each.
    window.areasOf = async (png, areas) => {
      const image = await window.pixelsOf(png);
      return areas.map(({ x, y, width, height }) => {
        const grey = [];
        const mean = [0, 0, 0];
        for (let row = y; row < y + height; row++) {
          for (let column = x; column < x + width; column++) {
            const i = (row * image.width + column) * 4;
            for (let c = 0; c < 3; c++) mean[c] += image.data[i + c];
            grey.push(image.data[i] + image.data[i + 1] + image.data[i + 2]);
          }
        }
        return { mean: mean.map(sum => sum / grey.length), grey };
      });
    };
  });
  return analyser;
}

// The double lines of the main menu's frame are joined, along and down, at
// the device pixel ratios screens come with.
// Where the engine can set the device pixel ratio, at ratios from 1 to 3.5;
// elsewhere at the screen's own ratio, 1.
async function checkSeams(browser, analyser) {
  const ratios = supports.cdp ? [1, 1.25, 1.5, 2, 2.5, 2.75, 2.8125, 3, 3.5] : [1];
  for (const ratio of ratios) {
    for (const size of [{ width: 1000, height: 560 }, { width: 1280, height: 720 },
                        kTouchViewports[1]]) {
      const viewport = supports.touch ? size : { width: size.width, height: size.height };
      const at = `double lines at ${sizeOf(viewport)}, device pixel ratio ${ratio}`;
      const page = await openPage(browser, { ...viewport, deviceScaleFactor: ratio });
      const strips = await page.evaluate(() => {
        const rows = document.querySelectorAll('#screen > div');
        const cell = (column, row) => rows[row - 1].children[column - 1].getBoundingClientRect();
        const top = cell(2, 1);
        const end = cell(79, 1);
        const side = cell(1, 2);
        const foot = cell(1, 23);
        // A pixel in from each end, clear of the corners.
        return [
          { across: false, x: top.left + 1, y: top.top, width: end.right - top.left - 2,
            height: top.height },
          { across: true, x: side.left, y: side.top + 1, width: side.width,
            height: foot.bottom - side.top - 2 },
        ];
      });
      for (const { across, ...clip } of strips) {
        const png = await page.screenshot({ clip, encoding: 'base64', captureBeyondViewport: false });
        const found = await analyser.evaluate((png, across) => window.seamsIn(png, across), png, across);
        if (found.bands === 0 || found.seams.length > 0) {
          fail(at, `the ${across ? 'side' : 'top'}: ${found.bands} lines, seams at ` +
                   `${JSON.stringify(found.seams)}`);
        }
      }
      await page.close();
    }
  }
}

// Forced colours (Windows' high contrast): the highlighted cells keep a
// highlight, their text shows on it, and the cursor stays drawn.
async function checkForcedColours(browser, analyser) {
  const page = await openPage(browser);
  const at = 'forced colours';
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setEmulatedMedia', { features: [
    { name: 'forced-colors', value: 'active' }, { name: 'prefers-reduced-motion', value: 'reduce' }] });
  if (!await page.evaluate(() => matchMedia('(forced-colors: active)').matches)) {
    fail(at, 'the browser does not force colours');
  }
  const cells = { plain: [30, 12], highlight: [30, 15], banner: [12, 22], title: [30, 6],
                  choice: [9, 14], cursor: [67, 24], beside: [69, 24] };
  const areas = await page.evaluate(cells => {
    const rows = document.querySelectorAll('#screen > div');
    const out = {};
    for (const [name, [column, row]] of Object.entries(cells)) {
      const r = rows[row - 1].children[column - 1].getBoundingClientRect();
      out[name] = { x: Math.ceil(r.left), y: Math.ceil(r.top),
                    width: Math.floor(r.width) - 1, height: Math.floor(r.height) - 1 };
    }
    return out;
  }, cells);
  const png = await page.screenshot({ encoding: 'base64', captureBeyondViewport: false });
  const names = Object.keys(cells);
  const seen = Object.fromEntries((await analyser.evaluate(
    (png, areas) => window.areasOf(png, areas), png, names.map(name => areas[name])))
    .map((area, i) => [names[i], area]));
  const apart = (a, b) => a.mean.reduce((sum, value, c) => sum + Math.abs(value - b.mean[c]), 0);
  for (const name of ['highlight', 'banner', 'title']) {
    if (apart(seen[name], seen.plain) < 120) {
      fail(at, `the ${name} cell ${JSON.stringify(seen[name].mean)} looks like a plain one ` +
               `${JSON.stringify(seen.plain.mean)}`);
    }
  }
  const background = seen.highlight.grey[0];
  if (!seen.choice.grey.some(grey => Math.abs(grey - background) > 200)) {
    fail(at, 'the highlighted choice "<" does not show');
  }
  const differ = seen.cursor.grey.filter((grey, i) => Math.abs(grey - seen.beside.grey[i]) > 200);
  if (differ.length < seen.cursor.grey.length / 20) fail(at, 'the cursor does not show');
  await page.close();
}

// Pasted text is typed in: at an entry, a value and its line break, from
// the clipboard with Ctrl-V or Shift-Insert, or as a paste event comes from
// a browser's menu.
async function checkPaste(browser, analyser) {
  const script = scriptNamed('conversions');
  // CR LF is one Enter: the result shows and waits for a key.
  const text = '100\r\n';
  // The clipboard gets the text as the browser copies a selection.
  await analyser.evaluate(text => {
    const field = document.body.appendChild(document.createElement('textarea'));
    field.value = text;
    field.select();
  }, text);
  await pressNamed(analyser, 'Ctrl+C');
  for (const how of ['Ctrl+V', 'Shift+Insert', 'a paste event']) {
    const at = `paste of ${JSON.stringify(text)} at an entry with ${how}`;
    const page = await openPage(browser);
    // Firefox's paste events made by a script carry no text.
    if (how === 'a paste event' && !await pasteCarriesText(page)) {
      await page.close();
      continue;
    }
    for (const step of script.steps.slice(0, 2)) await playStep(page, step);
    if (how === 'a paste event') {
      const taken = await page.evaluate(text => {
        const data = new DataTransfer();
        data.setData('text/plain', text);
        const paste = new ClipboardEvent('paste', { clipboardData: data, bubbles: true,
                                                    cancelable: true });
        (document.activeElement ?? document.body).dispatchEvent(paste);
        return paste.defaultPrevented;
      }, text);
      if (!taken) fail(at, 'the page let the browser paste');
    } else {
      await pressNamed(page, how);
    }
    await settle(page);
    await compareState(page, script.states[3], at);
    await page.close();
  }
}

// The local date and time to the minute, as ISO 8601 writes them.
function localMinute(date) {
  const two = n => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}T` +
         `${two(date.getHours())}:${two(date.getMinutes())}`;
}

// A result printed (on A4 and on Letter) is one page, dark on light: a line
// naming the program, the module and the local date and time, then the
// screen without its prompt bar, every row's text whole.
async function checkPrint(browser, analyser) {
  const script = scriptNamed('standard flow rate by volume');
  // Printed from a phone, keypad and all.
  const page = await openPage(browser, kPhone);
  for (const step of script.steps.slice(0, 5)) await playStep(page, step);
  const result = cellsOf(script.states[5].cells).characters;
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vireldon-print-'));
  try {
    for (const format of ['A4', 'Letter']) {
      const at = `printed on ${format}`;
      const pdf = path.join(folder, `${format}.pdf`);
      const before = localMinute(new Date());
      await page.pdf({ path: pdf, format });
      const after = localMinute(new Date());
      const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
      const pages = text.split('\f').filter(sheet => sheet.trim() !== '').length;
      if (pages !== 1) fail(at, `${pages} pages`);
      const [title, ...printed] = text.split('\n').map(words).filter(line => line !== '');
      const dated = /^Vireldon - I\.V\. Flow Rates \(Standard\) - (\d{4}-\d\d-\d\dT\d\d:\d\d)$/
        .exec(title ?? '');
      if (!dated || dated[1] < before || dated[1] > after) {
        fail(at, `the first line reads ${JSON.stringify(title)}, printed between ${before} and ${after}`);
      }
      const rows = [];
      for (let row = 1; row <= kRows; row++) {
        if (row !== kPromptRow && rowWords(result, row) !== '') rows.push(rowWords(result, row));
      }
      if (JSON.stringify(printed) !== JSON.stringify(rows)) {
        fail(at, `the page reads ${JSON.stringify(printed)}, the screen ${JSON.stringify(rows)}`);
      }
      if (format !== 'A4') continue;
      const picture = path.join(folder, 'A4');
      execFileSync('pdftoppm', ['-png', '-r', '60', '-singlefile', pdf, picture]);
      const png = fs.readFileSync(`${picture}.png`);
      const [sheet] = await analyser.evaluate(async png => {
        const image = await window.pixelsOf(png);
        return window.areasOf(png, [{ x: 0, y: 0, width: image.width, height: image.height }]);
      }, png.toString('base64'));
      const darkest = sheet.grey.reduce((least, grey) => Math.min(least, grey), 765);
      if (sheet.mean.some(value => value < 230) || darkest > 3 * 60) {
        fail(at, `not dark on light: mean ${JSON.stringify(sheet.mean)}, darkest ${darkest}`);
      }
    }
    // The picture for the README, printed at a fixed moment so that it is the
    // same at every run.
    if (options['print-screenshot']) {
      await page.evaluate(() => {
        const moment = new Date(2027, 0, 4, 9, 30).getTime();
        const RealDate = Date;
        window.Date = class extends RealDate {
          constructor(...given) { super(...(given.length > 0 ? given : [moment])); }
        };
      });
      const pdf = path.join(folder, 'picture.pdf');
      await page.pdf({ path: pdf, format: 'A4' });
      const picture = path.join(folder, 'picture');
      execFileSync('pdftoppm', ['-png', '-r', '60', '-singlefile', pdf, picture]);
      fs.mkdirSync(path.dirname(path.resolve(options['print-screenshot'])), { recursive: true });
      fs.copyFileSync(`${picture}.png`, options['print-screenshot']);
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
  await page.close();
}

// Reloading or closing the page asks first while a module is open, and not
// at the main menu.
async function checkLeaving(browser) {
  const cases = [
    { at: 'leaving in the middle of a tally', steps: ['1', '100\r'], asks: true },
    { at: 'leaving at the main menu', steps: ['x'], asks: false },
    { at: 'leaving at the main menu after a module',
      steps: scriptNamed('standard flow rate by volume').steps, asks: false },
  ];
  for (const { at, steps, asks } of cases) {
    const page = await openPage(browser);
    for (const step of steps) await playStep(page, step);
    const before = await page.evaluate(() => window.vireldon.frame());
    const answer = new Promise(resolve => {
      page.once('dialog', async dialog => {
        await dialog.dismiss();
        resolve(dialog.type());
      });
      page.once('close', () => resolve('closed'));
    });
    await page.close({ runBeforeUnload: true });
    let what;
    try {
      what = await Promise.race([answer, deadline(kStepTimeoutMs, at)]);
    } catch (error) {
      fail(at, error.message);
      continue;
    }
    if (what !== (asks ? 'beforeunload' : 'closed')) fail(at, `the page ${what === 'closed' ? 'closed' : `asked (${what})`}`);
    if (!page.isClosed()) {
      // Staying, the module goes on where it was.
      const after = await page.evaluate(() => window.vireldon.frame());
      if (JSON.stringify(after) !== JSON.stringify(before)) fail(at, 'the screen changed on staying');
      await page.close();
    }
  }
}

// The phone's view, for the README: a result, with the button that goes on.
async function phoneScreenshot(browser, file) {
  const page = await openPage(browser, { ...kPhone, deviceScaleFactor: 2 });
  for (const step of scriptNamed('standard flow rate by volume').steps.slice(0, 5)) {
    await playStep(page, step);
  }
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  fs.mkdirSync(path.dirname(path.resolve(file)), { recursive: true });
  await page.screenshot({ path: file, captureBeyondViewport: false });
  await page.close();
}

// Tap to updated grid: tapping the keypad's 1 and its Backspace at a prompt,
// from the end of the touch (the time the click is stamped with) and from
// the click's reaching the page.
async function measureTaps(browser, count) {
  const page = await openPage(browser, kPhone);
  for (const step of ['5', '4']) await playStep(page, step);
  const centre = async name => {
    const box = await (await keypadKey(page, name)).boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  const keys = [await centre('1'), await centre('Backspace')];
  const toGrid = [];
  const inPage = [];
  for (let i = 0; i < count; i++) {
    const before = await page.evaluate(() => window.vireldon.timing().heardAt);
    await page.touchscreen.tap(keys[i % 2].x, keys[i % 2].y);
    await settle(page);
    await page.waitForFunction(before => {
      const t = window.vireldon.timing();
      return t.heardAt !== before && t.paintedAt >= t.heardAt;
    }, { timeout: kStepTimeoutMs, polling: 'raf' }, before);
    const t = await page.evaluate(() => window.vireldon.timing());
    toGrid.push(t.paintedAt - t.keyAt);
    inPage.push(t.paintedAt - t.heardAt);
  }
  await page.close();
  return { toGrid, inPage };
}

async function playScripts(browser) {
  const firstPaints = [];
  for (const script of expected.scripts) {
    const page = await openPage(browser);
    firstPaints.push(await page.evaluate(() => window.vireldon.timing().firstPaintAt));
    await compareState(page, script.states[0], `${script.name}, at the start`);
    for (let k = 0; k < script.steps.length; k++) {
      const at = `${script.name}, step ${k + 1} (${JSON.stringify(script.steps[k])})`;
      try {
        await playStep(page, script.steps[k]);
      } catch (error) {
        fail(at, `the page did not settle: ${error.message}`);
        break;
      }
      await compareState(page, script.states[k + 1], at);
    }
    if (script.states.at(-1).ended) {
      const ended = await page.evaluate(() => ({
        message: document.getElementById('message').textContent,
        shown: !document.getElementById('message').hidden,
        gridHidden: document.getElementById('screen').hidden,
      }));
      ended.again = await page.evaluate(() => !document.getElementById('again').hidden);
      if (!ended.shown || !ended.gridHidden || !/ended/.test(ended.message) || !ended.again) {
        fail(`${script.name}, after F10`, `the page shows ${JSON.stringify(ended)}`);
      }
      // The browser has its keys back: the program takes none.
      const taken = await page.evaluate(() => {
        const event = new KeyboardEvent('keydown', { key: 'F5', cancelable: true });
        dispatchEvent(event);
        return event.defaultPrevented;
      });
      if (taken) fail(`${script.name}, after F10`, 'the ended program still takes keys');
    }
    await checkNothingKept(page, script.name);
    const violations = await page.evaluate(() => window.policyViolations ?? []);
    if (violations.length > 0) fail(script.name, `the policy refused ${violations.join(', ')}`);
    await page.close();
    console.log(`ok ${script.name}: ${script.steps.length} steps`);
  }
  return firstPaints;
}

// The time to the main menu on screen, over cold loads: from the start of
// the page's loading to the first frame drawn after the program's first
// paint (its animation frame, then the first task after it, which runs once
// the frame is laid out and painted). Each load is in a browser context of
// its own where the engine has them (Chromium, Firefox), and in WebKit in a
// fresh page of its one session.
async function measureMenuTimes(browser, count) {
  const times = [];
  for (let i = 0; i < count; i++) {
    let context = null;
    try {
      context = await browser.browser?.createBrowserContext();
    } catch {
      context = null;
    }
    const page = await openPage(context ?? browser);
    await page.waitForFunction(() => window.vireldon.timing().menuShownAt !== null,
                               { timeout: kStepTimeoutMs, polling: 10 });
    times.push(await page.evaluate(() => window.vireldon.timing().menuShownAt));
    await page.close();
    if (context) await context.close();
  }
  return times;
}

// Key to updated grid: typing a digit and taking it back at a prompt, each key
// a cell changed.
async function measureKeys(browser, count) {
  const page = await openPage(browser);
  for (const step of ['5', '4']) await playStep(page, step);
  const toGrid = [];
  const toFrame = [];
  for (let i = 0; i < count; i++) {
    await page.keyboard.press(i % 2 === 0 ? '1' : 'Backspace');
    await settle(page);
    await page.waitForFunction(() => {
      const t = window.vireldon.timing();
      return t.paintedAt >= t.keyAt && t.shownAt >= t.paintedAt;
    }, { timeout: kStepTimeoutMs, polling: 'raf' });
    const t = await page.evaluate(() => window.vireldon.timing());
    toGrid.push(t.paintedAt - t.keyAt);
    toFrame.push(t.shownAt - t.keyAt);
  }
  await page.close();
  return { toGrid, toFrame };
}

const browser = engine;
const pageBytes = fs.statSync(options.page).size;
// What the served folder's checks use, and the origin they serve it from.
const servedCheck = { openPage, playStep, compareState, fail, scriptNamed, supports,
                      engineName, version: options.version, servedOrigin: null };
try {
  console.log(`browser: ${await browser.version()}`);
  console.log(`page: ${options.page}, ${pageBytes} bytes`);
  await checkMainMenu(browser);
  await checkLayout(browser);
  // Where touch cannot be emulated, the tablets with the keypad shown by its
  // switch (before any check that zooms, which an engine may remember).
  if (!supports.touch) await checkTablets({ openPage, fail, sizeOf }, browser, false);
  await checkBell(browser);
  await checkBellBurst(browser);
  await checkIdleWait(browser);
  await checkTypedText(browser);
  await checkLargePaste(browser);
  await checkTypingSaid(browser);
  await checkPhoneScreens({ openPage, playStep, fail, sizeOf, expected, cellsOf, rowText, supports },
                          browser);
  if (options.served) await checkServedFolder(servedCheck, browser, options.served);
  // What the puppeteer engines drive: the browser's own keys, the clipboard,
  // printing, the question on leaving; and what needs Chromium's own
  // protocol: touch, input methods, the accessibility tree, media emulation,
  // device pixel ratios.
  if (supports.browserKeys) {
    const analyser = await openAnalyser(browser);
    if (supports.cdp) await checkReader(browser);
    await checkBrowsersKeys(browser);
    await checkSeams(browser, analyser);
    if (supports.cdp) {
      await checkZoom(browser);
      await checkForcedColours(browser, analyser);
      await checkTouch(browser);
      await checkSoftKeyboard(browser);
    }
    await checkPaste(browser, analyser);
    await checkPrint(browser, analyser);
    await checkLeaving(browser);
    if (supports.cdp) {
      await checkLayouts({ openPage, settle, playStep, fail, scriptNamed, compareState, tapKeypad,
                           kTapScripts, sizeOf, analyser }, browser);
      if (options['phone-screenshot']) await phoneScreenshot(browser, options['phone-screenshot']);
    }
    await analyser.close();
  }
  const firstPaints = await playScripts(browser);
  const keys = Number(options['latency-keys']);
  const format = ms => `${ms.toFixed(2)} ms`;
  const goal = (value, most) => `goal ${most} ms or less: ${value <= most ? 'met' : 'NOT met'}`;
  console.log(`load to first paint: median ${format(percentile(firstPaints, 50))}, ` +
              `slowest ${format(Math.max(...firstPaints))} over ${firstPaints.length} loads`);
  const coldLoads = Number(options['cold-loads']);
  if (coldLoads > 0) {
    const menuTimes = await measureMenuTimes(browser, coldLoads);
    const median = percentile(menuTimes, 50);
    console.log(`time to the main menu on screen over ${coldLoads} cold loads: median ` +
                `${format(median)} (${goal(median, 100)}), fastest ${format(Math.min(...menuTimes))}, ` +
                `slowest ${format(Math.max(...menuTimes))}`);
  }
  if (keys > 0) {
    const { toGrid, toFrame } = await measureKeys(browser, keys);
    console.log(`key to updated grid over ${keys} keys: median ${format(percentile(toGrid, 50))}, ` +
                `99th percentile ${format(percentile(toGrid, 99))}`);
    console.log(`key to the next frame drawn: median ${format(percentile(toFrame, 50))}, ` +
                `99th percentile ${format(percentile(toFrame, 99))}`);
  }
  const taps = Number(options['latency-taps']);
  if (taps > 0 && supports.touch) {
    const { toGrid, inPage } = await measureTaps(browser, taps);
    console.log(`tap to updated grid over ${taps} taps: median ${format(percentile(toGrid, 50))}, ` +
                `99th percentile ${format(percentile(toGrid, 99))}; the page's share, from the ` +
                `click's reaching the page: median ${format(percentile(inPage, 50))}, ` +
                `99th percentile ${format(percentile(inPage, 99))} (${goal(percentile(inPage, 99), 2)})`);
  }
} finally {
  await browser.close();
}

const foreign = requests.filter(url => url !== pageUrl &&
                                       !(servedCheck.servedOrigin && url.startsWith(servedCheck.servedOrigin)));
if (foreign.length > 0) fail('requests', `the page asked for ${[...new Set(foreign)].join(', ')}`);
// Only Chromium's driver reports the page's own request.
if (supports.requests && !requests.includes(pageUrl)) {
  fail('requests', 'the page itself was never requested, so requests were not seen');
}

if (failures.length > 0) {
  console.error(`${failures.length} failures`);
  process.exit(1);
}
console.log('all screens as the program shows them natively');
