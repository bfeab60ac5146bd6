// Fitting the screen to the window: the grid's font at the largest size at
// which all 80x25 cells fit the room, beside the keypad or below it when it
// shows, whichever leaves the grid larger; or, where the grid's text would
// be too small, the screen as lines (lines.mjs). Zoom makes the text larger;
// the view switch chooses between the lines and the exact grid.
import { elements } from './elements.mjs';
import { keypadWanted } from './keypad.mjs';
import { showLines, view } from './lines.mjs';
import { kColumns, kRows } from './screen.mjs';
import { state } from './state.mjs';

// The keypad's least width beside the console, or height below it: five
// keys of 48 CSS pixels, their gaps and the keypad's padding.
const kKeypadLeast = 5 * 48 + 4 * 6 + 2 * 8;
// The least size of the grid's text, in CSS pixels. Where the grid would
// be smaller, the page shows the screen as lines of words (showLines), and
// where it is chosen all the same, it keeps this size and scrolls.
const kGridFloor = 14;
// The keypad's most height below the console: rows of 64 pixels.
const kKeypadMost = 5 * 64 + 4 * 6 + 2 * 8;

// The window's size sets the font's: the largest at which all 80x25 cells
// fit the room, beside the keypad when it shows. The glyphs are a shade
// larger than the cells, so box-drawing characters overlap rather than
// leave gaps. Cell widths and row heights are kept to sizes the browser
// lays out exactly, in whole device pixels where it can: other sizes put
// the cells a fraction off the device's pixels, and the double lines show
// seams at device pixel ratios such as 1.5 and 3. The font's own cell
// width and row height are measured once, on the page's probe of ten
// cells, laid out with the rest of the page.
const font = { advance: 0, lineHeight: 0 };
function measureFont() {
  if (font.advance > 0) return true;
  const natural = elements.fontProbe.getBoundingClientRect();  // ten cells at 100px
  if (!(natural.width > 0 && natural.height > 0)) return false;
  font.advance = natural.width / 10 / 100;  // cell width per pixel of font size
  font.lineHeight = natural.height / 100;   // row height per pixel of font size
  return true;
}
const down = (length, step) => Math.floor(length / step + 1e-6) * step;
const laidOutExactly = length => Math.abs(length * 64 - Math.round(length * 64)) < 1e-6;
function cellFit(width, height) {
  const pixel = 1 / (window.devicePixelRatio || 1);
  const widthStep = laidOutExactly(pixel) ? pixel : 0.25;
  const heightStep = laidOutExactly(pixel) ? pixel : 1;
  // A page not laid out (hidden) measures nothing: a fit for a moment,
  // until the next one.
  if (!measureFont() || !(width > 0 && height > 0)) {
    return { cellWidth: 8, size: 13, rowHeight: 16 };
  }
  const { advance, lineHeight } = font;
  // Rows are rounded down, so a row's height may come up to a step short
  // of what the font would give.
  let cellWidth = down(Math.min(width / kColumns,
                                (height / kRows + heightStep) * advance / lineHeight),
                       widthStep);
  let size;
  let rowHeight;
  for (;; cellWidth -= widthStep) {
    size = (cellWidth + pixel / 4) / advance;
    rowHeight = down(size * lineHeight, heightStep);
    if (cellWidth <= widthStep ||
        (cellWidth * kColumns <= width && rowHeight * kRows <= height)) break;
  }
  return { cellWidth, size, rowHeight };
}

// Zoom: the browser's zoom changes the device pixel ratio and the window's
// size in CSS pixels together, keeping its size in device pixels. Zoomed in,
// the console is fitted to the room as it was before, so its text grows with
// the zoom and the console scrolls; zoomed out, it is fitted to the room as
// it is. The ratio at which the console last fitted the window is `fitted`.
const zoom = { fitted: 1, ratio: 0, device: [0, 0] };
function zoomFactor() {
  const ratio = window.devicePixelRatio || 1;
  const device = [innerWidth * ratio, innerHeight * ratio];
  if (ratio !== zoom.ratio) {
    const slack = 2 * Math.max(ratio, zoom.ratio) + 2;
    const zoomed = Math.abs(device[0] - zoom.device[0]) <= slack &&
                   Math.abs(device[1] - zoom.device[1]) <= slack;
    // Not a zoom: another screen, or a window of another size.
    if (!zoomed) zoom.fitted = ratio;
  }
  zoom.fitted = Math.min(zoom.fitted, ratio);
  zoom.ratio = ratio;
  zoom.device = device;
  return ratio / zoom.fitted;
}

// `newScreen` when the program has just drawn a new screen, which the phone
// view then opens at its top.
export function fitScreen(newScreen = false) {
  const { room, header, keypad, keypadSwitch, viewSwitch, consoleBox } = elements;
  const factor = zoomFactor();
  const ratio = window.devicePixelRatio || 1;
  const width = document.documentElement.clientWidth;
  const height = document.documentElement.clientHeight - header.getBoundingClientRect().height;
  // Zoomed in, the room is as it was before, the keypad as it is now: so
  // the text grows with the zoom, with the keypad as without it. The grid
  // is fitted beside the keypad wherever the keypad would show with it.
  let arrangement = '';
  let fit;
  // (A room smaller than the keypad leaves the grid a row's room.)
  const fitIn = (across, down) => cellFit(Math.max(across, kColumns), Math.max(down, kRows));
  if (!keypadWanted(false)) {
    fit = fitIn(width * factor, height * factor);
  } else {
    const below = fitIn(width * factor, height * factor - kKeypadLeast);
    const beside = fitIn(width * factor - kKeypadLeast, height * factor);
    arrangement = beside.cellWidth > below.cellWidth ? 'beside' : 'below';
    fit = arrangement === 'beside' ? beside : below;
  }
  view.lines = view.chosen === 'lines' || (view.chosen === null && fit.size < kGridFloor);
  keypad.hidden = !keypadWanted(view.lines) || state.ended;
  keypadSwitch.setAttribute('aria-pressed', String(!keypad.hidden));
  if (view.lines) {
    // Beside the keypad where the lines keep a phone's width beside it.
    arrangement = keypad.hidden ? '' : width - kKeypadLeast >= 320 ? 'beside' : 'below';
  } else {
    for (let tries = 0; fit.size < kGridFloor && tries < 8; tries++) {
      const grow = kGridFloor / fit.size * (1.02 + tries * 0.02);
      fit = fitIn(fit.cellWidth * kColumns * grow, fit.rowHeight * kRows * grow);
    }
  }
  room.className = arrangement + (view.lines ? ' lines' : '') + (state.ended ? ' ended' : '');
  viewSwitch.setAttribute('aria-pressed', String(view.lines));
  consoleBox.style.setProperty('--font-size', fit.size + 'px');
  consoleBox.style.setProperty('--row-height', fit.rowHeight + 'px');
  consoleBox.style.setProperty('--cell-width', fit.cellWidth + 'px');
  consoleBox.style.setProperty('--px', 1 / ratio + 'px');
  // Below, the keypad has what the console leaves, from its least to its
  // most; the room never grows smaller than the keypad and a few rows, and
  // beyond that the page scrolls.
  const gridHeight = view.lines ? height : fit.rowHeight * kRows;
  const most = Math.max(kKeypadLeast, Math.min(kKeypadMost, height - gridHeight));
  room.style.setProperty('--keypad-most', (view.lines ? kKeypadLeast : most) + 'px');
  room.style.setProperty('--room-least-height', arrangement === 'below' ? kKeypadLeast + 120 + 'px'
                                                : arrangement === 'beside' ? kKeypadLeast + 'px'
                                                : '0px');
  room.style.setProperty('--room-least-width',
                         arrangement === 'beside' ? kKeypadLeast + 160 + 'px' : '0px');
  alignToDevicePixels(ratio);
  if (view.lines) showLines(newScreen === true);
}
// The grid is centred in its room, so its corner can fall between device
// pixels; an engine that does not snap text to them then blends the first
// and last pixel rows of every cell, and the double lines show seams. The
// grid is moved by the fraction to the nearest device pixel.
function alignToDevicePixels(ratio) {
  const { screen } = elements;
  screen.style.transform = '';
  if (view.lines) return;
  const corner = screen.getBoundingClientRect();
  const offset = value => (Math.round(value * ratio) - value * ratio) / ratio;
  const dx = offset(corner.left);
  const dy = offset(corner.top);
  if (dx !== 0 || dy !== 0) screen.style.transform = `translate(${dx}px, ${dy}px)`;
}

// The view chosen at the switch between the lines and the exact grid is kept
// in the browser's storage for this page, the one thing the page keeps.
const kViewKey = 'vireldon.view';

export function setUpLayout() {
  zoom.fitted = window.devicePixelRatio || 1;
  addEventListener('resize', () => fitScreen());
  try {
    const kept = localStorage.getItem(kViewKey);
    if (kept === 'lines' || kept === 'grid') view.chosen = kept;
  } catch (error) {
    // Storage refused (a private window, a file's page in some browsers): the
    // choice lasts while the page is open.
  }
  elements.viewSwitch.addEventListener('click', () => {
    view.chosen = view.lines ? 'grid' : 'lines';
    try {
      localStorage.setItem(kViewKey, view.chosen);
    } catch (error) {
      // As above.
    }
    fitScreen();
  });
}
