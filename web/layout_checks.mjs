// The page's layouts in Chromium: the phone view (the screen as lines of
// words, its choices as buttons), the whole screen on tablets held either
// way, the text's growth with the browser's zoom, and Start again.
//
// browser_test.mjs calls checkLayouts with its own helpers: openPage,
// settle, playStep, fail, scriptNamed, compareState, tapKeypad, kTapScripts,
// sizeOf, and the page it reads pictures in (analyser).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { mainMenu } from '../tests/expected_screen.mjs';

const kColumns = 80;
const kRows = 25;

// Phones held upright, as they come.
export const kPhones = [
  { width: 360, height: 780, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { width: 430, height: 932, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
];

// Tablets, held sideways and upright.
const kTablets = [[1024, 768], [1112, 834], [1366, 1024]].flatMap(([width, height]) => [
  { width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  { width: height, height: width, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
]);

// The main menu's choices, as a screen reader names the phone view's
// buttons: the keys tests/screens/main_menu.txt says it offers, in key order.
const kMainMenuChoices = mainMenu().offers.map(offer => `${offer.key} ${offer.words}`);

// The view kept from before: the exact grid, chosen at the switch.
export const gridChosen = () => localStorage.setItem('vireldon.view', 'grid');

// What the phone view shows: its buttons and their names, the least size of
// its text, and the places of the lines, the keypad and the window.
async function phoneView(page) {
  return page.evaluate(() => {
    const box = element => {
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom,
               width: r.width, height: r.height };
    };
    const lines = document.getElementById('lines');
    const texts = Array.from(lines.querySelectorAll('span, button'))
      .filter(element => element.textContent.trim() !== '');
    return {
      shown: document.getElementById('room').classList.contains('lines'),
      buttons: Array.from(lines.querySelectorAll('button'), button => ({
        key: button.dataset.key, text: button.textContent, ...box(button),
      })),
      leastText: Math.min(...texts.map(element => parseFloat(getComputedStyle(element).fontSize))),
      stage: box(document.getElementById('stage')),
      keypad: box(document.getElementById('keypad')),
      keypadShown: !document.getElementById('keypad').hidden,
      window: { width: innerWidth, height: innerHeight },
      page: { width: document.documentElement.scrollWidth,
              height: document.documentElement.scrollHeight },
    };
  });
}

async function buttonNames(page) {
  const names = [];
  const visit = node => {
    if (node.role === 'button') names.push(node.name);
    (node.children ?? []).forEach(visit);
  };
  visit(await page.accessibility.snapshot({ root: await page.$('#lines'), interestingOnly: false }));
  return names;
}

// On each phone: the lines with text of at least 16 CSS pixels, every
// choice a named button of at least 44x44, the page not scrolling; at the
// main menu its buttons alone, and at an entry the keypad below the lines
// with nothing under it.
async function checkPhoneSizes(ctx, browser) {
  for (const viewport of kPhones) {
    const at = `phone view at ${ctx.sizeOf(viewport)}`;
    const page = await ctx.openPage(browser, viewport);
    const view = await phoneView(page);
    if (!view.shown) {
      ctx.fail(at, 'the page shows the grid');
      await page.close();
      continue;
    }
    if (view.leastText < 16) ctx.fail(at, `text of ${view.leastText} CSS pixels`);
    for (const button of view.buttons) {
      if (button.width < 44 || button.height < 44) {
        ctx.fail(at, `the button "${button.text}" is ${button.width}x${button.height}`);
      }
    }
    const names = await buttonNames(page);
    if (JSON.stringify(names) !== JSON.stringify(kMainMenuChoices)) {
      ctx.fail(at, `the choices are named ${JSON.stringify(names)}`);
    }
    if (view.keypadShown) ctx.fail(at, 'the keypad shows at the main menu');
    // The tally's first entry.
    for (const step of ['1']) await ctx.playStep(page, step);
    const entry = await phoneView(page);
    if (!entry.keypadShown || entry.keypad.top < entry.stage.bottom - 0.5 ||
        Math.abs(entry.keypad.bottom - entry.window.height) > 1) {
      ctx.fail(at, `at an entry the keypad ${JSON.stringify(entry.keypad)} is not below the ` +
                   `lines ${JSON.stringify(entry.stage)} at the window's foot`);
    }
    for (const look of [view, entry]) {
      if (look.page.width > look.window.width || look.page.height > look.window.height) {
        ctx.fail(at, `the page scrolls: ${JSON.stringify(look.page)}`);
      }
    }
    console.log(`ok ${at}: text of at least ${view.leastText} px, buttons of at least ` +
                `${Math.min(...view.buttons.map(b => b.width)).toFixed(0)}x` +
                `${Math.min(...view.buttons.map(b => b.height)).toFixed(0)} px`);
    await page.close();
  }
}

// A tap 9 pixels off a button, on each side of each of the main menu's
// buttons (those on the title bar left out): it is taken by the button
// under the finger (the keypad's key there) or by none, never by the button
// nearest; by none, the screen stays as it was. The keys the page sends the
// program are watched at the program's door.
async function checkTapsOff(ctx, browser) {
  const viewport = kPhones[1];
  const at = `taps 9 px off the buttons at ${ctx.sizeOf(viewport)}`;
  let page = await ctx.openPage(browser, viewport);
  // The key names the page hands the program, read back from its memory.
  const watch = () => page.evaluate(() => {
    window.keysSent = [];
    const call = Module._vireldon_key;
    Module._vireldon_key = (at, length, modifiers) => {
      window.keysSent.push(new TextDecoder().decode(Module.HEAPU8.slice(at, at + length)));
      return call(at, length, modifiers);
    };
  });
  await watch();
  const { buttons } = await phoneView(page);
  let taken = 0;
  let none = 0;
  for (const button of buttons) {
    const middle = { x: (button.left + button.right) / 2, y: (button.top + button.bottom) / 2 };
    const points = [
      { x: button.left - 9, y: middle.y }, { x: button.right + 9, y: middle.y },
      { x: middle.x, y: button.top - 9 }, { x: middle.x, y: button.bottom + 9 },
    ].filter(p => p.x >= 0 && p.y >= 0 && p.x < viewport.width && p.y < viewport.height);
    for (const point of points) {
      const before = await page.evaluate(({ x, y }) => {
        const under = document.elementFromPoint(x, y);
        return {
          frame: JSON.stringify(window.vireldon.frame()),
          onTitle: under?.closest('header') != null,
          key: under?.closest('#lines button, #keypad button')?.dataset.key ?? null,
        };
      }, point);
      if (before.onTitle) continue;
      await page.touchscreen.tap(point.x, point.y);
      await ctx.settle(page);
      const sent = await page.evaluate(() => window.keysSent.splice(0));
      const after = await page.evaluate(() => JSON.stringify(window.vireldon.frame()));
      if (sent.length > 1 || (sent.length === 1 && sent[0] !== before.key)) {
        ctx.fail(at, `a tap at ${point.x},${point.y} beside "${button.text}", on ` +
                     `${JSON.stringify(before.key)}, sent ${JSON.stringify(sent)}`);
      } else if (sent.length === 0 && after !== before.frame) {
        ctx.fail(at, `a tap at ${point.x},${point.y} that sent no key changed the screen`);
      }
      if (sent.length === 0) {
        none++;
      } else {
        // Taken: back to the main menu on a fresh page.
        taken++;
        await page.close();
        page = await ctx.openPage(browser, viewport);
        await watch();
      }
    }
  }
  await page.close();
  console.log(`ok ${at}: ${none} taken by none, ${taken} by the key under the finger`);
}

// A tap in the phone view: on a choice's button ("<3>", "<Return>", "Any",
// "<Q>"), or else on the keypad's key of that name, or, where the keypad
// does not show it (at a menu, whose buttons stand alone), on the button of
// that key.
async function tapInLines(ctx, page, tap) {
  const onKeypad = await page.evaluate(key => {
    const keypad = document.getElementById('keypad');
    return !keypad.hidden && Array.from(keypad.querySelectorAll('button:not(.untaken)'))
      .some(button => button.textContent === key || button.getAttribute('aria-label') === key);
  }, tap);
  if (tap.startsWith('<') || tap === 'Any' || !onKeypad) {
    const key = tap === 'Any' || tap === '<Return>' ? 'Enter'
              : tap.startsWith('<') ? tap.slice(1, -1) : tap;
    const box = await page.evaluate(key => {
      const button = document.querySelector(`#lines button[data-key="${key}"]`);
      if (button === null) return null;
      button.scrollIntoView({ block: 'nearest' });
      const r = button.getBoundingClientRect();
      return { x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2 };
    }, key);
    if (box === null) throw new Error(`the phone view has no button for ${tap}`);
    await page.touchscreen.tap(box.x, box.y);
  } else {
    await ctx.tapKeypad(page, tap);
  }
  await ctx.settle(page);
}

// Whole modules finished by taps alone in the phone view, every screen as the
// program shows it; then, the program ended, Start again.
async function checkPhoneTaps(ctx, browser) {
  const viewport = kPhones[0];
  for (const [name, taps] of Object.entries(ctx.kTapScripts)) {
    const script = ctx.scriptNamed(name);
    const at = `${name} in the phone view at ${ctx.sizeOf(viewport)}`;
    const page = await ctx.openPage(browser, viewport);
    let finished = true;
    for (let k = 0; k < taps.length; k++) {
      const step = `${at}, tap ${k + 1} (${taps[k]})`;
      try {
        await tapInLines(ctx, page, taps[k]);
      } catch (error) {
        ctx.fail(step, error.message);
        finished = false;
        break;
      }
      await ctx.compareState(page, script.states[k + 1], step);
    }
    if (finished && script.states.at(-1).ended) await checkStartAgain(ctx, page, script, at);
    await page.close();
    console.log(`ok ${at}: ${taps.length} taps`);
  }
}

// Once the program has ended the page offers Start again, which starts it
// afresh: the main menu as at loading, taking keys.
async function checkStartAgain(ctx, page, script, at) {
  const again = await page.$('::-p-aria([name="Start again"][role="button"])');
  if (!again) {
    ctx.fail(at, 'the ended page offers no Start again');
    return;
  }
  const box = await again.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForFunction(() => window.vireldon.running() && window.vireldon.idle(),
                             { timeout: 10000, polling: 10 });
  await ctx.compareState(page, ctx.scriptNamed('standard flow rate by taps').states[0],
                         `${at}, started again`);
  await tapInLines(ctx, page, '<3>');
  await ctx.compareState(page, ctx.scriptNamed('standard flow rate by taps').states[1],
                         `${at}, started again, then <3>`);
}

// On a tablet held either way, with the keypad: the grid whole, all 25 rows
// and the prompt bar clear of the keypad and not covered, nothing scrolling.
// In an engine without touch emulation the window takes the tablet's size
// alone, and the keypad is shown by its switch, as a user of a tablet with a
// keyboard would.
export async function checkTablets(ctx, browser, touch = true) {
  for (const tablet of kTablets) {
    const viewport = touch ? tablet : { width: tablet.width, height: tablet.height };
    const at = `tablet at ${ctx.sizeOf(viewport)}`;
    const page = await ctx.openPage(browser, viewport);
    if (!touch) {
      await page.evaluate(() => new Promise(resolve => {
        document.getElementById('keypad-switch').click();
        requestAnimationFrame(() => requestAnimationFrame(resolve));
      }));
    }
    const layout = await page.evaluate(() => {
      const rows = Array.from(document.querySelectorAll('#screen > div'));
      const keypad = document.getElementById('keypad').getBoundingClientRect();
      const grid = document.getElementById('screen').getBoundingClientRect();
      const covered = [];
      rows.forEach((row, r) => {
        for (const column of [0, 40, 79]) {
          const cell = row.children[column].getBoundingClientRect();
          const x = (cell.left + cell.right) / 2;
          const y = (cell.top + cell.bottom) / 2;
          if (document.elementFromPoint(x, y) !== row.children[column]) covered.push(r + 1);
        }
      });
      const stage = document.getElementById('stage');
      return {
        lines: document.getElementById('room').classList.contains('lines'),
        keypadShown: !document.getElementById('keypad').hidden,
        covered: [...new Set(covered)],
        clear: grid.bottom <= keypad.top + 0.5 || grid.right <= keypad.left + 0.5,
        inWindow: grid.top >= 0 && grid.left >= 0 && grid.bottom <= innerHeight + 0.5 &&
                  grid.right <= innerWidth + 0.5,
        scrolls: stage.scrollHeight > stage.clientHeight + 1 ||
                 stage.scrollWidth > stage.clientWidth + 1 ||
                 document.documentElement.scrollHeight > innerHeight,
        fontSize: parseFloat(getComputedStyle(document.getElementById('screen')).fontSize),
      };
    });
    if (layout.lines) ctx.fail(at, 'the page shows lines, not the whole screen');
    if (!layout.keypadShown) ctx.fail(at, 'the keypad does not show');
    if (layout.covered.length > 0) ctx.fail(at, `rows ${layout.covered.join(', ')} are covered`);
    if (!layout.clear || !layout.inWindow || layout.scrolls) {
      ctx.fail(at, `the grid is not wholly shown clear of the keypad: ${JSON.stringify(layout)}`);
    }
    await page.close();
  }
  console.log(`ok tablets: ${kTablets.map(ctx.sizeOf).join(', ')}, all ${kRows} rows shown`);
}

// The text in device pixels at 100%, 200% and 400%, the page loaded at that
// zoom: it grows at each step, with the keypad and without it, in the view
// the page takes and in the grid chosen; the grid's text is never under its
// floor; the Keypad switch is never covered.
async function checkZoomAtLoad(ctx, browser) {
  const windows = [
    { width: 1000, height: 560, deviceScaleFactor: 1 },
    { width: 1366, height: 1024, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
  ];
  for (const base of windows) {
    for (const grid of [false, true]) {
      const sizes = [];
      for (const zoom of [1, 2, 4]) {
        const viewport = { ...base, width: Math.round(base.width / zoom),
                           height: Math.round(base.height / zoom),
                           deviceScaleFactor: base.deviceScaleFactor * zoom };
        const at = `loaded at ${zoom * 100}% in a window of ${ctx.sizeOf(base)}` +
                   (base.hasTouch ? ', with the keypad' : '') + (grid ? ', the grid chosen' : '');
        // A choice kept is kept in a browser context of its own.
        const context = grid ? await browser.browser.createBrowserContext() : browser;
        const page = await ctx.openPage(context, viewport, grid ? gridChosen : null);
        const look = await page.evaluate(() => {
          const lines = document.getElementById('room').classList.contains('lines');
          const texts = lines
            ? Array.from(document.querySelectorAll('#lines span, #lines button'))
            : [document.getElementById('screen')];
          const size = Math.min(...texts.map(e => parseFloat(getComputedStyle(e).fontSize)));
          const keypadSwitch = document.getElementById('keypad-switch');
          const r = keypadSwitch.getBoundingClientRect();
          const onTop = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
          return { lines, size, ratio: devicePixelRatio, switchClear: onTop === keypadSwitch };
        });
        if (!look.switchClear) ctx.fail(at, 'the Keypad switch is covered');
        if (!look.lines && look.size < 14) ctx.fail(at, `the grid's text is ${look.size} CSS px`);
        sizes.push({ zoom, device: look.size * look.ratio, lines: look.lines });
        await page.close();
        if (grid) await context.close();
      }
      const at = `zoom at load in a window of ${ctx.sizeOf(base)}` + (grid ? ', the grid chosen' : '');
      for (let i = 1; i < sizes.length; i++) {
        if (sizes[i].device < 1.2 * sizes[i - 1].device) {
          ctx.fail(at, `the text is ${sizes[i].device} device px at ${sizes[i].zoom * 100}%, ` +
                       `${sizes[i - 1].device} at ${sizes[i - 1].zoom * 100}%`);
        }
      }
      console.log(`ok ${at}: ` + sizes.map(s => `${s.zoom * 100}% ${s.device.toFixed(1)} device px` +
                                                 (s.lines ? ' (lines)' : '')).join(', '));
    }
  }
  // Zoomed after loading with the keypad shown, the grid's text grows too.
  const page = await ctx.openPage(browser, windows[1]);
  const cellOf = () => page.evaluate(() => new Promise(resolve => requestAnimationFrame(() =>
    resolve(document.querySelector('#screen span').getBoundingClientRect().width * devicePixelRatio))));
  const before = await cellOf();
  for (const zoom of [2, 4]) {
    await page.setViewport({ ...windows[1], width: Math.round(windows[1].width / zoom),
                             height: Math.round(windows[1].height / zoom), deviceScaleFactor: zoom });
    const after = await cellOf();
    if (after < 1.5 * before * zoom / 2) {
      ctx.fail(`zoomed to ${zoom * 100}% with the keypad`,
               `a cell is ${after} device px wide, ${before} at 100%`);
    }
  }
  await page.close();
}

// The switch moves between the lines and the grid, and the page keeps the
// choice: reloaded, it shows what was chosen, and that choice is all it keeps.
async function checkViewSwitch(ctx, browser) {
  const at = `the view switch at ${ctx.sizeOf(kPhones[1])}`;
  const context = await browser.browser.createBrowserContext();
  const page = await ctx.openPage(context, kPhones[1]);
  const look = () => page.evaluate(() => ({
    lines: document.getElementById('room').classList.contains('lines'),
    pressed: document.getElementById('view-switch').getAttribute('aria-pressed'),
    kept: Object.keys(localStorage),
  }));
  const tapSwitch = async () => {
    const box = await (await page.$('#view-switch')).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  };
  const steps = [];
  steps.push(await look());
  await tapSwitch();
  steps.push(await look());
  await page.reload();
  await page.waitForFunction(() => window.vireldon?.running() && window.vireldon.idle(),
                             { timeout: 10000, polling: 10 });
  steps.push(await look());
  await tapSwitch();
  steps.push(await look());
  const want = [
    { lines: true, pressed: 'true', kept: [] },
    { lines: false, pressed: 'false', kept: ['vireldon.view'] },
    { lines: false, pressed: 'false', kept: ['vireldon.view'] },
    { lines: true, pressed: 'true', kept: ['vireldon.view'] },
  ];
  if (JSON.stringify(steps) !== JSON.stringify(want)) {
    ctx.fail(at, `the page shows ${JSON.stringify(steps)}, not ${JSON.stringify(want)}`);
  }
  await page.close();
  await context.close();
}

// Printed, the main menu's frame keeps its sides whole: down the outer of
// the double lines at the left, from its top corner to its bottom, no gap.
async function checkPrintedSides(ctx, browser) {
  const at = 'the main menu printed';
  const page = await ctx.openPage(browser, { width: 1000, height: 560 });
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vireldon-sides-'));
  try {
    const pdf = path.join(folder, 'menu.pdf');
    await page.pdf({ path: pdf, format: 'A4' });
    const picture = path.join(folder, 'menu');
    execFileSync('pdftoppm', ['-png', '-r', '150', '-singlefile', pdf, picture]);
    const png = fs.readFileSync(`${picture}.png`).toString('base64');
    const sides = await ctx.analyser.evaluate(async png => {
      const image = await window.pixelsOf(png);
      const dark = (x, y) => {
        const i = (y * image.width + x) * 4;
        return Math.max(image.data[i], image.data[i + 1], image.data[i + 2]) < 128;
      };
      // The columns dark along most of the printed screen's height, from the
      // left: the frame's two lines, each a band of columns. The screen runs
      // from the frame's top line (dark across most of the page's width,
      // below the line that names the print-out) to the last dark row.
      let top = image.height;
      let bottom = 0;
      for (let y = 0; y < image.height; y++) {
        let across = 0;
        for (let x = 0; x < image.width; x++) {
          if (!dark(x, y)) continue;
          across++;
          bottom = Math.max(bottom, y);
        }
        if (top === image.height && across > 0.6 * image.width) top = y;
      }
      const bands = [];
      for (let x = 0; x < image.width / 4 && bands.length < 3; x++) {
        let count = 0;
        for (let y = top; y <= bottom; y++) count += dark(x, y);
        if (count < 0.8 * (bottom - top)) continue;
        if (bands.length > 0 && bands.at(-1).at(-1) === x - 1) bands.at(-1).push(x);
        else bands.push([x]);
      }
      const gaps = [];
      // The outer line, which meets no other line but at its corners: its
      // own top and bottom, then every pixel row between dark.
      for (const band of bands.slice(0, 1)) {
        const rows = [];
        for (let y = top; y <= bottom; y++) if (band.some(x => dark(x, y))) rows.push(y);
        for (let y = rows[0]; y <= rows.at(-1); y++) {
          if (!band.some(x => dark(x, y))) gaps.push([band[0], y]);
        }
      }
      return { bands: bands.length, gaps: gaps.slice(0, 5) };
    }, png);
    if (sides.bands < 2 || sides.gaps.length > 0) {
      ctx.fail(at, `${sides.bands} lines down the left, gaps at ${JSON.stringify(sides.gaps)}`);
    } else {
      console.log(`ok ${at}: the double line down the left whole`);
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
  await page.close();
}

export async function checkLayouts(ctx, browser) {
  await checkPrintedSides(ctx, browser);
  await checkViewSwitch(ctx, browser);
  await checkPhoneSizes(ctx, browser);
  await checkTapsOff(ctx, browser);
  await checkPhoneTaps(ctx, browser);
  await checkTablets(ctx, browser);
  await checkZoomAtLoad(ctx, browser);
}
