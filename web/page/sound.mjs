// The bell and the tone. Browsers let a page make sound only once the user
// has done something in it, so the audio is set up at the first key
// (wakeAudio). Where there is no sound to be had, the screen flashes instead.
import { elements } from './elements.mjs';
import { state } from './state.mjs';

const sound = { context: null, tone: null };
export function wakeAudio() {
  if (!sound.context) {
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    try {
      sound.context = new AudioContext();
    } catch (error) {
      return;
    }
  }
  if (sound.context.state === 'suspended') sound.context.resume().catch(() => {});
}
function canSound() { return sound.context !== null && sound.context.state === 'running'; }
function playTone(hertz, seconds) {
  const context = sound.context;
  const oscillator = context.createOscillator();
  const gain = context.createGain();
  oscillator.type = 'square';
  oscillator.frequency.value = hertz;
  gain.gain.value = 0.05;
  oscillator.connect(gain).connect(context.destination);
  oscillator.start();
  if (seconds > 0) oscillator.stop(context.currentTime + seconds);
  return oscillator;
}
let flashTimer = 0;
function flash() {
  elements.screen.classList.add('flash');
  clearTimeout(flashTimer);
  flashTimer = setTimeout(() => elements.screen.classList.remove('flash'), 120);
}

// A burst of refused keys (a held key, keys typed ahead, a paste at a menu)
// rings once: a bell that comes while the last one would still sound is
// counted, not rung.
const kBellMs = 150;
let lastBellAt = -Infinity;
export function bell() {
  state.bells++;
  const now = performance.now();
  const inBurst = now - lastBellAt < kBellMs;
  lastBellAt = now;
  if (inBurst) return;
  if (canSound()) {
    playTone(800, kBellMs / 1000);
  } else {
    flash();
  }
}
export function startTone(hertz) {
  state.tones++;
  stopTone();
  if (canSound()) {
    sound.tone = playTone(hertz, 0);
  } else {
    flash();
  }
}
export function stopTone() {
  if (sound.tone === null) return;
  sound.tone.stop();
  sound.tone = null;
}
