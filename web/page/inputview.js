// The input editor: editable lines of any length kept as data, not wrapped, scrolled
// across, with only the characters in sight in the document, as the window's Tinputview.
// Each line keeps the x of every chunkcolumns-th column, so that a change costs time
// linear in its line with a small constant, and a caret move or a repaint only what is in
// sight; a browser's textarea lays out its whole value at every change and stalls the page
// for seconds on a line of megabytes.
//
// It is the element <input-view>, with a textarea's scripting interface where the page and
// its tests use one: value, selectionStart, selectionEnd, selectionDirection,
// setSelectionRange, setRangeText, focus; and it raises input events after the changes that
// the user makes. Keys and input methods reach a small textarea of its own that holds the
// caret's line near the caret (for input methods and screen readers), never the text.
import { columnat, fontof, issecondhalf, offsetatscroll, scrollextent, scrollforoffset, widthtable } from "./textmetrics.js";

const chunkcolumns = 256;  // columns between two kept x positions of a line
// A change measures this many columns of its line at once, and the rest in slices of
// slicecolumns, in tasks that stop after slicemilliseconds (whole chunks each).
const eagercolumns = 1 << 16;
const slicecolumns = 1 << 14;
const slicemilliseconds = 8;
const surrounding = 512;   // characters either side of the caret that the inner textarea holds
const padleft = 4;         // blank pixels left and right of the text
const padtop = 3;          // and above the first row

// The lines of text: CR LF is one break, every other break character one each. A change
// asks for the lines of the same text several times (to keep it for undo, to apply it, to
// place the selection after it), so the last answer is kept: a paste of megabytes is split
// once.
let lastsplit = { text: "", lines: [""] };
function splitlines(text) {
  if (text !== lastsplit.text) lastsplit = { text, lines: text.split(/\r\n|[\r\n\u2028\u2029]/) };
  return lastsplit.lines;
}

const shadowstyle = `
:host { display: block; cursor: text; }
.layer { position: sticky; left: 0; top: 0; overflow: hidden; }
.row { position: absolute; white-space: pre; font-kerning: none; font-variant-ligatures: none;
       text-rendering: optimizeSpeed; }
.sel { background: Highlight; color: HighlightText; }
.caret { position: absolute; width: 1px; background: currentColor; }
:host(:focus-within) .caret { animation: blink 1s steps(1) infinite; }
@keyframes blink { 50% { visibility: hidden; } }
.preedit { position: absolute; white-space: pre; background: Field; text-decoration: underline; }
.sink { position: absolute; left: 0; top: 0; width: 1px; padding: 0; border: 0; margin: 0;
        opacity: 0; resize: none; overflow: hidden; white-space: pre; font: inherit;
        line-height: inherit; outline: none; pointer-events: none; }
.space { height: 1px; }
`;

class inputview extends HTMLElement {
  static formAssociated = true;  // a label can name it

  constructor() {
    super();
    const internals = this.attachInternals();
    this.internals = internals;
    // No role of its own: to a screen reader the input editor is the small textarea inside
    // it, which takes the keys and the focus and bears the labels' name (connectedCallback).
    internals.role = "none";
    const root = this.attachShadow({ mode: "open", delegatesFocus: true });
    root.innerHTML = `<style>${shadowstyle}</style><div class="layer"></div><div class="space"></div>`;
    this.layer = root.querySelector(".layer");
    this.space = root.querySelector(".space");
    this.sink = document.createElement("textarea");
    this.sink.className = "sink";
    this.sink.setAttribute("spellcheck", "false");
    this.sink.setAttribute("autocomplete", "off");
    this.sink.setAttribute("autocapitalize", "off");
    this.caretmark = document.createElement("div");
    this.caretmark.className = "caret";
    this.preeditmark = document.createElement("div");
    this.preeditmark.className = "preedit";
    this.layer.append(this.sink);
    this.rows = [];                // row elements, reused
    this.widths = null;            // made at first use, once the page's styles apply
    this.pending = new Set();      // lines not measured to their end yet
    this.pendingtask = 0;          // the timer of the task that measures them, 0: none
    this.caretestimated = false;   // the caret was brought in sight at an estimated x
    this.lines = [this.newline("")];
    this.anchor = 0;
    this.caret = 0;
    this.goalx = -1;               // x kept by Up and Down; negative: none
    this.undos = [];               // the changes made, oldest first
    this.redos = [];               // the changes taken back, latest last
    this.preedit = "";             // an input method's composition, shown at the caret
    this.toprow = 0;               // the first line in sight
    this.dragging = false;
    this.sinkfrom = 0;             // the caret line's column where the inner textarea's text begins

    const sink = this.sink;
    sink.addEventListener("keydown", (event) => this.keydown(event));
    sink.addEventListener("beforeinput", (event) => this.beforeinput(event));
    sink.addEventListener("compositionupdate", (event) => {
      this.preedit = event.data;
      this.render();
    });
    sink.addEventListener("compositionend", (event) => {
      this.preedit = "";
      if (event.data) this.typetext(event.data, true, "insertCompositionText");
      else this.render();
      this.mirror();
    });
    sink.addEventListener("paste", (event) => {
      event.preventDefault();
      const text = event.clipboardData.getData("text/plain");
      if (text !== "") this.typetext(text, false, "insertFromPaste");
    });
    // Ctrl+C and Ctrl+X: the selection as plain text, whatever its length.
    sink.addEventListener("beforecopy", (event) => { if (this.hasselection()) event.preventDefault(); });
    sink.addEventListener("beforecut", (event) => { if (this.hasselection()) event.preventDefault(); });
    const copy = (event, cut) => {
      event.preventDefault();
      if (!this.hasselection()) return;
      event.clipboardData.setData("text/plain", this.textbetween(this.anchor, this.caret, "\n"));
      if (cut) this.replace(this.anchor, this.caret, "", false, "deleteByCut");
    };
    sink.addEventListener("copy", (event) => copy(event, false));
    sink.addEventListener("cut", (event) => copy(event, true));
    sink.addEventListener("focus", () => this.render());
    sink.addEventListener("blur", () => this.render());
    this.addEventListener("mousedown", (event) => this.mousedown(event));
    this.addEventListener("dblclick", (event) => this.doubleclick(event));
    this.addEventListener("scroll", () => this.render());
    addEventListener("mousemove", (event) => {
      if (this.dragging) this.movecaret(this.positionat(event), true);
    });
    addEventListener("mouseup", () => { this.dragging = false; });
    new ResizeObserver(() => this.changed(false)).observe(this);
  }

  // --- the textarea's interface

  get value() {
    return this.lines.length === 1 ? this.lines[0].text : this.lines.map((line) => line.text).join("\n");
  }

  // Replaces the text, with the caret at its end; forgets what can be undone.
  set value(text) {
    this.lines = [this.newline("")];
    this.preedit = "";
    this.apply(0, 0, String(text));
    this.undos = [];
    this.redos = [];
    this.changed();
  }

  get selectionStart() { return Math.min(this.anchor, this.caret); }
  get selectionEnd() { return Math.max(this.anchor, this.caret); }
  get selectionDirection() { return this.caret < this.anchor ? "backward" : "forward"; }

  setSelectionRange(start, end, direction = "forward") {
    const last = this.endposition();
    start = Math.min(Math.max(Number(start) || 0, 0), last);
    end = Math.min(Math.max(Number(end) || 0, start), last);
    if (direction === "backward") this.setselection(end, start);
    else this.setselection(start, end);
  }

  // Replaces the text between start and end by text, as a textarea does; mode tells where
  // the selection goes: "select" around it, "start" before it, "end" after it, "preserve"
  // (the default) where it was, moved with the text after it.
  setRangeText(text, start = this.selectionStart, end = this.selectionEnd, mode = "preserve") {
    text = String(text);
    const last = this.endposition();
    start = Math.min(Math.max(start, 0), last);
    end = Math.min(Math.max(end, start), last);
    const anchor = this.anchor;
    const caret = this.caret;
    this.replace(start, end, text, false, "insertText", false);
    const after = start + this.normalized(text).length;
    const moved = (p) => (p <= start ? p : p >= end ? p + after - end : start);
    if (mode === "select") this.setselection(start, after);
    else if (mode === "start") this.setselection(start, start);
    else if (mode === "end") this.setselection(after, after);
    else this.setselection(moved(anchor), moved(caret));
  }

  focus(options) {
    this.sink.focus(options);
  }

  // --- lines and positions

  measures() {
    if (this.widths === null) this.widths = new widthtable(fontof(this));
    return this.widths;
  }

  rowheight() {
    if (this.height === undefined) this.height = parseFloat(getComputedStyle(this).lineHeight) || 15;
    return this.height;
  }

  newline(text) {
    const line = { text, chunkx: new Float64Array(1), width: 0, measured: 0, xmeasured: 0, average: 0 };
    if (this.isConnected || this.widths !== null) this.measure(line, 0);
    return line;
  }

  // Takes the measures of line from column from on as unknown: the x positions kept before
  // it stand. The first eagercolumns columns from there are measured at once, the rest in
  // slices in tasks of their own (measurepending), so that a change to a line of megabytes
  // never stalls the page; until then the x of a column past the measured part is
  // estimated from the line's average advance.
  measure(line, from) {
    const n = line.text.length;
    const chunks = Math.floor(n / chunkcolumns) + 1;
    // The unit before from may be the first half of a pair that from changed.
    const chunk = Math.min(Math.floor(Math.max(from - 1, 0) / chunkcolumns), line.chunkx.length - 1);
    const start = Math.min(Math.max(chunk, 0) * chunkcolumns, line.measured);
    if (line.chunkx.length !== chunks) {
      const kept = new Float64Array(chunks);
      kept.set(line.chunkx.subarray(0, Math.min(start / chunkcolumns + 1, chunks)));
      line.chunkx = kept;
    }
    line.measured = start;
    line.xmeasured = start === 0 ? 0 : line.chunkx[start / chunkcolumns];
    line.average = 0;
    this.measureto(line, start + eagercolumns);
    if (line.measured < n) {
      this.pending.add(line);
      if (this.pendingtask === 0) this.pendingtask = setTimeout(() => this.measurepending(), 0);
    }
  }

  // Measures line on from its measured part up to column end (a whole number of chunks, or
  // the line's end), and estimates its width.
  measureto(line, end) {
    const widths = this.measures();
    const text = line.text;
    const n = text.length;
    end = Math.min(end, n);
    const chunkx = line.chunkx;
    const table = widths.widths;
    let i = line.measured;
    let x = line.xmeasured;
    for (; i < end; ++i) {
      if (i % chunkcolumns === 0) chunkx[i / chunkcolumns] = x;
      const c = text.charCodeAt(i);
      const w = table[c];
      x += w >= 0 && (c < 0xd800 || c >= 0xe000) ? w : widths.advance(text, i);
    }
    if (i % chunkcolumns === 0 && i / chunkcolumns < chunkx.length) chunkx[i / chunkcolumns] = x;
    line.measured = i;
    line.xmeasured = x;
    if (i >= n) {
      line.width = x;
      return;
    }
    if (line.average === 0 || i >= chunkcolumns) {
      // the advance of the measured part, or of a sample when there is little of it
      const sample = Math.min(n, chunkcolumns);
      line.average = i >= chunkcolumns ? x / i : widths.span(text, 0, sample) / sample || widths.blank || 1;
    }
    line.width = x + (n - i) * line.average;
  }

  // Measures the lines waiting for it, a slice at a time: each task stops after
  // slicemilliseconds and leaves the rest to the next. Once all are measured, the scroll
  // range is made exact, and the caret, if its x was estimated, is brought in sight again.
  measurepending() {
    const started = performance.now();
    for (const line of this.pending) {
      if (!this.lines.includes(line)) {
        this.pending.delete(line);
        continue;
      }
      while (line.measured < line.text.length && performance.now() - started < slicemilliseconds)
        this.measureto(line, line.measured + slicecolumns);
      if (line.measured >= line.text.length) this.pending.delete(line);
      else break;
    }
    if (this.pending.size > 0) {
      this.pendingtask = setTimeout(() => this.measurepending(), 0);
      return;
    }
    this.pendingtask = 0;
    const follow = this.caretestimated;
    this.caretestimated = false;
    this.changed(follow);
  }

  // The x of the start of chunk k of line: kept, or estimated past the measured part.
  chunkxof(line, k) {
    const column = k * chunkcolumns;
    if (column <= line.measured) return line.chunkx[k];
    return line.xmeasured + (column - line.measured) * line.average;
  }

  xof(line, column) {
    column = Math.min(Math.max(column, 0), line.text.length);
    const chunk = Math.floor(column / chunkcolumns);
    let x = this.chunkxof(line, chunk);
    const widths = this.measures();
    for (let i = chunk * chunkcolumns; i < column; ++i) x += widths.advance(line.text, i);
    return x;
  }

  // The column nearest to x in line: a search among the kept positions, then a walk of at
  // most one chunk.
  columnat(line, x) {
    let low = 0;
    let high = line.chunkx.length;
    while (low < high) {  // the chunks that begin at or before x
      const middle = (low + high) >> 1;
      if (this.chunkxof(line, middle) <= x) low = middle + 1;
      else high = middle;
    }
    const chunk = Math.max(0, low - 1);
    let i = chunk * chunkcolumns;
    if (issecondhalf(line.text, i)) ++i;  // a chunk may begin on the second half of a pair
    return columnat(line.text, i, line.text.length, x - this.xof(line, i), this.measures());
  }

  linestart(index) {
    let start = 0;
    for (let i = 0; i < index && i < this.lines.length; ++i) start += this.lines[i].text.length + 1;
    return start;
  }

  placeof(position) {
    let line = 0;
    for (const record of this.lines) {
      if (position <= record.text.length || line + 1 === this.lines.length)
        return { line, column: Math.min(Math.max(position, 0), record.text.length) };
      position -= record.text.length + 1;
      ++line;
    }
    return { line: 0, column: 0 };
  }

  positionof(place) {
    return this.linestart(place.line) + place.column;
  }

  // The start and the end of the line that holds position, as positions in value; time
  // linear in the count of lines, not in their length.
  linebounds(position) {
    const { line } = this.placeof(position);
    const start = this.linestart(line);
    return { start, end: start + this.lines[line].text.length };
  }

  endposition() {
    return this.linestart(this.lines.length - 1) + this.lines.at(-1).text.length;
  }

  hasselection() { return this.anchor !== this.caret; }

  textbetween(from, to, linebreak) {
    const a = this.placeof(Math.min(from, to));
    const b = this.placeof(Math.max(from, to));
    const parts = [];
    for (let i = a.line; i <= b.line; ++i) {
      const text = this.lines[i].text;
      parts.push(text.substring(i === a.line ? a.column : 0, i === b.line ? b.column : text.length));
    }
    return parts.join(linebreak);
  }

  // text as it reads back once inserted: each of its line breaks one line feed.
  normalized(text) {
    const parts = splitlines(text);
    return parts.length === 1 ? text : parts.join("\n");
  }

  // --- changes

  // Replaces the text between positions from and to by text, caret right after it, keeps
  // the change for undo (typed characters in a row make one change) and, for a change that
  // the user made, tells the page with an input event of type kind.
  replace(from, to, text, typed = false, kind = "insertText", tell = true) {
    const last = this.endposition();
    const edit = {
      from: Math.min(Math.max(Math.min(from, to), 0), last),
      removed: this.textbetween(from, to, "\n"),
      added: this.normalized(text),
      anchor: this.anchor,
      caret: this.caret,
      typed: false,
    };
    edit.typed = typed && edit.removed === "";
    this.apply(from, to, text);
    this.redos = [];
    const previous = this.undos.at(-1);
    if (edit.typed && previous?.typed && previous.from + previous.added.length === edit.from) {
      previous.added += edit.added;
    } else if (edit.removed !== "" || edit.added !== "") {
      this.undos.push(edit);
    }
    this.changed();
    if (tell)
      this.dispatchEvent(new InputEvent("input", { bubbles: true, composed: true, inputType: kind,
                                                   data: kind.startsWith("insert") ? edit.added : null }));
  }

  undo() {
    const edit = this.undos.pop();
    if (edit === undefined) return;
    this.apply(edit.from, edit.from + edit.added.length, edit.removed);
    this.anchor = edit.anchor;
    this.caret = edit.caret;
    this.redos.push(edit);
    this.changed();
    this.dispatchEvent(new InputEvent("input", { bubbles: true, composed: true, inputType: "historyUndo" }));
  }

  redo() {
    const edit = this.redos.pop();
    if (edit === undefined) return;
    this.apply(edit.from, edit.from + edit.removed.length, edit.added);
    edit.typed = false;
    this.undos.push(edit);
    this.changed();
    this.dispatchEvent(new InputEvent("input", { bubbles: true, composed: true, inputType: "historyRedo" }));
  }

  // Replaces the text between positions from and to by text, caret right after it; the
  // lines outside the change keep their measures, the changed ones are measured from the
  // change on.
  apply(from, to, text) {
    const a = this.placeof(Math.min(from, to));
    const b = this.placeof(Math.max(from, to));
    const parts = splitlines(text);
    const endcolumn = parts.at(-1).length + (parts.length === 1 ? a.column : 0);
    const endline = a.line + parts.length - 1;
    const first = this.lines[a.line];
    if (parts.length === 1 && a.line === b.line) {
      // Within one line: the line moves only beyond the change, and is measured from it.
      first.text = first.text.substring(0, a.column) + parts[0] + first.text.substring(b.column);
      this.measure(first, a.column);
    } else {
      const tail = this.lines[b.line].text.substring(b.column);
      const added = parts.slice(1).map((part) => ({ text: part, chunkx: new Float64Array(1), width: 0, measured: 0,
                                                     xmeasured: 0, average: 0 }));
      first.text = first.text.substring(0, a.column) + parts[0];
      (added.length === 0 ? first : added.at(-1)).text += tail;
      this.measure(first, a.column);
      for (const line of added) this.measure(line, 0);
      this.lines.splice(a.line + 1, b.line - a.line, ...added);
    }
    this.anchor = this.caret = this.positionof({ line: endline, column: endcolumn });
    this.goalx = -1;
  }

  typetext(text, typed = false, kind = "insertText") {
    this.replace(this.anchor, this.caret, text, typed, kind);
  }

  removeselection(kind) {
    if (this.hasselection()) this.replace(this.anchor, this.caret, "", false, kind);
  }

  setselection(anchor, position) {
    const last = this.endposition();
    this.anchor = Math.min(Math.max(anchor, 0), last);
    this.caret = Math.min(Math.max(position, 0), last);
    this.goalx = -1;
    this.changed();
  }

  movecaret(position, keepanchor) {
    this.caret = Math.min(Math.max(position, 0), this.endposition());
    if (!keepanchor) this.anchor = this.caret;
    this.changed();
  }

  // The position one character on from position, a surrogate pair and a line break whole.
  nextcharacter(position, direction) {
    const place = this.placeof(position);
    let to = position + direction;
    if (issecondhalf(this.lines[place.line].text, place.column + direction)) to += direction;
    return Math.min(Math.max(to, 0), this.endposition());
  }

  // The start of the next or previous word: a run of characters other than blanks.
  nextword(position, direction) {
    const place = this.placeof(position);
    const text = this.lines[place.line].text;
    const blank = (i) => text.charCodeAt(i) === 32;
    let c = place.column;
    if (direction > 0) {
      if (c === text.length) return this.nextcharacter(position, 1);
      while (c < text.length && !blank(c)) ++c;
      while (c < text.length && blank(c)) ++c;
    } else {
      if (c === 0) return this.nextcharacter(position, -1);
      while (c > 0 && blank(c - 1)) --c;
      while (c > 0 && !blank(c - 1)) --c;
    }
    return this.positionof({ line: place.line, column: c });
  }

  // --- geometry and scrolling

  textwidth() {
    return Math.max(1, this.clientWidth - 2 * padleft);
  }

  visiblerows() {
    return Math.max(1, Math.floor((this.clientHeight - padtop) / this.rowheight()));
  }

  // The width of the content, and the range that the browser scrolls through for it.
  contentwidth() {
    let widest = 0;
    for (const line of this.lines) widest = Math.max(widest, line.width);
    return Math.ceil(widest) + 1 + 2 * padleft;
  }

  scrollx() {
    return offsetatscroll(this.scrollLeft, this.contentwidth(), this.clientWidth);
  }

  setscrollx(x) {
    this.scrollLeft = scrollforoffset(x, this.contentwidth(), this.clientWidth);
  }

  ensurecaretvisible() {
    const place = this.placeof(this.caret);
    const rows = this.visiblerows();
    if (place.line < this.toprow) this.toprow = place.line;
    else if (place.line >= this.toprow + rows) this.toprow = place.line - rows + 1;
    const line = this.lines[place.line];
    const x = this.xof(line, place.column);
    if (place.column > line.measured) this.caretestimated = true;
    const left = this.scrollx();
    const width = this.textwidth();
    if (x < left) this.setscrollx(Math.floor(x));
    else if (x + 1 > left + width) this.setscrollx(Math.ceil(x + 1 - width));
  }

  // After a change or a move: the scroll range, the caret in sight, the rows, and the
  // inner textarea.
  changed(ensure = true) {
    if (!this.isConnected) return;
    this.layer.style.width = this.clientWidth + "px";
    this.layer.style.height = this.clientHeight + "px";
    // the layer stands above the space: the space alone makes the width scrolled through
    this.space.style.width = scrollextent(this.contentwidth()) + "px";
    if (ensure) this.ensurecaretvisible();
    this.render();
    this.mirror();
  }

  positionat(event) {
    const box = this.getBoundingClientRect();
    const y = event.clientY - box.top - this.clientTop - padtop;
    const row = Math.min(Math.max(this.toprow + Math.floor(y / this.rowheight()), 0), this.lines.length - 1);
    const x = event.clientX - box.left - this.clientLeft - padleft + this.scrollx();
    return this.positionof({ line: row, column: this.columnat(this.lines[row], x) });
  }

  // --- painting

  // Writes the rows in sight, each with only the columns in sight: the selection in its
  // look, a selected line break as a selected blank; then the caret and a composition.
  render() {
    const height = this.rowheight();
    const left = this.scrollx();
    const width = this.clientWidth;
    const from = this.placeof(Math.min(this.anchor, this.caret));
    const to = this.placeof(Math.max(this.anchor, this.caret));
    const shown = Math.min(this.lines.length - this.toprow, this.visiblerows() + 1);
    for (let k = 0; k < shown; ++k) {
      const index = this.toprow + k;
      const line = this.lines[index];
      let s = this.columnat(line, left - padleft);
      if (s > 0 && this.xof(line, s) > left - padleft) s -= issecondhalf(line.text, s - 1) ? 2 : 1;
      const sx = this.xof(line, s);
      let e = s;
      let ex = sx;
      const widths = this.measures();
      while (e < line.text.length && ex < left + width) {
        ex += widths.advance(line.text, e);
        ++e;
      }
      if (issecondhalf(line.text, e)) ++e;
      const a = index < from.line ? e : index > from.line ? s : Math.min(Math.max(from.column, s), e);
      const b = index < to.line ? e : index > to.line ? s : Math.min(Math.max(to.column, s), e);
      const pieces = [];
      if (a > s) pieces.push(line.text.substring(s, a));
      if (b > a) pieces.push(this.span("sel", line.text.substring(a, b)));
      if (e > b) pieces.push(line.text.substring(b, e));
      if (index >= from.line && index < to.line && e === line.text.length) pieces.push(this.span("sel", " "));
      const row = this.rowelement(k);
      row.style.left = padleft + sx - left + "px";
      row.style.top = padtop + k * height + "px";
      row.replaceChildren(...pieces);
    }
    for (let k = Math.max(shown, 0); k < this.rows.length; ++k) this.rows[k].hidden = true;
    this.rendercaret(left, height);
  }

  rowelement(k) {
    while (this.rows.length <= k) {
      const row = document.createElement("div");
      row.className = "row";
      this.rows.push(row);
      this.layer.append(row);
    }
    this.rows[k].hidden = false;
    return this.rows[k];
  }

  span(classes, text) {
    const made = document.createElement("span");
    made.className = classes;
    made.textContent = text;
    return made;
  }

  // The caret's rectangle in the view's client area.
  caretrect() {
    const place = this.placeof(this.caret);
    const x = padleft + Math.floor(this.xof(this.lines[place.line], place.column)) - this.scrollx();
    const y = padtop + (place.line - this.toprow) * this.rowheight();
    return { x, y };
  }

  rendercaret(left, height) {
    const { x, y } = this.caretrect();
    this.sink.style.left = Math.min(Math.max(x, 0), this.clientWidth - 1) + "px";
    this.sink.style.top = y + "px";
    this.sink.style.height = height + "px";
    if (this.shadowRoot.activeElement !== this.sink) {
      this.caretmark.remove();
      this.preeditmark.remove();
      return;
    }
    this.caretmark.style.left = x + "px";
    this.caretmark.style.top = y + "px";
    this.caretmark.style.height = height + "px";
    // restarts the blink: the caret shows at once after a move or a change
    this.caretmark.remove();
    this.layer.append(this.caretmark);
    if (this.preedit === "") {
      this.preeditmark.remove();
    } else {
      this.preeditmark.textContent = this.preedit;
      this.preeditmark.style.left = x + "px";
      this.preeditmark.style.top = y + "px";
      this.layer.append(this.preeditmark);
    }
  }

  // The inner textarea holds the caret's line near the caret, with the selection within
  // it, for input methods and screen readers.
  mirror() {
    if (this.preedit !== "") return;  // a composition is under way in it
    const place = this.placeof(this.caret);
    const text = this.lines[place.line].text;
    const from = Math.max(0, place.column - surrounding);
    const to = Math.min(text.length, place.column + surrounding);
    const near = text.substring(from, to);
    if (this.sink.value !== near) this.sink.value = near;
    this.sinkfrom = from;
    const a = this.placeof(this.anchor);
    const anchor = a.line === place.line ? a.column : a.line < place.line ? 0 : text.length;
    const clamp = (c) => Math.min(Math.max(c, from), to) - from;
    if (anchor <= place.column) this.sink.setSelectionRange(clamp(anchor), clamp(place.column), "forward");
    else this.sink.setSelectionRange(clamp(place.column), clamp(anchor), "backward");
  }

  // --- keys, input and the mouse

  // The editing and moving keys; characters come through beforeinput.
  keydown(event) {
    if (event.isComposing) return;
    const control = event.ctrlKey || event.metaKey;
    const keep = event.shiftKey;
    const key = event.key;
    const lower = key.length === 1 ? key.toLowerCase() : key;
    const place = this.placeof(this.caret);
    const start = this.linestart(place.line);
    const torow = (rows) => {
      if (this.goalx < 0) this.goalx = this.xof(this.lines[place.line], place.column);
      const row = Math.min(Math.max(place.line + rows, 0), this.lines.length - 1);
      const kept = this.goalx;
      this.movecaret(this.positionof({ line: row, column: this.columnat(this.lines[row], kept) }), keep);
      this.goalx = kept;
    };
    const to = (position) => {
      this.goalx = -1;
      this.movecaret(position, keep);
    };
    const remove = (position, kind) => {
      if (!this.hasselection()) this.anchor = position;
      this.removeselection(kind);
    };
    if (control && !event.altKey && lower === "a") {
      this.anchor = 0;
      this.goalx = -1;
      this.movecaret(this.endposition(), true);
    } else if (control && !event.altKey && lower === "z" && !keep) {
      this.undo();
    } else if (control && !event.altKey && (lower === "y" || (lower === "z" && keep))) {
      this.redo();
    } else if (event.altKey) {
      return;
    } else if (key === "Home") {
      to(control ? 0 : start);
    } else if (key === "End") {
      to(control ? this.endposition() : start + this.lines[place.line].text.length);
    } else if (key === "ArrowLeft") {
      if (control) to(this.nextword(this.caret, -1));
      else to(!keep && this.hasselection() ? this.selectionStart : this.nextcharacter(this.caret, -1));
    } else if (key === "ArrowRight") {
      if (control) to(this.nextword(this.caret, 1));
      else to(!keep && this.hasselection() ? this.selectionEnd : this.nextcharacter(this.caret, 1));
    } else if (key === "ArrowUp") {
      torow(-1);
    } else if (key === "ArrowDown") {
      torow(1);
    } else if (key === "PageUp") {
      torow(-this.visiblerows());
    } else if (key === "PageDown") {
      torow(this.visiblerows());
    } else if (key === "Backspace") {
      remove(control ? this.nextword(this.caret, -1) : this.nextcharacter(this.caret, -1),
             control ? "deleteWordBackward" : "deleteContentBackward");
    } else if (key === "Delete") {
      remove(control ? this.nextword(this.caret, 1) : this.nextcharacter(this.caret, 1),
             control ? "deleteWordForward" : "deleteContentForward");
    } else if (key === "Enter") {
      // With or without Shift, every break here is a new line.
      this.typetext("\n", false, "insertLineBreak");
    } else {
      return;
    }
    event.preventDefault();
  }

  // A key played again after it waited for its turn (queue.js; key: what its keydown said):
  // acts as it would have when it came, a character typed.
  playkey(key) {
    const event = { ...key, isComposing: false, defaultPrevented: false, preventDefault() { this.defaultPrevented = true; } };
    this.keydown(event);
    if (!event.defaultPrevented && !key.ctrlKey && !key.metaKey && !key.altKey && [...key.key].length === 1)
      this.typetext(key.key, true);
  }

  // Text that the keyboard or the browser puts in: taken into the lines, never into the
  // inner textarea; a composition is taken when it ends.
  beforeinput(event) {
    if (event.isComposing || event.inputType === "insertCompositionText") return;
    event.preventDefault();
    if (event.inputType === "insertText" || event.inputType === "insertReplacementText") {
      const text = event.data ?? event.dataTransfer?.getData("text/plain") ?? "";
      if (text !== "") this.typetext(text, true, event.inputType);
    } else if (event.inputType === "insertLineBreak" || event.inputType === "insertParagraph") {
      this.typetext("\n", false, "insertLineBreak");
    } else if (event.inputType === "historyUndo") {
      this.undo();
    } else if (event.inputType === "historyRedo") {
      this.redo();
    }
  }

  mousedown(event) {
    if (event.button !== 0) return;
    const box = this.getBoundingClientRect();
    // The scroll bar is the browser's.
    if (event.clientY - box.top - this.clientTop >= this.clientHeight) return;
    event.preventDefault();
    this.sink.focus({ preventScroll: true });
    this.goalx = -1;
    this.movecaret(this.positionat(event), event.shiftKey);
    this.dragging = true;
  }

  // The run of characters other than blanks under the pointer.
  doubleclick(event) {
    const place = this.placeof(this.positionat(event));
    const text = this.lines[place.line].text;
    let a = place.column;
    let b = a;
    while (a > 0 && text.charCodeAt(a - 1) !== 32) --a;
    while (b < text.length && text.charCodeAt(b) !== 32) ++b;
    this.anchor = this.positionof({ line: place.line, column: a });
    this.movecaret(this.positionof({ line: place.line, column: b }), true);
  }

  connectedCallback() {
    for (const line of this.lines) this.measure(line, 0);
    this.changed(false);
    // The inner textarea, which has the focus, takes its name from the element's labels, as
    // they are and as they change.
    const name = () => this.sink.setAttribute("aria-label", [...this.labels].map((l) => l.textContent).join(" "));
    for (const label of this.labels)
      new MutationObserver(name).observe(label, { childList: true, characterData: true, subtree: true });
    name();
  }

  // The labels that name it, as a textarea's.
  get labels() {
    return this.internals.labels;
  }

  // The first line, the input line, without the text of the lines after it.
  get firstline() {
    return this.lines[0].text;
  }
}

customElements.define("input-view", inputview);
