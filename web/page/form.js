// The window's state and the handlers of its controls: stepping, New term, the palette,
// Copy, Paste and Quit. The engine answers in the worker; these only read and write controls.
import { ask, restart, tell } from "./engine.js";
import { che, isvisible, newtermb, onestepb, sedit, setvisible, showpalette, tedit } from "./controls.js";
import { initialcount } from "./layout.js";
import { palettetexts, toolargeline } from "./product.js";
import { transcript } from "./transcript.js";

export const state = {
  stepstate: 0,         // 0 before the first step of a term, 1 after it
  awaitinginput: true,  // true until the first key press or insertion after start or New term
  copybuffer: "",       // the program's own copy buffer, not the system clipboard
  generation: 0,        // counts terms: the answer to a click for an abandoned term is dropped
  working: false,       // a click is with the engine
  arrowfocused: false,  // the arrow had the focus when it was clicked
  nextid: 0,            // numbers the Church numeral questions
  numeralsdue: 0,       // Church numerals asked for and not inserted yet
  clicktyped: "",       // the input line that the term's first click read
};

// Whether an answer that the page acts on is due: the input that comes meanwhile waits.
// None is, once the engine has failed to start.
export function answerdue() {
  return (state.working || state.numeralsdue !== 0) && !document.body.dataset.failed;
}

// Whether a click on control acts at once while an answer is due: the red X and Quit
// abandon a step at once.
export function actsatonce(control) {
  return state.working && (control === newtermb || control.id === "quit");
}

export function FormCreate() {
  state.stepstate = 0;
  state.awaitinginput = true;
}

// Shows the red X button, then the arrow button, when the input was still awaited.
function endawaitinginput() {
  if (!state.awaitinginput) return;
  state.awaitinginput = false;
  setvisible("newtermb", true);
  setvisible("onestepb", true);
}

export function seditKeyPress() {
  endawaitinginput();
}

// Inserts text in the input editor on the caret's line after the end of the selection,
// puts the caret after it and gives the editor the focus; the first insertion after start
// or New term shows the red X and arrow buttons.
export function inserttext(text) {
  // The caret is the selection's moving end; its line is line L. Column C runs from the
  // line's start to the end of the selection, capped at the line's end. The editor knows
  // its lines: a search for line breaks in a line of megabytes would stall the page.
  const caret = sedit.selectionDirection === "backward" ? sedit.selectionStart : sedit.selectionEnd;
  const { start: linestart, end: lineend } = sedit.linebounds(caret);
  const at = linestart + Math.min(sedit.selectionEnd - linestart, lineend - linestart);
  sedit.setRangeText(text, at, at, "end");
  sedit.focus();
  sedit.setSelectionRange(at + text.length, at + text.length);
  endawaitinginput();
  sedit.dispatchEvent(new Event("inserted"));  // for the work kept in the browser (link.js)
}

// The palette button named name inserts its text.
export function paletteClick(name) {
  inserttext(palettetexts[name]);
}

// Readies a click of the arrow button (one click or a run of them): on a term's first click
// the view turns to the transcript. Returns the input line for the engine to read (empty
// after the first click), or null when the arrow cannot be clicked now.
export function startclick() {
  if (state.working || !isvisible(onestepb)) return null;
  let typed = "";
  if (state.stepstate === 0) {
    typed = sedit.value.split(/[\n\u2028\u2029]/, 1)[0];  // the input line ends at any line break
    state.clicktyped = typed;
    showpalette(false);
    setvisible("tedit", true);
    transcript.clear();
  }
  return typed;
}

export function onestepbClick() {
  const typed = startclick();
  if (typed === null) return;
  state.working = true;
  // Disabling the arrow takes its focus away; the answer gives it back, unless the user
  // has put it elsewhere meanwhile.
  state.arrowfocused = document.activeElement === onestepb;
  onestepb.disabled = true;
  ask({ op: "click", id: state.generation, typed });
}

// The engine's answer to a click: the lines that it adds and whether the arrow stays.
export function clickdone(answer) {
  if (answer.id !== state.generation) return;  // the term was abandoned meanwhile
  state.working = false;
  onestepb.disabled = false;
  if (answer.failed) {
    // The engine ran out of memory in the step (its thread ended, and a fresh one has no
    // term): as in the window, the click ends with the too-large line, after the input line
    // when the transcript has none yet, and the term goes no further.
    const lines = [toolargeline];
    if (state.stepstate === 0 && transcript.count === 0 && state.clicktyped !== "") lines.unshift(state.clicktyped);
    transcript.add(lines);
    answer = { arrowstays: false };
  } else {
    transcript.addchunk(answer.chunk);
  }
  // The disabled arrow may still hold the focus, until the browser next lays out the page.
  const focus = document.activeElement;
  const focusback = state.arrowfocused && (focus === null || focus === document.body || focus === onestepb);
  if (answer.arrowstays) {
    state.stepstate = 1;
    if (focusback) onestepb.focus();
  } else {
    transcript.endredex();
    setvisible("onestepb", false);
    setvisible("newtermb", true);
    // Stepping from the keyboard ends in the transcript, as in the window: the focus would
    // otherwise fall to the document, or pass to the red X, where one press too many starts
    // a new term.
    if (focusback) tedit.focus();
  }
}

export function newtermbClick() {
  ++state.generation;
  // A step under way is for a term being abandoned: the engine's thread is ended and a
  // fresh one started, so that no later click waits behind it.
  if (state.working) {
    restart();
    state.numeralsdue = 0;  // what the old thread was asked goes unanswered
  } else {
    tell({ op: "newterm" });
  }
  state.working = false;
  onestepb.disabled = false;
  state.stepstate = 0;
  state.awaitinginput = true;
  sedit.value = "";
  setvisible("tedit", false);
  showpalette(true);
  setvisible("newtermb", false);
  setvisible("onestepb", false);
  sedit.focus();
}

// A page cannot close a tab that it did not open: Quit ends what the page holds instead.
// The term, the transcript and the copy buffer go, and the window is as at start.
export function quitClick() {
  newtermbClick();
  transcript.clear();
  state.copybuffer = "";
  che.value = initialcount;
  FormCreate();
}

export function chbClick() {
  ++state.numeralsdue;
  ask({ op: "church", id: state.nextid++, count: che.value });
}

export function churchdone(answer) {
  --state.numeralsdue;
  if (answer.text !== null) inserttext(answer.text);
}

// A selected text with each line break as carriage return and line feed.
function withbreaks(text) {
  return text.replace(/\n/g, "\r\n");
}

export function cpClick() {
  // The input editor's selection first, even under the transcript; then the transcript's.
  let copied;
  if (sedit.selectionEnd > sedit.selectionStart)
    copied = withbreaks(sedit.value.substring(sedit.selectionStart, sedit.selectionEnd));
  else
    copied = withbreaks(transcript.selectedtext());
  // A last character below code 33 takes the one before it along (the line break pair).
  // One outside the Basic Multilingual Plane is two UTF-16 units, both taken.
  const size = copied.length;
  if (size !== 0 && copied.charCodeAt(size - 1) < 33) {
    const pairbefore = size >= 3 && /[\uDC00-\uDFFF]/.test(copied[size - 2]) &&
                       /[\uD800-\uDBFF]/.test(copied[size - 3]);
    copied = copied.slice(0, Math.max(size - (pairbefore ? 3 : 2), 0));
  }
  state.copybuffer = copied;
}

export function pasteClick() {
  if (state.copybuffer.length !== 0) inserttext(state.copybuffer);
}
