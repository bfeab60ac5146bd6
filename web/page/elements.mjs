// The page's elements that its parts share, found once the page is parsed
// (findElements, called first at start), and the media query that says
// whether the pointer is a finger. Until then they are not there: no part of
// the page's script touches the page as it is loaded, only in its set-up, so
// that each part can be loaded alone, as its test does.
export const elements = {};

export function findElements() {
  const byId = id => document.getElementById(id);
  Object.assign(elements, {
    room: byId('room'),
    header: document.querySelector('header'),
    stage: byId('stage'),
    lines: byId('lines'),
    viewSwitch: byId('view-switch'),
    again: byId('again'),
    consoleBox: byId('console'),
    screen: byId('screen'),
    fontProbe: byId('font-probe'),
    reader: byId('reader'),
    typist: byId('typist'),
    keypad: byId('keypad'),
    keypadSwitch: byId('keypad-switch'),
    spoken: byId('spoken'),
    message: byId('message'),
    printedTitle: byId('printed-title'),
    coarsePointer: matchMedia('(pointer: coarse)'),
  });
  elements.keypadKeys = Array.from(elements.keypad.querySelectorAll('button'));
}
