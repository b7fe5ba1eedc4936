// Input that comes while an answer of the engine is due waits for its turn, as in the
// window, which handles one event after another: keys, clicks on the controls and the menu,
// and pastes are held in the order in which they came, and played when the answer has been
// handled. A numeral typed after "Church numeral" thus follows the numeral, and Space,
// Space, Space on the arrow gives three steps however fast it comes.
import { mustwait, playkey, typetext } from "./keys.js";

const held = [];          // {key} or {click} or {paste} or {action}, oldest first
let isdue = () => false;  // an answer that the page acts on is due
let atonce = () => false; // a click that acts at once all the same
let beforekey = () => {}; // told of each key as it is played, before it acts
let playing = false;

function hold(event, what) {
  event.preventDefault();
  event.stopImmediatePropagation();
  held.push(what);
}

// The part of a key event that playkey needs.
function keyof(event) {
  const { key, shiftKey, ctrlKey, altKey, metaKey } = event;
  return { key, shiftKey, ctrlKey, altKey, metaKey };
}

function waiting() {
  return !playing && (isdue() || held.length !== 0);
}

// The information box is modal and the engine's answers never touch it: what goes to it
// does not wait.
const inbox = (event) => event.target.closest?.("dialog") != null;
// Keys that move about the menu bar do not wait either: they touch neither the engine nor
// the editors, and what they choose acts by a click, which waits.
const inmenu = (event) => event.target.closest?.("#MainMenu1") != null;

function onkeydown(event) {
  if (waiting() && !inbox(event) && !inmenu(event) && mustwait(event)) hold(event, { key: keyof(event) });
}

// The buttons of the window, the entries of its menu and the buttons of the page's toolbar;
// not the editors, where a click only places the caret.
function onclick(event) {
  if (!waiting() || inbox(event)) return;
  const control = event.target.closest?.("#beta_reduction button, #MainMenu1 .entry, #MainMenu1 .item, #toolbar > button");
  if (!control) return;
  if (atonce(control)) {
    play(true);  // what came before it is handled first
    return;
  }
  hold(event, { click: control });
}

function onpaste(event) {
  if (waiting()) hold(event, { paste: event.clipboardData.getData("text/plain") });
}

// A held click acts when its control still shows: in the window a click where a control
// has gone meanwhile meets what lies there now.
function clickifthere(control) {
  if (!control.disabled && control.checkVisibility({ visibilityProperty: true })) control.click();
}

// Plays what is held, oldest first, until something asks the engine again; everything, when
// all is to be played before a click that acts at once.
export function play(all = false) {
  playing = true;
  try {
    while (held.length !== 0 && (all || !isdue())) {
      const next = held.shift();
      if (next.key) {
        beforekey(next.key);
        playkey(next.key);
      } else if (next.click) {
        clickifthere(next.click);
      } else if (next.action) {
        next.action();
      } else {
        typetext(next.paste);
      }
    }
  } finally {
    playing = false;
  }
}

// Does action in its turn: at once when nothing waits, else after what is held, as the
// page's own events that ask the engine again (the next batch of a run) must.
export function inturn(action) {
  if (waiting()) held.push({ action });
  else action();
}

// Holds input while due() says that an answer is due; a click on a control for which
// actsatonce(control) is true is not held, but plays what is held and then acts. keyplayed
// hears of each held key just before it is played, as a keydown listener would have.
export function holdinput({ due, actsatonce, keyplayed }) {
  isdue = due;
  atonce = actsatonce;
  beforekey = keyplayed;
  window.addEventListener("keydown", onkeydown, true);
  window.addEventListener("click", onclick, true);
  window.addEventListener("paste", onpaste, true);
}
