// The browser page in headless Chromium, driven through the DevTools protocol.
//
// Each key script is played to a freshly opened page, one step at a time, and
// after each step the page's screen must be the one the program shows for the
// same step natively (vireldon_expected_frames): every cell's character and
// attribute, the cursor, the bells rung and the tones started. The grid's text
// and colours in the page are checked against the same cells. The page must
// ask for nothing beyond itself and keep nothing; a refused key rings (or,
// without Web Audio, flashes the screen); the grid fits any window; waiting
// for a key costs no time.
//
//   node browser_test.mjs --page vireldon.html --expected frames.json
//        [--chromium PATH | --firefox PATH] [--screenshot main-menu.png]
//        [--latency-keys 500]
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

import puppeteer from 'puppeteer-core';

const { values: options } = parseArgs({
  options: {
    page: { type: 'string' },
    expected: { type: 'string' },
    chromium: { type: 'string', default: 'chromium' },
    // Also runs in Firefox, given its path here.
    firefox: { type: 'string' },
    screenshot: { type: 'string' },
    'latency-keys': { type: 'string', default: '500' },
  },
});
if (!options.page || !options.expected) {
  console.error('usage: browser_test.mjs --page PAGE.html --expected FRAMES.json ' +
                '[--chromium PATH | --firefox PATH] [--screenshot PNG] [--latency-keys N]');
  process.exit(2);
}

const kColumns = 80;
const kRows = 25;
const kStepTimeoutMs = 10000;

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

async function launch() {
  if (options.firefox) {
    return puppeteer.launch({ browser: 'firefox', executablePath: options.firefox, headless: true });
  }
  const args = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--no-default-browser-check',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
  ];
  // Chromium will not start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: options.chromium, headless: true, args });
}

// Every request the page makes is kept: only the page's own file and the
// data: URLs inside it may be asked for.
const requests = [];

async function openPage(browser, viewport = { width: 1000, height: 560 }, beforeLoad = null) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  page.on('request', request => requests.push(request.url()));
  page.on('pageerror', error => fail('page', `script error: ${error.message}`));
  await page.goto(pageUrl);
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
}

async function checkLayoutOf(page, at) {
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
  if (layout.titleHeight > 2 * layout.titleLineHeight) fail(at, 'the title takes more than a line');
}

// The main menu as the page shows it: a look at the cells' text and colours
// as a reader finds them, the screenshot, and copying a selection.
async function checkMainMenu(browser) {
  const page = await openPage(browser);
  const menu = await page.evaluate(() => {
    const rows = Array.from(document.querySelectorAll('#screen > div'), row => row.textContent);
    const cell = (column, row) => {
      const span = document.querySelectorAll('#screen > div')[row - 1].children[column - 1];
      const style = getComputedStyle(span);
      return [span.textContent, style.color, style.backgroundColor];
    };
    return { rows, title: cell(35, 5), choice: cell(9, 14), banner: cell(11, 22), frame: cell(1, 1) };
  });
  const at = 'main menu';
  if (!menu.rows[4].includes('Vireldon')) fail(at, `row 5 reads ${JSON.stringify(menu.rows[4])}`);
  if (!menu.rows[13].includes('<1>  Tally Intake & Output')) fail(at, `row 14 reads ${menu.rows[13]}`);
  const expectCell = (name, got, text, colour, background) => {
    const want = [text, kPalette[colour], kPalette[background]];
    if (JSON.stringify(got) !== JSON.stringify(want)) {
      fail(at, `${name} cell ${JSON.stringify(got)}, expected ${JSON.stringify(want)}`);
    }
  };
  expectCell('title', menu.title, 'V', 15, 5);
  expectCell('choice', menu.choice, '<', 14, 1);
  expectCell('banner', menu.banner, ' ', 15, 4);
  expectCell('frame corner', menu.frame, '\u2554', 15, 0);
  if (options.screenshot) {
    // With the cursor steady, the picture is the same at every run (where the
    // browser lets the test ask for that).
    if (!options.firefox) {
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
  for (const sound of [true, false]) {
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

// Waiting for a key costs the page next to nothing: no loop polls for keys.
async function checkIdleWait(browser) {
  if (options.firefox) return;  // the page's CPU time is read through Chromium's protocol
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
      if (!ended.shown || !ended.gridHidden || !/ended/.test(ended.message) ||
          !/[Rr]eload/.test(ended.message)) {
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
    await page.close();
    console.log(`ok ${script.name}: ${script.steps.length} steps`);
  }
  return firstPaints;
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

const browser = await launch();
try {
  console.log(`browser: ${await browser.version()}`);
  console.log(`page: ${options.page}, ${fs.statSync(options.page).size} bytes`);
  await checkMainMenu(browser);
  await checkLayout(browser);
  await checkBell(browser);
  await checkIdleWait(browser);
  const firstPaints = await playScripts(browser);
  const keys = Number(options['latency-keys']);
  const format = ms => `${ms.toFixed(2)} ms`;
  console.log(`load to first paint: median ${format(percentile(firstPaints, 50))}, ` +
              `slowest ${format(Math.max(...firstPaints))} over ${firstPaints.length} loads`);
  if (keys > 0) {
    const { toGrid, toFrame } = await measureKeys(browser, keys);
    console.log(`key to updated grid over ${keys} keys: median ${format(percentile(toGrid, 50))}, ` +
                `99th percentile ${format(percentile(toGrid, 99))}`);
    console.log(`key to the next frame drawn: median ${format(percentile(toFrame, 50))}, ` +
                `99th percentile ${format(percentile(toFrame, 99))}`);
  }
} finally {
  await browser.close();
}

const foreign = requests.filter(url => url !== pageUrl && !url.startsWith('data:'));
if (foreign.length > 0) fail('requests', `the page asked for ${[...new Set(foreign)].join(', ')}`);
// Firefox's driver does not report the page's own request.
if (!options.firefox && !requests.includes(pageUrl)) {
  fail('requests', 'the page itself was never requested, so requests were not seen');
}

if (failures.length > 0) {
  console.error(`${failures.length} failures`);
  process.exit(1);
}
console.log('all screens as the program shows them natively');
