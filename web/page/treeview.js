// The tree of a term line, beside the transcript: the newest term line (the input line
// before the first step), or the transcript line that holds the caret once the user has
// put it there. The engine's thread reads the line and sends its outline, node after node
// in print order with sizes and runs (worker.js, webtree in betaweb.cpp); this module
// makes the rows that show from it, in time linear in the rows, and puts only the rows in
// sight into the page, as a WAI-ARIA tree whose active item is the tree's active
// descendant.
//
// What shows: every node down to a depth of its own (foldat levels below the root or
// below a node that the user opened); deeper subtrees folded with their node counts. A run
// of at least runat nodes of one kind down their larger parts (a numeral's applications, a
// row of λs, a million levels of nesting) stands as one item with its length; opened, it
// lists its nodes a page at a time, each with its other part, and then what follows the
// run. At most mostrows rows are made.
import { ask } from "./engine.js";
import { control, isvisible, sedit, tedit } from "./controls.js";
import { playedby } from "./keys.js";
import { transcript } from "./transcript.js";

const foldat = 10;      // levels shown below the root or an opened node
const runat = 16;       // the shortest run that stands as one item
const runpage = 100;    // nodes of an opened run listed at a time
const mostrows = 5000;  // rows made at most
const spare = 8;        // rows drawn beyond the view's edges
const pause = 250;      // ms between one answer and the next question at least

const treeb = control("treeb");
const panel = control("treepanel");
const caption = control("treecaption");
const view = control("treeview");
const client = control("client");
const home = panel.parentElement;
const phone = matchMedia("(max-width: 559px)");

const stepprefix = "->  ";
const kindnames = ["variable", "abstraction", "application"];
// Own marks and marks within, as the outline's flags hold them (engine/outline.h).
const redexbit = 1, abstractionbit = 2, argumentbit = 4, copybit = 8, renamedbit = 16;

const grouped = new Intl.NumberFormat("en");

const tree = {
  shown: false,      // the Tree button is pressed
  wanted: null,      // {key, text, own, title}: the line the tree is to show
  asked: null,       // the key of the line asked of the engine, its answer due
  id: 0,             // the last question's number
  key: null,         // the key of the line whose outline is held
  title: "",         // what the caption says of that line
  outline: null,     // {count, flags, sizes, names, runs, tails, namelist}; null: no term
  open: new Map(),   // item key -> true (opened) or false (folded) by the user
  rows: [],          // the rows made: {type, node, level, key, expandable, expanded, ...}
  active: 0,         // the active row
  picked: false,     // the user put the transcript's caret since its lines last changed
  linecount: -1,     // the transcript's lines when last looked at
  answered: -Infinity,  // performance.now() at the last answer
  later: 0,          // the timer of a question put off
  rowheight: 22,
  viewheight: 0,
  scrolltop: 0,
  drawn: [],         // row elements, reused
};

// --- the outline

// The node's larger part (an abstraction's body; of an application's two parts the
// larger, the argument when they are equal) and the other part (none: -1).
function parts(o, i) {
  const first = i + 1;
  if ((o.flags[i] & 3) === 1) return { larger: first, other: -1 };
  const second = first + o.sizes[first];
  return o.sizes[second] >= o.sizes[first] ? { larger: second, other: first } : { larger: first, other: second };
}

// What a node is, with its marks: its item's name ("application, redex", "λx", "x").
function nodename(o, i) {
  const flags = o.flags[i];
  const kind = flags & 3;
  let name = kind === 2 ? "application" : (kind === 1 ? "λ" : "") + o.namelist[o.names[i]];
  const own = (flags >> 2) & 31;
  if (own & redexbit) name += ", redex";
  if (own & abstractionbit) name += ", abstraction of the redex";
  if (own & argumentbit) name += ", argument of the redex";
  if (own & copybit) name += ", put in by the last step";
  if (own & renamedbit) name += ", renamed by the last step";
  return name;
}

// The rows that show, from the root down, as the user opened and folded them: an explicit
// stack of what is to come, so that the work is that of the rows made.
function makerows() {
  const o = tree.outline;
  const rows = [];
  if (o === null) return rows;
  const opened = (key, otherwise) => tree.open.get(key) ?? otherwise;
  const todo = [{ t: "node", i: 0, level: 1, depth: 0 }];
  while (todo.length !== 0) {
    if (rows.length === mostrows) {
      rows.push({ type: "rest", level: 1, key: "rest", expandable: false });
      break;
    }
    const task = todo.pop();
    const { level } = task;
    if (task.t === "node" && o.runs[task.i] >= runat) {
      const i = task.i;
      const key = `r${i}`;
      const expanded = opened(key, false);
      rows.push({ type: "run", node: i, level, key, expandable: true, expanded, length: o.runs[i] });
      if (expanded) {
        todo.push({ t: "node", i: o.tails[i], level: level + 1, depth: 0 });
        todo.push({ t: "member", i, k: 0, length: o.runs[i], level: level + 1 });
      }
    } else if (task.t === "node") {
      const i = task.i;
      const key = `n${i}`;
      const expandable = (o.flags[i] & 3) !== 0;
      const choice = tree.open.get(key);
      const expanded = expandable && (choice ?? task.depth < foldat);
      rows.push({ type: "node", node: i, level, key, expandable, expanded });
      if (expanded) {
        const depth = choice === true ? 1 : task.depth + 1;
        if ((o.flags[i] & 3) === 2) todo.push({ t: "node", i: i + 1 + o.sizes[i + 1], level: level + 1, depth });
        todo.push({ t: "node", i: i + 1, level: level + 1, depth });
      }
    } else if (task.t === "member") {
      // a node of an opened run, with its other part; the next one after it
      const { i, k, length } = task;
      const { larger, other } = parts(o, i);
      const key = `n${i}`;
      const expanded = other >= 0 && opened(key, true);
      rows.push({ type: "node", node: i, level, key, expandable: other >= 0, expanded, member: true });
      if (k + 1 < length) {
        if ((k + 1) % runpage === 0) todo.push({ t: "more", i: larger, k: k + 1, length, level });
        else todo.push({ t: "member", i: larger, k: k + 1, length, level });
      }
      if (expanded) todo.push({ t: "node", i: other, level: level + 1, depth: 1 });
    } else if (task.t === "more") {
      const key = `m${task.i}`;
      const expanded = opened(key, false);
      rows.push({ type: "more", node: task.i, level, key, expandable: true, expanded, left: task.length - task.k });
      if (expanded) todo.push({ ...task, t: "member", level: level + 1 });
    }
  }
  return rows;
}

// The name of a row's item and its text as shown.
function rowname(row) {
  const o = tree.outline;
  if (row.type === "rest") return "more items; fold some to see them";
  if (row.type === "more") return `${grouped.format(row.left)} more of the run`;
  if (row.type === "run") {
    const kind = (o.flags[row.node] & 3) === 1 ? "abstractions" : "applications";
    const name = `run of ${grouped.format(row.length)} ${kind}`;
    return row.expanded ? name : `${name}, ${grouped.format(o.sizes[row.node])} nodes`;
  }
  const name = nodename(o, row.node);
  return row.expandable && !row.expanded && !row.member ? `${name}, ${grouped.format(o.sizes[row.node])} nodes` : name;
}

// --- drawing: the rows in sight only

function measure() {
  tree.rowheight = parseFloat(getComputedStyle(view).getPropertyValue("--treerow")) || 22;
  tree.viewheight = view.clientHeight;
  tree.scrolltop = view.scrollTop;
}

function rowelement(k) {
  while (tree.drawn.length <= k) {
    const row = document.createElement("div");
    row.setAttribute("role", "treeitem");
    row.className = "treerow";
    const twisty = document.createElement("span");
    twisty.className = "twisty";
    twisty.setAttribute("aria-hidden", "true");
    const label = document.createElement("span");
    label.className = "treelabel";
    label.setAttribute("aria-hidden", "true");
    const count = document.createElement("span");
    count.className = "treecount";
    count.setAttribute("aria-hidden", "true");
    row.append(twisty, label, count);
    tree.drawn.push(row);
  }
  return tree.drawn[k];
}

// The classes of a node's marks, as the transcript draws them.
function markclasses(o, i) {
  const flags = o.flags[i];
  const own = (flags >> 2) & 31;
  const within = (flags >> 7) & 31;
  const classes = [];
  if (own & redexbit) classes.push("redex");
  if (within & abstractionbit) classes.push("m2");
  if (within & argumentbit) classes.push("m4");
  if ((within & copybit) || (own & renamedbit)) classes.push("stepmark");
  return classes;
}

function draw() {
  const rows = tree.rows;
  const spacer = view.firstElementChild;
  spacer.style.height = `${rows.length * tree.rowheight}px`;
  const first = Math.max(0, Math.floor(tree.scrolltop / tree.rowheight) - spare);
  const last = Math.min(rows.length, Math.ceil((tree.scrolltop + tree.viewheight) / tree.rowheight) + spare);
  const o = tree.outline;
  const elements = [];
  for (let r = first; r < last; ++r) {
    const row = rows[r];
    const element = rowelement(r - first);
    element.id = `treeitem${r}`;
    element.style.top = `${r * tree.rowheight}px`;
    element.style.paddingLeft = `${4 + 16 * Math.min(row.level - 1, 40)}px`;
    element.setAttribute("aria-level", String(row.level));
    element.setAttribute("aria-label", rowname(row));
    element.setAttribute("aria-selected", r === tree.active ? "true" : "false");
    if (row.expandable) element.setAttribute("aria-expanded", row.expanded ? "true" : "false");
    else element.removeAttribute("aria-expanded");
    element.dataset.row = String(r);
    const [twisty, label, count] = element.children;
    twisty.textContent = row.expandable ? (row.expanded ? "▾" : "▸") : "";
    let classes = "treelabel";
    let text;
    let counted = "";
    if (row.type === "node") {
      const kind = o.flags[row.node] & 3;
      text = kind === 2 ? "application" : (kind === 1 ? "λ" : "") + o.namelist[o.names[row.node]];
      classes += ` k${kind} ${markclasses(o, row.node).join(" ")}`;
      if (row.expandable && !row.expanded && !row.member) counted = `${grouped.format(o.sizes[row.node])} nodes`;
    } else {
      text = rowname(row);
      classes += " fold";
    }
    label.className = classes;
    label.textContent = text;
    count.textContent = counted;
    element.classList.toggle("active", r === tree.active);
    elements.push(element);
  }
  view.replaceChildren(spacer, ...elements);
  if (rows.length !== 0) view.setAttribute("aria-activedescendant", `treeitem${tree.active}`);
  else view.removeAttribute("aria-activedescendant");
}

// The active row in sight, then drawn.
function reveal() {
  const top = tree.active * tree.rowheight;
  if (top < tree.scrolltop) tree.scrolltop = top;
  else if (top + tree.rowheight > tree.scrolltop + tree.viewheight)
    tree.scrolltop = Math.max(0, top + tree.rowheight - tree.viewheight);
  draw();
  view.scrollTop = tree.scrolltop;
}

// The rows made again after an item was opened or folded, the active item kept.
function remake() {
  const key = tree.rows[tree.active]?.key;
  tree.rows = makerows();
  const at = tree.rows.findIndex((row) => row.key === key);
  tree.active = at >= 0 ? at : Math.min(tree.active, Math.max(0, tree.rows.length - 1));
  reveal();
}

function setopen(r, expanded) {
  const row = tree.rows[r];
  if (row === undefined || !row.expandable || row.expanded === expanded) return;
  tree.open.set(row.key, expanded);
  tree.active = r;
  remake();
}

// --- keys, as in any tree view

function parentrow(r) {
  const level = tree.rows[r].level;
  for (let p = r - 1; p >= 0; --p) if (tree.rows[p].level < level) return p;
  return r;
}

function moveto(r) {
  tree.active = Math.min(Math.max(r, 0), tree.rows.length - 1);
  reveal();
}

function playkey(key) {
  const rows = tree.rows;
  if (rows.length === 0) return false;
  const r = tree.active;
  const row = rows[r];
  const page = Math.max(1, Math.floor(tree.viewheight / tree.rowheight) - 1);
  switch (key.key) {
    case "ArrowDown": moveto(r + 1); break;
    case "ArrowUp": moveto(r - 1); break;
    case "Home": moveto(0); break;
    case "End": moveto(rows.length - 1); break;
    case "PageDown": moveto(r + page); break;
    case "PageUp": moveto(r - page); break;
    case "ArrowRight":
      if (row.expandable && !row.expanded) setopen(r, true);
      else if (row.expandable && r + 1 < rows.length && rows[r + 1].level > row.level) moveto(r + 1);
      break;
    case "ArrowLeft":
      if (row.expandable && row.expanded) setopen(r, false);
      else moveto(parentrow(r));
      break;
    case "Enter":
    case " ":
      if (row.expandable) setopen(r, !row.expanded);
      break;
    case "*": {  // opens every item at the active item's level under the same parent
      const p = parentrow(r);
      const from = p === r ? 0 : p + 1;
      for (let s = from; s < rows.length && rows[s].level >= row.level; ++s)
        if (rows[s].level === row.level && rows[s].expandable && !rows[s].expanded) tree.open.set(rows[s].key, true);
      remake();
      break;
    }
    default:
      return false;
  }
  return true;
}

// --- which line, and its outline from the engine

// The first line of text, found by indexOf: a regular expression over a line of megabytes
// takes a tenth of a second.
function firstline(text) {
  let end = text.length;
  for (const brk of ["\n", "\u2028", "\u2029"]) {
    const at = text.indexOf(brk);
    if (at >= 0 && at < end) end = at;
  }
  return end === text.length ? text : text.substring(0, end);
}

// The line that the tree is to show: the transcript's line that holds the caret, when the
// user put it there; otherwise the newest term line; the input line when no transcript
// shows. key tells one line from another: the input line's text, or a transcript line's
// lineid.
function wantedline() {
  if (!isvisible(tedit) || transcript.count === 0) {
    const text = firstline(sedit.value);
    return { key: text, text: () => text, own: () => new Uint32Array(0), title: "the input line" };
  }
  const count = transcript.count;
  let i = count - 1;
  if (tree.picked) {
    i = transcript.placeofposition(transcript.selection.end).line;
  } else {
    while (i > 0 && !isstepline(transcript.line(i))) --i;
  }
  const line = transcript.line(i);
  const number = transcript.removedlines + i + 1;
  return {
    key: transcript.lineid(i),
    text: () => String(line.text),
    own: () => Uint32Array.from(line.marks),
    title: i === 0 && transcript.removedlines === 0 ? "the input line" : `line ${grouped.format(number)}`,
  };
}

function isstepline(line) {
  const text = line.text;
  return text.length >= stepprefix.length && text.substring(0, stepprefix.length) === stepprefix;
}

// Whether the tree is behind what it is to show: a question put off or asked (the page's
// data-treedue attribute, which the tests wait on).
function due(behind) {
  document.body.dataset.treedue = behind ? "1" : "0";
}

// Asks for the outline of the wanted line, unless it is held or asked already. While
// answers come quickly one after another (a run's batches), it asks at most once every
// pause ms, so that reading the newest line again and again does not slow the run down.
function follow() {
  if (!tree.shown) return;
  if (transcript.count !== tree.linecount) {
    tree.linecount = transcript.count;
    tree.picked = false;
  }
  placepanel();
  tree.wanted = wantedline();
  if (tree.asked !== null) return;  // the answer's follow comes back here
  if (tree.wanted.key === tree.key) {
    due(false);
    return;
  }
  const wait = tree.answered + pause - performance.now();
  if (wait > 0) {
    clearTimeout(tree.later);
    tree.later = setTimeout(follow, wait);
    due(true);
    return;
  }
  due(true);
  tree.asked = tree.wanted.key;
  ask({ op: "tree", id: ++tree.id, line: tree.wanted.text(), own: tree.wanted.own() });
}

// The engine's answer: the outline of the line asked for.
export function treedone(answer) {
  if (answer.id !== tree.id) return;
  tree.answered = performance.now();
  tree.key = tree.asked;
  tree.asked = null;
  if (answer.count < 0) {
    tree.outline = null;
    caption.textContent = `Tree of ${tree.wanted.title}: no lambda-term`;
  } else {
    tree.outline = { ...answer, namelist: answer.nametext.split("\n") };
    caption.textContent = `Tree of ${tree.wanted.title}: ${grouped.format(answer.count)} nodes`;
  }
  tree.open = new Map();
  tree.active = 0;
  tree.scrolltop = 0;
  tree.rows = makerows();
  measure();
  reveal();
  follow();  // the line may have changed meanwhile
}

// On a phone the tree takes the transcript's place while the transcript shows; elsewhere,
// and in the entry view, it stands below the toolbar.
function placepanel() {
  const inclient = phone.matches && isvisible(tedit);
  const parent = inclient ? client : home;
  if (panel.parentElement !== parent) parent.append(panel);
  panel.classList.toggle("intranscript", inclient);
}

function toggle() {
  tree.shown = !tree.shown;
  treeb.setAttribute("aria-pressed", tree.shown ? "true" : "false");
  panel.hidden = !tree.shown;
  if (!tree.shown) due(false);
  if (tree.shown) {
    tree.key = null;  // asked again: the line may have changed while the tree was away
    tree.answered = -Infinity;  // and at once
    follow();  // drawn when the answer comes
  }
}

let typing = 0;  // the timer of the input line's tree while the user types

export function wiretree() {
  treeb.addEventListener("click", toggle);
  document.addEventListener("keydown", (event) => {
    if (event.altKey && event.shiftKey && !event.ctrlKey && !event.metaKey && event.code === "KeyT") {
      event.preventDefault();
      treeb.click();
    }
  });
  view.addEventListener("keydown", (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    if (playkey(event)) event.preventDefault();
  });
  playedby(view, { key: (key) => playkey(key) });
  view.addEventListener("click", (event) => {
    const element = event.target.closest(".treerow");
    if (element === null) return;
    const r = Number(element.dataset.row);
    if (event.target.classList.contains("twisty") || tree.active === r) setopen(r, !tree.rows[r].expanded);
    else moveto(r);
  });
  view.addEventListener("scroll", () => {
    tree.scrolltop = view.scrollTop;
    draw();
  });
  new ResizeObserver(() => {
    if (!tree.shown) return;
    measure();
    draw();
  }).observe(view);
  // The caret put into the transcript picks its line.
  const picked = () => {
    tree.picked = true;
    follow();
  };
  tedit.addEventListener("mouseup", picked);
  tedit.addEventListener("keyup", (event) => { if (event.key.startsWith("Arrow") || event.key === "Home" || event.key === "End" || event.key.startsWith("Page")) picked(); });
  sedit.addEventListener("input", () => {
    if (!tree.shown) return;
    clearTimeout(typing);
    typing = setTimeout(follow, 150);
    due(true);
  });
  phone.addEventListener("change", follow);
}

// After each answer of the engine that adds or drops lines, and after New term.
export const followtree = follow;

// What tests may read: every row made, as [level, name, expanded or null], and the row
// that is active; and open(r), which opens row r as a click on it would.
export const treestate = {
  open(r) { setopen(r, true); },
  get rows() { return tree.rows.map((row) => [row.level, rowname(row), row.expandable ? row.expanded : null]); },
  get active() { return tree.active; },
  get nodes() { return tree.outline?.count ?? -1; },
  get kinds() { return tree.outline === null ? [] : Array.from(tree.outline.flags, (f) => kindnames[f & 3]); },
};
