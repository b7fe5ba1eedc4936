// Links to the page, and the work kept in the browser. A link's fragment is plain
// percent-encoded text:
//   #term=TEXT[&steps=N][&end][&def=LINE]...
// term: the input line as typed; steps: the steps taken (none when absent); end: the arrow
// was clicked until it went (the normal form, a refusal or a rejection shows); def: a line
// of a definitions file, "name = term", one for each definition. A link of the input line
// alone (term=TEXT) is the older form, and opens as before.
//
// Opening a link acts as a fresh page does, whether the page has just started or the
// fragment changed in an open tab: the definitions join the set, the input line is inserted,
// and the arrow is clicked in a run (as Run clicks it) until those steps are taken or the
// arrow goes, where the page would stop too; then the page waits. Nothing in a link is ever
// taken as markup or script: its texts go to the input line and the palette as text. A link
// that is not of this form, not UTF-8 or longer than 64 KB is refused with a message.
//
// The work (the input line, the steps and the end, without the definitions, which are kept
// on their own) is kept in the browser in the same form at every change, and opened as a
// link at start when the address has no fragment. New term leaves an empty input line and
// so nothing to bring back.
import { control, isvisible, onestepb, sedit, setvisible, tedit } from "./controls.js";
import * as definitions from "./definitions.js";
import * as form from "./form.js";

const { state } = form;

const linkb = control("linkb");
const linkfield = control("linkfield");
const message = control("linkmessage");

export const linklimit = 65536;    // characters of a fragment (percent-encoded ASCII: bytes)
export const steplimit = 1000000;  // the steps that a link may take
const workkey = "beta-reduction-work";

let runclicks = () => {};  // clicks the arrow count times in a run (toolbar.js)
let countsteps = () => 0;  // the steps that the transcript shows (toolbar.js)
let opening = 0;           // counts links opened: a later one overtakes an earlier one
let keptas = null;         // the work's text as last kept

const firstline = (text) => text.split(/[\n\u2028\u2029]/, 1)[0];

// The work that the page shows now: {term, steps, end}; term null when the input line is
// longer than a link may be (the editor's first line is read only when it is shorter: a
// line of megabytes is not copied at every key).
export function currentwork() {
  if (isvisible(tedit)) {
    const term = state.clicktyped.length > linklimit ? null : state.clicktyped;
    return { term, steps: countsteps(), end: !isvisible(onestepb) && !state.working };
  }
  const { end } = sedit.linebounds(0);
  return { term: end > linklimit ? null : firstline(sedit.textbetween(0, end, "\n")), steps: 0, end: false };
}

// The fragment's text (without "#") for work and the definitions set.
export function encodefragment(work, set = []) {
  let text = "term=" + encodeURIComponent(work.term);
  if (work.steps > 0) text += "&steps=" + work.steps;
  if (work.end) text += "&end";
  for (const d of set) text += "&def=" + encodeURIComponent(`${d.name} = ${d.term}`);
  return text;
}

// A fragment's text read back: {term, steps, end, defs}, or {problem} with the message to
// show. The definitions' names are checked here, their terms by the engine (openfragment).
export function parsefragment(text) {
  if (text.length > linklimit) return { problem: "This link is longer than 64 KB: it was not opened." };
  const malformed = { problem: "This link is not a link of this page: it was not opened." };
  const work = { term: "", steps: 0, end: false, defs: [] };
  const seen = new Set();
  const deflines = [];
  for (const part of text.split("&")) {
    const at = part.indexOf("=");
    const key = at < 0 ? part : part.slice(0, at);
    const raw = at < 0 ? null : part.slice(at + 1);
    if (key !== "def" && seen.has(key)) return malformed;
    seen.add(key);
    let value = null;
    if (raw !== null) {
      try {
        value = decodeURIComponent(raw);
      } catch {
        return { problem: "This link's text is not percent-encoded UTF-8: it was not opened." };
      }
    }
    if (key === "term" && value !== null) {
      work.term = value;
    } else if (key === "steps" && value !== null && /^[0-9]+$/.test(value)) {
      work.steps = value.length > 7 ? Infinity : Number(value);
    } else if (key === "end" && (value === null || value === "1")) {
      work.end = true;
    } else if (key === "def" && value !== null && !/[\n\r\u2028\u2029]/.test(value)) {
      deflines.push(value);
    } else {
      return malformed;
    }
  }
  if (!seen.has("term") && deflines.length === 0) return malformed;
  const defs = definitions.parselines(deflines.join("\n"));
  if (!Array.isArray(defs)) return { problem: `This link's definitions are refused: ${defs.problem}` };
  work.defs = defs;
  return work;
}

function say(text) {
  message.textContent = text;
  message.hidden = text === "";
}

// Opens a fragment's text as a link. fresh: the page is in use (a link opened in an open
// tab), and is first made as at start, as Quit makes it. quiet: the kept work, whose faults
// are not told.
export async function openfragment(text, { fresh = false, quiet = false } = {}) {
  const ticket = ++opening;
  const work = parsefragment(text);
  if (work.problem !== undefined) {
    if (!quiet) say(work.problem);
    return false;
  }
  if (work.defs.length !== 0) {
    const problem = await definitions.checkterms(work.defs);
    if (ticket !== opening) return false;
    if (problem !== "") {
      if (!quiet) say(`This link's definitions are refused: ${problem}`);
      return false;
    }
  }
  say(work.steps > steplimit ? `This link asks for more than ${steplimit} steps: it stops after ${steplimit}.` : "");
  if (fresh) control("quit").click();
  definitions.merge(work.defs);
  if (work.term.length !== 0) form.inserttext(work.term);
  const clicks = Math.min(work.steps, steplimit) + (work.end ? 1 : 0);
  if (clicks > 0 && work.term.length !== 0) runclicks(clicks);
  return true;
}

// The address's fragment, opened as a link and then taken off the address, so that a
// reload brings back the work as it is by then, and the same link opened again in this tab
// is a change of the fragment that opens it again.
function openaddress(fresh) {
  const text = location.hash.slice(1);
  if (text.length === 0) return false;
  history.replaceState(history.state, "", location.href.split("#", 1)[0]);
  openfragment(text, { fresh });
  return true;
}

// --- The work kept in the browser.

function keep() {
  const work = currentwork();
  const text = work.term === null || (work.term.length === 0 && work.steps === 0 && !work.end) ? ""
             : encodefragment(work);
  if (text === keptas) return;
  keptas = text;
  try {
    if (text === "" || text.length > linklimit) localStorage.removeItem(workkey);
    else localStorage.setItem(workkey, text);
  } catch {
    // no storage for the page: the work lasts the visit
  }
}

function keptwork() {
  try {
    return localStorage.getItem(workkey) ?? "";
  } catch {
    return "";
  }
}

// --- Link.

function linkClick() {
  const work = currentwork();
  const text = work.term === null ? null : encodefragment(work, definitions.all());
  if (text === null || text.length > linklimit) {
    setvisible("linkbox", false);
    say("The link would be longer than 64 KB: a link may not be that long.");
    return;
  }
  say("");
  linkfield.value = location.href.split("#", 1)[0] + "#" + text;
  setvisible("linkbox", true);
  linkfield.focus();
  linkfield.select();
}

// Wires Link, keeps the work, and opens the address's link or else the kept work.
// toolbar: {runclicks, countsteps} of the toolbar.
export function wirelink(toolbar) {
  runclicks = toolbar.runclicks;
  countsteps = toolbar.countsteps;
  linkb.addEventListener("click", linkClick);
  const kept = keptwork();
  if (!openaddress(false) && kept !== "") openfragment(kept, { quiet: true });
  window.addEventListener("hashchange", () => openaddress(true));
  // Every change of the work shows in the input editor's events, the views and buttons, or
  // the count; each is kept at once, never later, so that nothing is kept after a page has
  // been left.
  sedit.addEventListener("input", keep);
  sedit.addEventListener("inserted", keep);
  const observer = new MutationObserver(keep);
  observer.observe(control("client"), { attributes: true, subtree: true, attributeFilter: ["class"] });
  observer.observe(control("stepcount"), { childList: true, characterData: true, subtree: true });
}
