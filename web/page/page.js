// The window of beta reduction (left) in a page: the controls' handlers and the state they
// share. The engine works in a worker (worker.js); the page only reads and writes controls.
"use strict";

const control = (name) => document.getElementById(name);

const sedit = control("sedit");       // the input editor; its first line is the input line
const tedit = control("tedit");       // the transcript, read-only
const onestepb = control("onestepb"); // the arrow button
const newtermb = control("newtermb"); // the red X button
const che = control("che");           // the Church numeral's count
const Variables1 = control("Variables1");

// The palette, in the order in which the worker lists its texts.
const palettebuttons = ["lb", "ib", "kb", "sb", "yb", "thb", "ob", "nextb", "addb", "multb", "expb"];
const palette = ["yb", "thb", "ib", "kb", "sb", "chb", "che", "nextb", "addb", "multb", "expb", "lb", "ob"];

// The help items' texts.
const helptexts = {
  Variables2: "Each variable should be a character, eventually followed by an integer. In case of a " +
    "bound variable's renaming during the beta-reduction, the renamed variable receives the " +
    "same name followed by the next available integer.",
  Terms1: "You can use combinators' buttons to add combinators to your term.",
  betareduction1: "Click on the button with the arrow to perform a beta reduction (one step).",
  newterm1: "Click on the button with the red X to insert a new term.",
};

// The transcript keeps its newest lines within this many characters, dropping the oldest.
const transcriptcapacity = 2 ** 26;

let stepstate = 0;         // 0 before the first step of a term, 1 after it
let awaitinginput = true;  // true until the first key press or insertion after start or New term
let copybuffer = "";       // the program's own copy buffer, not the system clipboard
let palettetexts = null;   // the palette's texts, from the engine
let generation = 0;        // counts terms: the answer to a click for an abandoned term is dropped
let working = false;       // a click is with the engine
let arrowfocused = false;  // the arrow had the focus when it was clicked
let outstanding = 0;       // messages to the engine not answered yet
let nextid = 0;

const engine = new Worker("worker.js");

// Sends message to the engine; the page's data-busy attribute says whether answers are due.
function ask(message) {
  ++outstanding;
  document.body.dataset.busy = "1";
  engine.postMessage(message);
}

function answered() {
  if (--outstanding === 0) document.body.dataset.busy = "0";
}

function setvisible(name, visible) {
  control(name).classList.toggle("hidden", !visible);
}

function isvisible(element) {
  return !element.classList.contains("hidden");
}

function showpalette(visible) {
  for (const name of palette) setvisible(name, visible);
}

// Shows the red X button, then the arrow button, when the input was still awaited.
function endawaitinginput() {
  if (!awaitinginput) return;
  awaitinginput = false;
  setvisible("newtermb", true);
  setvisible("onestepb", true);
}

// Inserts text in the input editor on the caret's line after the end of the selection,
// puts the caret after it and gives the editor the focus; the first insertion after start
// or New term shows the red X and arrow buttons.
function inserttext(text) {
  const value = sedit.value;
  // The caret is the selection's moving end; its line is line L. Column C runs from the
  // line's start to the end of the selection, capped at the line's end.
  const caret = sedit.selectionDirection === "backward" ? sedit.selectionStart : sedit.selectionEnd;
  const linestart = caret === 0 ? 0 : value.lastIndexOf("\n", caret - 1) + 1;
  let lineend = value.indexOf("\n", caret);
  if (lineend < 0) lineend = value.length;
  const at = linestart + Math.min(sedit.selectionEnd - linestart, lineend - linestart);
  sedit.setRangeText(text, at, at, "end");
  sedit.focus();
  sedit.setSelectionRange(at + text.length, at + text.length);
  endawaitinginput();
}

// The transcript's lines, one element each, so that a new line is laid out alone however
// long the transcript is. Its selection is kept here as offsets in its text (lines joined
// by line feeds): the document has one selection, and the transcript's must survive while
// the user selects in the input editor.
let transcript = [];         // the lines, oldest first
let transcriptsize = 0;      // their lengths with one break each
let teditselection = { start: 0, end: 0 };

// Adds lines at the end of the transcript, dropping the oldest lines beyond its capacity
// (the newest line always stays), and brings the newest line into view.
function addtranscriptlines(lines) {
  if (lines.length === 0) return;
  const fragment = document.createDocumentFragment();
  for (const line of lines) {
    const element = document.createElement("div");
    element.textContent = line;
    fragment.appendChild(element);
    transcript.push(line);
    transcriptsize += line.length + 1;
  }
  tedit.appendChild(fragment);
  let dropped = 0;
  while (transcriptsize > transcriptcapacity && transcript.length > 1) {
    transcriptsize -= transcript.shift().length + 1;
    tedit.firstChild.remove();
    ++dropped;
  }
  if (dropped !== 0) teditselection = { start: 0, end: 0 };
  tedit.scrollTop = tedit.scrollHeight;
}

function cleartranscript() {
  tedit.replaceChildren();
  transcript = [];
  transcriptsize = 0;
  teditselection = { start: 0, end: 0 };
}

// The offset in the transcript's text of a point of a selection inside it.
function transcriptoffset(node, offset) {
  let line = node;
  let within = offset;
  if (node === tedit) {
    line = tedit.childNodes[offset] || null;
    within = 0;
    if (line === null) return transcript.length === 0 ? 0 : transcriptsize - 1;
  } else {
    while (line.parentNode !== tedit) line = line.parentNode;
    if (node === line) within = offset === 0 ? 0 : line.textContent.length;
  }
  let start = 0;
  for (let child = tedit.firstChild; child !== line; child = child.nextSibling)
    start += child.textContent.length + 1;
  return start + within;
}

// Follows the document's selection while it lies in the transcript.
function transcriptselected() {
  const selection = document.getSelection();
  if (selection.rangeCount === 0) return;
  const range = selection.getRangeAt(0);
  if (!tedit.contains(range.startContainer) || !tedit.contains(range.endContainer)) return;
  const start = transcriptoffset(range.startContainer, range.startOffset);
  const end = transcriptoffset(range.endContainer, range.endOffset);
  teditselection = { start, end: Math.max(start, end) };
}

function FormCreate() {
  stepstate = 0;
  awaitinginput = true;
}

function seditKeyPress() {
  endawaitinginput();
}

function onestepbClick() {
  if (working || !isvisible(onestepb)) return;
  let typed = "";
  if (stepstate === 0) {
    typed = sedit.value.split(/[\n\u2028\u2029]/, 1)[0];  // the input line ends at any line break
    showpalette(false);
    setvisible("tedit", true);
    cleartranscript();
    // Stepping from the keyboard goes on in the transcript: the focus would otherwise pass
    // to the red X, where one press too many starts a new term.
    if (document.activeElement === onestepb) tedit.focus();
  } else if (stepstate !== 1) {
    return;
  }
  working = true;
  // Disabling the arrow takes its focus away; the answer gives it back.
  arrowfocused = document.activeElement === onestepb;
  onestepb.disabled = true;
  ask({ op: "click", id: generation, typed });
}

// The engine's answer to a click: the lines that it adds and whether the arrow stays.
function clickdone(answer) {
  if (answer.id !== generation) return;  // the term was abandoned meanwhile
  working = false;
  onestepb.disabled = false;
  const lines = answer.lines.split("\n");
  lines.pop();  // every line ends with its break
  addtranscriptlines(lines);
  if (answer.arrowstays) {
    stepstate = 1;
    if (arrowfocused) onestepb.focus();
  } else {
    setvisible("onestepb", false);
    setvisible("newtermb", true);
  }
}

function newtermbClick() {
  ++generation;
  working = false;
  onestepb.disabled = false;
  engine.postMessage({ op: "newterm" });
  stepstate = 0;
  awaitinginput = true;
  sedit.value = "";
  setvisible("tedit", false);
  showpalette(true);
  setvisible("newtermb", false);
  setvisible("onestepb", false);
  sedit.focus();
}

// A page cannot close a tab that it did not open: Quit ends what the page holds instead.
// The term, the transcript and the copy buffer go, and the window is as at start.
function quitClick() {
  newtermbClick();
  cleartranscript();
  copybuffer = "";
  che.value = "1";
  FormCreate();
}

function chbClick() {
  ask({ op: "church", id: nextid++, count: che.value });
}

function churchdone(answer) {
  if (answer.text !== null) inserttext(answer.text);
}

// A selected text with each line break as carriage return and line feed.
function withbreaks(text) {
  return text.replace(/\n/g, "\r\n");
}

function cpClick() {
  transcriptselected();
  // The input editor's selection first, even under the transcript; then the transcript's.
  if (sedit.selectionEnd > sedit.selectionStart)
    copybuffer = withbreaks(sedit.value.substring(sedit.selectionStart, sedit.selectionEnd));
  else if (teditselection.end > teditselection.start)
    copybuffer = withbreaks(transcript.join("\n").substring(teditselection.start, teditselection.end));
  else
    copybuffer = "";
  // A last character below code 33 takes the one before it along (the line break pair).
  // One outside the Basic Multilingual Plane is two UTF-16 units, both taken.
  const size = copybuffer.length;
  if (size !== 0 && copybuffer.charCodeAt(size - 1) < 33) {
    const pairbefore = size >= 3 && /[\uDC00-\uDFFF]/.test(copybuffer[size - 2]) &&
                       /[\uD800-\uDBFF]/.test(copybuffer[size - 3]);
    copybuffer = copybuffer.slice(0, Math.max(size - (pairbefore ? 3 : 2), 0));
  }
}

function pasteClick() {
  if (copybuffer.length !== 0) inserttext(copybuffer);
}

// The information message box: title "Information", the text, one OK button; modal.
function showinformation(text) {
  control("informationtext").textContent = text;
  control("information").showModal();
}

function closemenu() {
  Variables1.classList.remove("open");
}

// Controls and handlers.
function wire() {
  const insertbutton = (name, index) => control(name).addEventListener("click", () => {
    if (palettetexts !== null) inserttext(palettetexts[index]);
  });
  palettebuttons.forEach(insertbutton);
  control("chb").addEventListener("click", chbClick);
  onestepb.addEventListener("click", onestepbClick);
  newtermb.addEventListener("click", newtermbClick);

  // Keys that deliver a character, Backspace and Enter among them; not those that only
  // move the caret or delete forward.
  sedit.addEventListener("keydown", (event) => {
    if (event.isComposing) return;
    if (event.key === "Backspace" || event.key === "Enter" || event.key.length === 1 ||
        [...event.key].length === 1)
      seditKeyPress(event.key);
  });
  // Text typed through an input method or dropped arrives without such a key.
  sedit.addEventListener("input", (event) => {
    if (event.inputType !== "deleteContentForward" && event.inputType !== "deleteWordForward")
      seditKeyPress("");
  });

  // The menu: entries act on click and never take the focus, so that both editors keep
  // their selections.
  for (const entry of control("MainMenu1").querySelectorAll(".entry, .item"))
    entry.addEventListener("mousedown", (event) => event.preventDefault());
  Variables1.addEventListener("click", (event) => {
    if (event.target === Variables1 || event.target.parentElement === Variables1)
      Variables1.classList.toggle("open");
  });
  for (const [name, text] of Object.entries(helptexts))
    control(name).addEventListener("click", (event) => {
      event.stopPropagation();
      closemenu();
      showinformation(text);
    });
  document.addEventListener("mousedown", (event) => {
    if (!Variables1.contains(event.target)) closemenu();
  });
  const command = (name, handler) => control(name).addEventListener("click", () => {
    closemenu();
    handler();
  });
  document.addEventListener("selectionchange", transcriptselected);
  command("cp", cpClick);
  command("paste", pasteClick);
  command("quit", quitClick);
  control("informationok").addEventListener("click", () => control("information").close());

  engine.onmessage = (event) => {
    const answer = event.data;
    if (answer.op === "ready") {
      palettetexts = answer.texts;
      document.body.dataset.busy = "0";
      document.body.dataset.ready = "1";
    } else if (answer.op === "click") {
      answered();
      clickdone(answer);
    } else if (answer.op === "church") {
      answered();
      churchdone(answer);
    }
  };
}

setvisible("tedit", false);
setvisible("onestepb", false);
setvisible("newtermb", false);
wire();
FormCreate();
sedit.focus();
