// The line being typed and the typist, the unseen text field that takes what
// a touch screen's own keyboard, dictation, an input method or a paste types.
// The typist holds the line's text, so that what such a keyboard replaces,
// corrects or deletes is what the nurse sees; each edit it asks for is made
// into what the program takes (editedText, compositionChange), and a text
// that comes whole goes over to the program whole, to be typed exactly or
// refused whole.
import { elements } from './elements.mjs';
import { sendKey, tookKey } from './keys.mjs';
import { callWithText } from './program.mjs';
import { sayWhatChanged } from './reader.mjs';
import { drawn, glyphs, kColumns, shown } from './screen.mjs';
import { bell, wakeAudio } from './sound.mjs';
import { entry, running, state } from './state.mjs';

// (The typist is brought up to date once the program waits for a key, so
// that the grid is painted first.)
export function lineBeingTyped(text, limit, takes) {
  entry.text = text;
  entry.limit = limit;
  if (text !== null) entry.takes = takes;
  showTypistKeyboard();
}
// The keyboard a touch screen opens for the typist: a number pad at a
// number entry (the page's keypad has the minus that some lack), text
// elsewhere; Enter moves on. Where the typist has the focus as the kind
// changes, it takes it again, so that a touch screen's keyboard changes
// with it.
function showTypistKeyboard() {
  const { typist, coarsePointer } = elements;
  const mode = entry.text !== null && entry.takes !== 'text' ? 'decimal' : 'text';
  if (typist.inputMode === mode) return;
  typist.inputMode = mode;
  if (document.activeElement === typist && coarsePointer.matches) {
    typist.blur();
    typist.focus({ preventScroll: true });
  }
}
export function lineEnded(text) { entry.ended = { text, label: entry.label }; }
// The label: the row's words left of where the line's text starts.
export function noteEntryLabel() {
  if (entry.text === null) return;
  const start = shown.cursor - Array.from(entry.text).length;
  if (start < 0) return;
  const row = Math.floor(start / kColumns);
  let text = '';
  for (let i = row * kColumns; i < start; i++) {
    text += drawn[shown.cells[2 * i]] ? ' ' : glyphs[shown.cells[2 * i]];
  }
  entry.label = text.replace(/\s+/g, ' ').trim();
}

// The typist holds the text of the line being typed, the caret at its end.
// While an input method composes a word it is left alone: `composed` is the
// word as the program has it so far, null when no word is composed.
let composed = null;
export function showEntryInTypist() {
  if (composed !== null) return;
  const { typist } = elements;
  const text = entry.text ?? '';
  if (typist.value !== text) typist.value = text;
  if (typist.selectionStart !== text.length || typist.selectionEnd !== text.length) {
    typist.setSelectionRange(text.length, text.length);
  }
}

// A text that comes whole (a paste, dictation, a touch screen's keyboard)
// goes over as UTF-8 and is typed exactly or refused whole
// (browser_keys::TypeText); an edit of the typist goes over as the text it
// leaves there (browser_keys::EditEntry). A text longer than any entry
// holds is refused before anything is done with it, so a paste of a
// megabyte costs no more than one of a figure. A lone surrogate becomes
// U+FFFD in UTF-8, which is refused.
const kLongestText = 8192;  // browser_keys::kLongestText
function handOver(name, text, timeStamp) {
  if (!running()) return false;
  wakeAudio();
  const outcome = text.length <= kLongestText ? callWithText(name, text) : -1;
  if (outcome < 0) {
    refuseText();
    return false;
  }
  return outcome > 0 ? tookKey(timeStamp) : false;
}
function sendText(text, timeStamp) { return text !== '' && handOver('vireldon_text', text, timeStamp); }
function sendEdit(text, timeStamp) { return handOver('vireldon_edit', text, timeStamp); }
// Refused whole: nothing of it typed, the typist back to the entry's text,
// one bell, and "Not accepted" said.
function refuseText() {
  bell();
  showEntryInTypist();
  if (state.waiting) sayWhatChanged();
}

// The text a field holding `value`, with the selection from `selectionStart`
// to `selectionEnd`, holds once the edit an input event of `inputType` asks
// for is made, with the text it brings (`data`); or null for an edit the page
// does not make (undo, formatting).
export function editedText({ value, selectionStart, selectionEnd }, inputType, data) {
  const start = Math.min(selectionStart ?? value.length, value.length);
  const end = Math.max(Math.min(selectionEnd ?? value.length, value.length), start);
  const before = value.slice(0, start);
  const after = value.slice(end);
  const selected = start !== end;
  const lastCharacter = text => text.slice(0, text.length - (Array.from(text).at(-1) ?? '').length);
  switch (inputType) {
    case 'insertText':
    case 'insertReplacementText':
    case 'insertFromDrop':
    case 'insertFromYank':
      return before + data + after;
    case 'deleteContentBackward':
      return selected ? before + after : lastCharacter(before) + after;
    case 'deleteContentForward':
      return selected ? before + after : before + after.slice(Array.from(after)[0]?.length ?? 0);
    case 'deleteWordBackward':
      return selected ? before + after : before.replace(/\S*\s*$/, '') + after;
    case 'deleteWordForward':
      return selected ? before + after : before + after.replace(/^\s*\S*/, '');
    case 'deleteSoftLineBackward':
    case 'deleteHardLineBackward':
      return selected ? before + after : after;
    case 'deleteSoftLineForward':
    case 'deleteHardLineForward':
      return selected ? before + after : before;
    case 'deleteEntireSoftLine':
      return '';
    case 'deleteByCut':
    case 'deleteByDrag':
    case 'deleteContent':
      return before + after;
    default:
      return null;
  }
}
// The text an input event brings: typed, or dropped.
const dataOf = event => event.data ?? event.dataTransfer?.getData('text/plain') ?? '';

// What turns a word an input method composes from `before` into `after`:
// the characters taken back from the end of it (as many Backspaces), then
// the text added, after the characters the two share at their start.
export function compositionChange(before, after) {
  const was = Array.from(before ?? '');
  const is = Array.from(after ?? '');
  let same = 0;
  while (same < was.length && same < is.length && was[same] === is[same]) same++;
  return { same, takenBack: was.length - same, added: is.slice(same).join('') };
}
function composeTo(text, timeStamp) {
  const after = Array.from(text ?? '');
  const change = compositionChange(composed, text);
  for (let i = 0; i < change.takenBack; i++) sendKey('Backspace', 0, timeStamp);
  // A refused addition is not part of what the program has of the word.
  const taken = change.added === '' || sendText(change.added, timeStamp);
  composed = (taken ? after : after.slice(0, change.same)).join('');
}

export function setUpTyping() {
  const { typist } = elements;
  // Pasted text is typed in, as the terminal types a paste in.
  document.addEventListener('paste', event => {
    if (!running()) return;
    event.preventDefault();
    sendText(event.clipboardData ? event.clipboardData.getData('text/plain') : '',
             event.timeStamp);
  }, true);

  // What a touch screen's own keyboard, dictation or a keyboard through an
  // input method does to the typist goes to the program: a line break is
  // Enter, Backspace at the end of the text is Backspace, text added at the
  // end is typed, and any other edit becomes the Backspaces and characters
  // that make the line the text the typist would hold, or is refused whole.
  // While an input method composes a word, the program gets each change to
  // it as it comes: the characters added, Backspace for those taken back.
  typist.addEventListener('beforeinput', event => {
    const atEnd = typist.selectionStart === typist.value.length &&
                  typist.selectionEnd === typist.value.length;
    switch (event.inputType) {
      case 'insertCompositionText':
        return;  // followed by the composition events below
      case 'insertLineBreak':
      case 'insertParagraph':
        sendKey('Enter', 0, event.timeStamp);
        break;
      case 'insertFromPaste':
        break;  // typed by the paste event
      case 'deleteContentBackward':
        if (atEnd) {
          sendKey('Backspace', 0, event.timeStamp);
          break;
        }
        // fall through: an edit inside the text
      default: {
        const data = dataOf(event);
        const wanted = editedText(typist, event.inputType, data);
        if (wanted === null) break;
        if (atEnd && ['insertText', 'insertReplacementText'].includes(event.inputType)) {
          sendText(data, event.timeStamp);
        } else if (wanted !== typist.value) {
          sendEdit(wanted, event.timeStamp);
        }
        break;
      }
    }
    event.preventDefault();
    showEntryInTypist();
  });
  typist.addEventListener('compositionstart', () => { composed = ''; });
  typist.addEventListener('compositionupdate', event => composeTo(event.data, event.timeStamp));
  typist.addEventListener('compositionend', event => {
    composeTo(event.data, event.timeStamp);
    composed = null;
    // Once the program has taken the word, the typist shows the line again.
    setTimeout(showEntryInTypist, 0);
  });
  // An edit the browser made without asking first (a keyboard whose
  // beforeinput cannot be cancelled): the typist's text is what the line is
  // to hold.
  typist.addEventListener('input', event => {
    if (composed !== null || event.isComposing) return;
    const text = entry.text ?? '';
    if (typist.value === text) return;
    const wanted = typist.value;
    if (entry.text === null || !wanted.startsWith(text)) {
      sendEdit(wanted, event.timeStamp);
    } else {
      sendText(wanted.slice(text.length), event.timeStamp);
    }
    showEntryInTypist();
  });
}
