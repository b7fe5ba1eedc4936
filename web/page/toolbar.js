// The page's own toolbar, below the window and outside it: Back, Run (Stop while it runs),
// Save, Link, Check (a box that judges a derivation) and the count of the steps taken
// (Define, its form and the link's address are definitions.js's and link.js's). The
// window's handlers do the
// clicking; the toolbar only asks the engine for runs of clicks and for a term read back.
import { ask, restart } from "./engine.js";
import { inturn } from "./queue.js";
import { control, isvisible, newtermb, onestepb, setvisible, tedit } from "./controls.js";
import { transcript } from "./transcript.js";
import * as form from "./form.js";

const { state } = form;

const backb = control("backb");
const runb = control("runb");
const saveb = control("saveb");
const linkb = control("linkb");  // its click is link.js's
const stepcount = control("stepcount");
const linkfield = control("linkfield");
const linkcopyb = control("linkcopyb");
const checkb = control("checkb");
const checkbox = control("checkbox");
const checkfield = control("checkfield");
const checkgob = control("checkgob");
const checkfile = control("checkfile");
const checkcloseb = control("checkcloseb");
const checksummary = control("checksummary");
const checkverdicts = control("checkverdicts");

const stepprefix = "->  ";
// A run's batch: the worker answers after this many milliseconds of clicks at most, so
// that new lines show while it runs and Stop is heard within the next batch.
const batchms = 25;
// ... and after this many clicks at most, so that each batch's lines are shown at once.
const batchclicks = 1000;

const run = {
  running: false,  // a run is under way (Stop may already have been asked)
  generation: 0,   // the term that runs
  stopclicked: 0,  // performance.now() at Stop, for the tests
  lastbatch: 0,    // performance.now() when the last batch was shown, or the run stopped
  left: Infinity,  // the clicks that the run may still make (a link's steps)
};

// The text of line i of the transcript, whole.
const linetext = (i) => String(transcript.line(i).text);

// Whether line i of the transcript is a step line; read from its first characters only.
function isstepline(i) {
  const text = transcript.line(i).text;
  return text.length >= stepprefix.length && text.substring(0, stepprefix.length) === stepprefix;
}

// The steps of the term that the transcript shows: its lines, those dropped beyond its
// capacity included, but the input line and a last line that is no step ("NORMAL FORM",
// "TERM TOO LARGE", a rejection).
export function countsteps() {
  const count = transcript.count;
  if (!isvisible(tedit) || count === 0) return 0;
  const last = count >= 2 && !isstepline(count - 1) ? 1 : 0;
  return Math.max(0, transcript.removedlines + count - 1 - last);
}

// The newest line when Back was refused there: the engine could not read the line before
// it (an input line too large to read). Back waits for another line.
let refusedat = null;

// Whether Back can read the term of the line before the newest one again: a term's
// transcript, shown, with a line to go back to.
function maygoback() {
  const count = transcript.count;
  return isvisible(tedit) && !run.running && count >= 2 && transcript.lineid(count - 1) !== refusedat;
}

// Shows the count and which buttons may be used now.
export function refresh() {
  stepcount.textContent = String(countsteps());
  backb.disabled = !maygoback();
  runb.disabled = !run.running && !isvisible(onestepb);
  runb.textContent = run.running ? "Stop" : "Run";
  saveb.disabled = !maysave();
}

// --- Run and Stop.
//
// A run is a train of batches of clicks, each one question to the engine; like a click of
// the arrow, each waits its turn with the input (queue.js): what comes while a batch is with
// the engine is played once its lines are shown, and the next batch comes after it. Stop
// acts at once: it ends the engine's thread as the red X does, so that a long step does not
// hold it, and has the term read again from the newest line shown, as Back does; the
// transcript and the arrow are then as they were before the batch under way.

// Whether a click on control acts at once, not in its turn: Stop during a run.
export function stopsatonce(control) {
  return run.running && control === runb;
}

// Back's question is for Stop: its answer leaves the newest line where it is.
let readforstop = false;

function runClick() {
  if (run.running) {
    run.stopclicked = performance.now();
    endrun();
    restart();  // the engine's thread may have made the next batch already
    readagain();
    refresh();
    return;
  }
  runclicks(Infinity);
}

// Starts a run of count clicks at most, as Run does (a link's steps are taken so).
export function runclicks(count) {
  if (run.running) return;
  const typed = form.startclick();
  if (typed === null) return;
  run.running = true;
  run.left = count;
  run.generation = state.generation;
  askbatch(typed);
}

function askbatch(typed) {
  state.working = true;
  state.arrowfocused = false;
  onestepb.disabled = true;
  refresh();
  // The engine makes the next batch ahead, of as many clicks as will be asked: none when
  // this batch makes the last clicks of a run of a count (a link's steps).
  const max = Math.min(batchclicks, run.left);
  const nextmax = Math.min(batchclicks, run.left - max);
  ask({ op: "run", id: state.generation, typed, max, nextmax, ms: batchms });
}

function endrun() {
  run.running = false;
  run.lastbatch = performance.now();
  transcript.showlive();  // the screen readers' text, which follows a run's lines slowly
}

// The next batch, in its turn after the input that came meanwhile, unless the run has ended.
export function nextbatch() {
  inturn(() => {
    if (run.running && run.generation === state.generation && !state.working)
      askbatch("");
  });
}

// A batch of clicks done: its lines are shown; when the arrow went, the run ends, and the
// last batch is taken as the answer to one click of the arrow.
export function rundone(answer) {
  if (answer.id !== state.generation) {  // New term or Quit came in between
    run.running = false;
    refresh();
    return;
  }
  run.left -= answer.clicks;
  // when the clicks asked for are made, the last batch ends the run as the arrow's going does
  if (answer.arrowstays && run.left > 0) {
    state.working = false;
    transcript.addchunk(answer.chunk, true);
    state.stepstate = 1;
    run.lastbatch = performance.now();
  } else {
    endrun();
    form.clickdone(answer);
  }
  refresh();
}

// New term and Quit end a run at once: the answer under way is dropped.
function runabandoned() {
  readforstop = false;
  if (!run.running) return;
  run.running = false;
  refresh();
}

// The engine's thread ended by Stop: the term is read again from the newest line, or is
// yet to be read from the input line when the run had shown none.
function readagain() {
  state.working = true;
  onestepb.disabled = true;
  if (transcript.count === 0) {
    state.working = false;
    state.stepstate = 0;
    onestepb.disabled = false;
    return;
  }
  readforstop = true;
  ask({ op: "back", id: state.generation, line: linetext(transcript.count - 1) });
}

// --- Back.

function backClick() {
  if (!maygoback() || state.working) return;
  state.working = true;
  onestepb.disabled = true;
  refresh();
  ask({ op: "back", id: state.generation, line: linetext(transcript.count - 2) });
}

// The term read back: the newest line goes, and the one before shows its redex again; the
// arrow is there for the next click.
export function backdone(answer) {
  if (answer.id !== state.generation) return;
  state.working = false;
  onestepb.disabled = false;
  if (readforstop) {
    // After Stop: the newest line shows its redex again, and the arrow stays for it; a
    // line that cannot be read again (too large) leaves no term, and the arrow goes.
    readforstop = false;
    if (answer.ok) {
      transcript.setredex(answer.redex);
      state.stepstate = 1;
    } else {
      transcript.endredex();
      setvisible("onestepb", false);
    }
  } else if (answer.ok) {
    transcript.droplast(answer.redex);
    state.stepstate = 1;
    setvisible("onestepb", true);
    setvisible("newtermb", true);
  } else {
    refusedat = transcript.lineid(transcript.count - 1);
  }
  refresh();
}

// --- Save.

// Whether there is a transcript to save: none in the entry view.
function maysave() {
  return isvisible(tedit) && transcript.count > 0;
}

// The platform's line break, as Copy writes it.
function linebreak() {
  const platform = navigator.userAgentData?.platform ?? navigator.platform ?? "";
  return /^win/i.test(platform) ? "\r\n" : "\n";
}

// The saved file's text: the transcript's lines, each ended by the platform's break, as
// the parts of a Blob: a long line stays in its pieces.
export function saveparts() {
  const eol = linebreak();
  const parts = [];
  for (let i = 0; i < transcript.count; ++i) {
    const text = transcript.line(i).text;
    if (typeof text === "string") parts.push(text);
    else parts.push(...text.pieces);
    parts.push(eol);
  }
  return parts;
}

// The saved file's name after the local time, to the second, so that two saves in one
// minute do not take the same name: beta-reduction-2026-12-17-180542.txt.
export function savename(time) {
  const two = (n) => String(n).padStart(2, "0");
  return `beta-reduction-${time.getFullYear()}-${two(time.getMonth() + 1)}-${two(time.getDate())}-` +
         `${two(time.getHours())}${two(time.getMinutes())}${two(time.getSeconds())}.txt`;
}

function saveClick() {
  if (!maysave()) return;
  const blob = new Blob(saveparts(), { type: "text/plain;charset=utf-8" });
  const address = URL.createObjectURL(blob);
  const anchor = document.createElement("a");
  anchor.href = address;
  anchor.download = savename(new Date());
  anchor.click();
  setTimeout(() => URL.revokeObjectURL(address), 1000);
}

// --- Link (link.js makes the address).

async function linkcopyClick() {
  try {
    await navigator.clipboard.writeText(linkfield.value);
    linkcopyb.textContent = "Copied";
  } catch {
    // No clipboard for the page: the address is selected for the user to copy.
    linkfield.focus();
    linkfield.select();
    linkcopyb.textContent = "Press Ctrl+C";
  }
  setTimeout(() => { linkcopyb.textContent = "Copy"; }, 1500);
}

// --- Check: a derivation pasted or opened, judged by the engine in the worker line by line.

// The most steps, and other redexes, that the engine tries to tell what a wrong line did.
const checksteps = 1000;
// The verdicts shown at most: the right lines before the first wrong one beyond these are
// counted, not listed.
const checkshown = 1000;

const check = {
  asked: 0,     // numbers the questions; an answer to an older one is dropped
  lines: null,  // the lines of the derivation asked about
};

function setcheckopen(open) {
  setvisible("checkbox", open);
  checkb.setAttribute("aria-expanded", String(open));
  if (open) checkfield.focus();
}

function checkClick() {
  setcheckopen(!isvisible(checkbox));
  if (!isvisible(checkbox)) checkb.focus();
}

function checkgoClick() {
  const text = checkfield.value;
  check.lines = text.split(/\r?\n/);
  checkverdicts.replaceChildren();
  checksummary.textContent = "Checking…";
  ask({ op: "check", id: ++check.asked, text, steps: checksteps });
}

// One verdict as a list item: the line's number, its text and what it is; for the wrong
// line its reason marked and the tool's own line beside it.
function verdictitem(verdict) {
  const item = document.createElement("li");
  item.dataset.line = String(verdict.line);
  item.className = verdict.right ? "right" : "wrong";
  const number = document.createElement("span");
  number.className = "lineno";
  number.textContent = `line ${verdict.line}`;
  const text = document.createElement("code");
  text.textContent = check.lines[verdict.line - 1] ?? "";
  const words = document.createElement("span");
  words.className = verdict.right ? "verdict" : "verdict reason";
  words.textContent = verdict.right ? verdict.words : `wrong: ${verdict.words}`;
  item.append(number, words, text);
  if (!verdict.right) {
    item.tabIndex = -1;
    item.setAttribute("aria-current", "true");
    if (verdict.expected !== "") {
      const tool = document.createElement("div");
      tool.className = "toolline";
      const own = document.createElement("code");
      own.textContent = verdict.expected;
      tool.append("the tool's line: ", own);
      item.append(tool);
    }
  }
  return item;
}

// The engine's verdicts: the list, the summary, and the focus on the wrong line.
export function checkdone(answer) {
  if (answer.id !== check.asked) return;
  const items = [];
  const verdicts = answer.verdicts;
  const from = Math.max(0, verdicts.length - checkshown);
  if (from > 0) {
    const note = document.createElement("li");
    note.textContent = `${from} right lines before these`;
    items.push(note);
  }
  for (const verdict of verdicts.slice(from)) items.push(verdictitem(verdict));
  checkverdicts.replaceChildren(...items);
  const end = answer.end;
  checksummary.textContent = end.right ? end.words : end.line > 0 ? `line ${end.line}: ${end.words}` : end.words;
  checksummary.className = end.right ? "right" : "wrong";
  const wrong = checkverdicts.querySelector("li.wrong");
  if (wrong !== null) {
    wrong.scrollIntoView({ block: "nearest" });
    wrong.focus();
  }
}

// A file opened: its text goes into the box and is checked.
async function checkfileChange() {
  const file = checkfile.files?.[0];
  if (file === undefined) return;
  checkfield.value = await file.text();
  checkgoClick();
}

function checkboxKey(event) {
  if (event.key !== "Escape" || event.isComposing) return;
  event.preventDefault();
  setcheckopen(false);
  checkb.focus();
}

// --- Keys: Alt+Shift and a letter, which neither the window nor its editors use.
const shortcuts = { KeyB: backb, KeyR: runb, KeyS: saveb, KeyL: linkb, KeyC: checkb };

function onkey(event) {
  if (!event.altKey || !event.shiftKey || event.ctrlKey || event.metaKey || event.isComposing) return;
  const button = shortcuts[event.code];
  if (button === undefined) return;
  event.preventDefault();
  if (!button.disabled) button.click();
}

export function wiretoolbar() {
  backb.addEventListener("click", backClick);
  runb.addEventListener("click", runClick);
  saveb.addEventListener("click", saveClick);
  linkcopyb.addEventListener("click", linkcopyClick);
  checkb.addEventListener("click", checkClick);
  checkgob.addEventListener("click", checkgoClick);
  checkcloseb.addEventListener("click", () => { setcheckopen(false); checkb.focus(); });
  checkfile.addEventListener("change", checkfileChange);
  checkbox.addEventListener("keydown", checkboxKey);
  document.addEventListener("keydown", onkey);
  newtermb.addEventListener("click", runabandoned);
  control("quit").addEventListener("click", runabandoned);
  // The count and the buttons follow the transcript, the arrow and the views.
  const observer = new MutationObserver(refresh);
  observer.observe(control("client"), { childList: true, subtree: true, attributes: true,
                                        attributeFilter: ["class", "disabled"] });
  refresh();
  return run;
}
