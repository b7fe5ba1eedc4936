// The transcript's view: read-only lines of any length kept as data, wrapped at the view's
// width with a table of character widths, and only the rows in sight in the document, so
// that a click costs time linear in its line and a scroll only the rows shown. Selection
// (mouse, keys), Copy and Ctrl+C give the plain text; the marks are formatting only.
// Positions count UTF-16 units in the text, lines joined by line feeds; the selection is
// the view's own and survives while the user selects in the input editor.
import { tedit } from "./controls.js";
import { numberslabs, textblocks, textslice } from "./linestore.js";
import { transcriptcapacity } from "./product.js";  // the newest lines kept within it
import { columnat, fontof, issecondhalf, offsetatscroll, scrollextent, scrollforoffset, widthtable, wrap } from "./textmetrics.js";

const padtop = 3;   // blank pixels above the first row and below the last
const padleft = 4;  // and left of every row
// The newest lines also stand as plain text for screen readers, each cut to this length.
const livelines = 16;
const livecharacters = 1000;
// While the lines come in a run, the screen readers' text follows at most this often (ms):
// each update lays the text out again, and nobody can listen to a run's lines anyway.
const liveinterval = 1000;

// The looks of the marks, by bit (page.css): what the step put in, the next redex's
// abstraction and its argument.
const abstractionlook = 2;
const argumentlook = 4;
const lookclasses = ["m1", "m2", "m4"];  // by look >> 1; the step's look is a ground
const nomarks = new Uint32Array(0);
const nobreaks = new Int32Array(0);
// The memory that the kept lines may take, whatever their lengths: two bytes a character,
// and the numbers of each line (its start, its rows and its marks, four bytes each).
const memorycapacity = 256 << 20;
const linecost = 12;

// The lines of the engine's answers, as it sends them (worker.js): a chunk of lines, their
// texts joined each ended by a line feed, and their numbers in flat arrays, read by offsets.
// A line is an object only while it is in use (line()). Fields: text (a string, or a slice
// of a block once joined, linestore.js); starts: line k is text[starts[k], starts[k + 1] -
// 1); breaks[breakstarts[k], breakstarts[k + 1]) its rows' first columns after the first;
// marks[markstarts[k], markstarts[k + 1]) the ranges of what its step put in; count: its
// lines, first: the first still kept; line0, start and firstrow: the number, position and
// row of line 0 in the whole transcript, dropped lines included.

// The chunk of lines as strings, without marks, wrapped at width.
function chunkof(lines, width, widths) {
  const starts = new Uint32Array(lines.length + 1);
  const breakstarts = new Uint32Array(lines.length + 1);
  const breaks = [];
  lines.forEach((text, k) => {
    starts[k + 1] = starts[k] + text.length + 1;
    for (const b of wrap(text, width, widths)) breaks.push(b);
    breakstarts[k + 1] = breaks.length;
  });
  return { text: lines.join("\n") + "\n", starts, breaks: Int32Array.from(breaks), breakstarts,
           marks: nomarks, markstarts: new Uint32Array(lines.length + 1), redex: null, width };
}

// The first of the ranges (pairs of first and last-plus-one column, in order, none
// overlapping another) that ends after column, by halving.
function firstending(ranges, column) {
  let low = 0;
  let high = ranges.length >> 1;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (ranges[2 * middle + 1] <= column) low = middle + 1;
    else high = middle;
  }
  return low;
}

function element(name, classname) {
  const made = document.createElement(name);
  made.className = classname;
  return made;
}

class transcriptview {
  constructor(view) {
    this.view = view;
    this.rowlayer = element("div", "textrows");       // the rows in sight, over the scroll range
    this.rowlayer.setAttribute("aria-hidden", "true");
    this.space = element("div", "textspace");          // the rest of the scroll range
    this.live = element("div", "livetext");            // the newest lines, for screen readers
    this.caretmark = element("div", "caret");
    this.rows = [];                                    // row elements, reused
    view.replaceChildren(this.rowlayer, this.space, this.live);
    this.rowheight = parseFloat(getComputedStyle(view).lineHeight) || 15;
    this.widths = null;    // made at first use, once the page's styles apply
    this.wrapwidth = 0;    // the width the rows were wrapped at
    this.dragging = false;
    this.onlayout = null;  // called with layoutsetting() when the wrapping width changes
    this.onnote = null;    // called with what a line means, when it comes or is selected
    // The view's client size and scroll position as last read, so that painting reads no
    // layout: the scroll position is set here or comes with a scroll event.
    this.viewwidth = view.clientWidth;
    this.viewheight = view.clientHeight;
    this.scrolltop = view.scrollTop;
    this.reset();

    view.addEventListener("scroll", () => {
      this.scrolltop = view.scrollTop;
      this.render();
    });
    view.addEventListener("focus", () => {
      this.render();
      this.tellnote(true);
    });
    view.addEventListener("blur", () => this.render());
    view.addEventListener("keydown", (event) => this.keydown(event));
    view.addEventListener("mousedown", (event) => this.mousedown(event));
    view.addEventListener("dblclick", (event) => this.doubleclick(event));
    addEventListener("mousemove", (event) => {
      if (this.dragging) this.movecaret(this.positionat(event), true);
    });
    addEventListener("mouseup", () => { this.dragging = false; });
    // Ctrl+C and the browser's Copy while the view has the focus: the selection as plain text.
    document.addEventListener("beforecopy", (event) => {
      if (document.activeElement === view && this.hasselection()) event.preventDefault();
    });
    document.addEventListener("copy", (event) => {
      if (document.activeElement !== view || !this.hasselection()) return;
      event.clipboardData.setData("text/plain", this.selectedtext());
      event.preventDefault();
    });
    new ResizeObserver(() => this.resized()).observe(view);
  }

  reset() {
    // the lines, in chunks (above); the texts of small chunks joined in blocks, their
    // numbers in slabs (linestore.js)
    this.chunks = [];
    this.blocks = new textblocks();
    this.uint32slabs = new numberslabs(Uint32Array);
    this.int32slabs = new numberslabs(Int32Array);
    this.head = 0;            // chunks[head] holds the oldest line kept
    this.lines0 = 0;          // lines in all chunks, dropped ones included
    this.serial = 0;          // numbers the chunks, for lineid
    this.at = 0;              // the chunk last found by chunkat
    this.size = 0;            // the kept lines' lengths with one break each
    this.memory = 0;          // what the kept lines take, roughly (memorycapacity)
    this.removedchars = 0;    // characters, breaks included, of lines dropped
    this.removedrows = 0;     // rows of lines dropped
    this.removedlines = 0;    // lines dropped
    this.anchor = 0;
    this.caret = 0;
    this.goalx = -1;          // x kept by Up and Down; negative: none
    // the next redex's abstraction and argument, two ranges drawn over one line's own marks
    this.overmarks = nomarks;
    this.overstart = -1;      // the start of that line; none when negative
    this.livelast = null;     // the newest line that the screen readers' text shows
    this.livetime = -Infinity;  // performance.now() when that text was last brought up to date
  }

  // --- lines and positions

  get count() { return this.lines0 - this.removedlines; }

  // The chunk that holds line a, counted from the first line ever added; by halving, but
  // for the chunk found last or the one after it (the views read lines in order).
  chunkat(a) {
    const chunks = this.chunks;
    const holds = (c) => c != null && c.line0 <= a && a < c.line0 + c.count;
    if (holds(chunks[this.at])) return chunks[this.at];
    if (holds(chunks[this.at + 1])) return chunks[++this.at];
    let low = this.head;
    let high = chunks.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (chunks[middle].line0 <= a) low = middle;
      else high = middle - 1;
    }
    this.at = low;
    return chunks[low];
  }

  // Line i (0: the oldest kept) as an object made now: {text, marks, breaks, start,
  // firstrow, id}; text reads as a string does (length, charCodeAt, substring).
  line(i) {
    const a = this.removedlines + i;
    const c = this.chunkat(a);
    const k = a - c.line0;
    const from = c.starts[k];
    const length = c.starts[k + 1] - from - 1;
    const text = typeof c.text === "string" ? c.text.substring(from, from + length)
                                            : new textslice(c.text.block, c.text.from + from, length);
    return {
      text,
      marks: c.marks.subarray(c.markstarts[k], c.markstarts[k + 1]),
      breaks: c.breaks.subarray(c.breakstarts[k], c.breakstarts[k + 1]),
      start: c.start + from,
      firstrow: c.firstrow + c.breakstarts[k] + k,
      id: c.serial * 2 ** 26 + k,
      note: c.notes?.[k] ?? "",
    };
  }

  // What tells line i from any other line, however the lines are added and dropped.
  lineid(i) {
    const a = this.removedlines + i;
    const c = this.chunkat(a);
    return c.serial * 2 ** 26 + (a - c.line0);
  }

  // The lines' texts, oldest first, as strings.
  get lines() { return Array.from({ length: this.count }, (_, i) => String(this.line(i).text)); }

  linestart(i) { return this.line(i).start - this.removedchars; }
  rowsof(line) { return line.breaks.length + 1; }
  rowstart(line, row) { return row === 0 ? 0 : line.breaks[row - 1]; }
  rowend(line, row) { return row < line.breaks.length ? line.breaks[row] : line.text.length; }

  totalrows() {
    if (this.count === 0) return 0;
    const c = this.chunks.at(-1);
    return c.firstrow + c.breakstarts[c.count] + c.count - this.removedrows;
  }

  textend() {
    if (this.count === 0) return 0;
    const c = this.chunks.at(-1);
    return c.start + c.starts[c.count] - 1 - this.removedchars;
  }

  // The last line among [0, count) for which before(line) is false, by halving.
  search(before) {
    let low = 0;
    let high = this.count;
    while (high - low > 1) {
      const middle = (low + high) >> 1;
      if (before(this.line(middle))) high = middle;
      else low = middle;
    }
    return low;
  }

  // The line and its row at row, counted from the first row kept.
  placeofrow(row) {
    const absolute = row + this.removedrows;
    const line = this.search((l) => absolute < l.firstrow);
    const record = this.line(line);
    return { line, row: Math.min(Math.max(absolute - record.firstrow, 0), this.rowsof(record) - 1) };
  }

  // The line, its row and the column of a position.
  placeofposition(position) {
    const absolute = position + this.removedchars;
    const line = this.search((l) => absolute < l.start);
    const record = this.line(line);
    const column = Math.min(absolute - record.start, record.text.length);
    let low = 0;
    let high = record.breaks.length;
    while (low < high) {  // the rows whose first column is at or before column
      const middle = (low + high) >> 1;
      if (record.breaks[middle] <= column) low = middle + 1;
      else high = middle;
    }
    return { line, row: low, column };
  }

  // --- adding and dropping lines

  measures() {
    if (this.widths === null) this.widths = new widthtable(fontof(this.view));
    return this.widths;
  }

  textwidth() {
    return Math.max(1, this.viewwidth - 2 * padleft);
  }

  // What the engine's thread needs to wrap lines as the view does: the font and the width.
  layoutsetting() {
    if (this.wrapwidth <= 0) this.wrapwidth = this.textwidth();
    return { font: fontof(this.view), width: this.wrapwidth };
  }

  // Adds lines given as strings at the end, without marks, as addchunk does.
  add(lines, running = false) {
    if (lines.length === 0) return;
    if (this.wrapwidth <= 0) this.wrapwidth = this.textwidth();
    this.addchunk(chunkof(lines, this.wrapwidth, this.measures()), running);
  }

  // Adds the lines of a chunk at the end (above; as the engine's thread sends it, with
  // redex: the next redex's abstraction and argument in the newest line, or null, and
  // width: the width its lines were wrapped at). Lines wrapped at another width are wrapped
  // again here. Drops the oldest lines beyond the capacity (the newest line always stays)
  // and brings the newest line into view. Time linear in the chunk's lines, and in its
  // text only when wrapped again. running: more lines follow at once (a run's batch), so
  // the screen readers' text may wait for them.
  addchunk(chunk, running = false) {
    const count = chunk.starts.length - 1;
    if (count === 0) return;
    if (this.wrapwidth <= 0) this.wrapwidth = this.textwidth();
    const before = this.chunks.at(-1);
    const c = {
      text: chunk.text,
      starts: this.uint32slabs.add(chunk.starts, null),
      marks: this.uint32slabs.add(chunk.marks, nomarks),
      markstarts: this.uint32slabs.add(chunk.markstarts, null),
      breaks: nobreaks,
      breakstarts: null,
      count,
      first: 0,
      line0: this.lines0,
      start: before === undefined ? this.removedchars : before.start + before.starts[before.count],
      firstrow: before === undefined ? this.removedrows : before.firstrow + before.breakstarts[before.count] + before.count,
      serial: ++this.serial,
      notes: chunk.notes ?? null,  // what each line means (faces' words), "" for nothing
    };
    if (chunk.width === this.wrapwidth) {
      c.breaks = this.int32slabs.add(chunk.breaks, nobreaks);
      c.breakstarts = this.uint32slabs.add(chunk.breakstarts, null);
    } else {
      this.wrapchunk(c, this.wrapwidth);
    }
    this.chunks.push(c);
    this.lines0 += count;
    this.blocks.add(c);
    const length = c.starts[count];
    this.size += length;
    this.memory += 2 * length + 4 * (c.marks.length + c.breaks.length) + linecost * count;
    // The next redex is the newest line's: a line without one takes the marks away.
    this.overmarks = chunk.redex ?? nomarks;
    this.overstart = c.start + c.starts[count - 1];
    while ((this.size > transcriptcapacity || this.memory > memorycapacity) && this.count > 1) this.dropfirst();
    if (this.head > 1024 && this.head * 2 > this.chunks.length) {
      this.chunks = this.chunks.slice(this.head);
      this.at = Math.max(0, this.at - this.head);
      this.head = 0;
    }
    if (!running || performance.now() - this.livetime >= liveinterval) this.showlive();
    this.scrolltoend();
    const newest = chunk.notes?.findLast((note) => note !== "");
    if (newest !== undefined) this.onnote?.(newest);
  }

  // The rows of the chunk's lines wrapped at width (its breaks and breakstarts).
  wrapchunk(c, width) {
    const widths = this.measures();
    const breaks = [];
    const breakstarts = new Uint32Array(c.count + 1);
    for (let k = 0; k < c.count; ++k) {
      const text = c.text.substring(c.starts[k], c.starts[k + 1] - 1);
      for (const b of wrap(text, width, widths)) breaks.push(b);
      breakstarts[k + 1] = breaks.length;
    }
    c.breaks = Int32Array.from(breaks);
    c.breakstarts = breakstarts;
  }

  // Removes the oldest line; positions after it move back by its length and break.
  dropfirst() {
    const c = this.chunks[this.head];
    const k = c.first++;
    const length = c.starts[k + 1] - c.starts[k];
    const breaks = c.breakstarts[k + 1] - c.breakstarts[k];
    this.size -= length;
    this.memory -= 2 * length + 4 * (breaks + c.markstarts[k + 1] - c.markstarts[k]) + linecost;
    this.removedchars += length;
    this.removedrows += breaks + 1;
    ++this.removedlines;
    this.anchor = Math.max(0, this.anchor - length);
    this.caret = Math.max(0, this.caret - length);
    if (c.first === c.count) this.chunks[this.head++] = null;
  }

  // The marks of line i as ranges [from, to]: what its step put in, and the next redex's
  // abstraction and argument when the line shows them (null otherwise).
  marksof(i) {
    const pairs = (ranges) => Array.from({ length: ranges.length / 2 }, (_, k) => [ranges[2 * k], ranges[2 * k + 1]]);
    const line = this.line(i);
    return { step: pairs(line.marks), redex: line.start === this.overstart ? pairs(this.overmarks) : null };
  }

  // The newest line shows redex (ranges as a chunk's, or null) as the next redex's marks.
  setredex(redex) {
    this.overmarks = redex ?? nomarks;
    this.overstart = this.count === 0 ? -1 : this.line(this.count - 1).start;
    this.render();
  }

  // The redex's marks go: the arrow has gone, no click contracts that redex.
  endredex() {
    this.overmarks = nomarks;
    this.overstart = -1;
    this.render();
  }

  // Removes the newest line, as Back does: the line before it is the newest again, and
  // shows redex (ranges as add takes them, or null) as the next redex's marks. The caret
  // and the selection keep within the text left.
  droplast(redex = null) {
    if (this.count === 0) return;
    this.showlive();  // lines of a run that it does not show yet first
    const c = this.chunks.at(-1);
    const k = --c.count;
    const length = c.starts[k + 1] - c.starts[k];
    this.size -= length;
    this.memory -= 2 * length + 4 * (c.breakstarts[k + 1] - c.breakstarts[k] + c.markstarts[k + 1] - c.markstarts[k]) + linecost;
    --this.lines0;
    if (c.count === c.first) {
      this.chunks.pop();
      this.blocks.droplast(c);
      this.at = this.head;
    }
    const end = this.textend();
    this.anchor = Math.min(this.anchor, end);
    this.caret = Math.min(this.caret, end);
    this.overmarks = redex ?? nomarks;
    this.overstart = this.count === 0 ? -1 : this.line(this.count - 1).start;
    this.live.lastElementChild?.remove();
    this.livelast = this.count === 0 ? null : this.lineid(this.count - 1);
    this.scrolltoend();
  }

  clear() {
    this.reset();
    this.live.replaceChildren();
    this.layout();
    this.setposition(0);
    this.render();
  }

  // The newest lines as text for screen readers (the view's role is log): the lines added
  // since it was last brought up to date are appended, the oldest go; a long line is cut.
  showlive() {
    this.livetime = performance.now();
    if (this.count === 0) return;
    let from = this.count;
    while (from > 0 && this.count - from < livelines && this.lineid(from - 1) !== this.livelast) --from;
    for (let i = from; i < this.count; ++i) {
      const text = this.line(i).text;
      const line = document.createElement("div");
      line.textContent = text.length > livecharacters ? text.substring(0, livecharacters) + " …" : String(text);
      this.live.append(line);
    }
    this.livelast = this.lineid(this.count - 1);
    while (this.live.childElementCount > livelines) this.live.firstElementChild.remove();
  }

  // --- scrolling

  contentheight() {
    return 2 * padtop + this.totalrows() * this.rowheight;
  }

  // The range the browser scrolls through: the content's height, or less for a tall one.
  layout() {
    this.rowlayer.style.height = this.viewheight + "px";
    this.space.style.height = Math.max(0, scrollextent(this.contentheight()) - this.viewheight) + "px";
  }

  // The content's y at the view's top, and setting it.
  position() {
    return offsetatscroll(this.scrolltop, this.contentheight(), this.viewheight);
  }

  setposition(y) {
    this.view.scrollTop = scrollforoffset(y, this.contentheight(), this.viewheight);
    this.scrolltop = this.view.scrollTop;
  }

  // Scrolls so that the last row is in view, without moving the caret or the selection.
  scrolltoend() {
    this.layout();
    this.setposition(Infinity);
    this.render();
  }

  ensurevisible(position) {
    if (this.count === 0) return;
    const place = this.placeofposition(position);
    const row = this.line(place.line).firstrow - this.removedrows + place.row;
    const y = padtop + row * this.rowheight;
    const top = this.position();
    const height = this.viewheight;
    if (y < top) this.setposition(row === 0 ? 0 : y);
    else if (y + this.rowheight > top + height) this.setposition(y + this.rowheight - height + (row + 1 === this.totalrows() ? padtop : 0));
  }

  resized() {
    const atend = this.position() >= this.contentheight() - this.viewheight - 1;
    this.viewwidth = this.view.clientWidth;
    this.viewheight = this.view.clientHeight;
    const width = this.textwidth();
    if (width !== this.wrapwidth) {
      this.rewrapall(width);
      this.onlayout?.(this.layoutsetting());
    }
    this.layout();
    if (atend) this.setposition(Infinity);
    this.render();
  }

  rewrapall(width) {
    this.wrapwidth = width;
    this.removedrows = 0;
    let row = 0;
    for (let i = this.head; i < this.chunks.length; ++i) {
      const c = this.chunks[i];
      this.memory -= 4 * c.breaks.length;
      this.wrapchunk(c, width);
      this.memory += 4 * c.breaks.length;
      c.firstrow = row - (c.breakstarts[c.first] + c.first);
      row = c.firstrow + c.breakstarts[c.count] + c.count;
    }
  }

  // --- painting

  // Writes the rows in sight: each row's text cut at the selection's ends and at its marks'
  // ends, each piece in its own look; then the caret when the view has the focus.
  render() {
    const height = this.rowheight;
    const top = this.position();
    const total = this.totalrows();
    const first = Math.max(0, Math.floor((top - padtop) / height));
    const shown = Math.ceil(this.viewheight / height) + 1;
    const selfrom = Math.min(this.anchor, this.caret);
    const selto = Math.max(this.anchor, this.caret);
    let used = 0;
    let place = first < total ? this.placeofrow(first) : null;
    for (let row = first; place !== null && row < total && used < shown; ++row) {
      const line = this.line(place.line);
      const start = this.linestart(place.line);
      const s = this.rowstart(line, place.row);
      const e = this.rowend(line, place.row);
      const lastrow = place.row + 1 === this.rowsof(line);
      const element = this.rowelement(used++);
      element.style.top = padtop + row * height - top + "px";
      element.replaceChildren(...this.pieces(line, s, e, selfrom - start, selto - start, lastrow));
      element.style.backgroundImage = this.ground(line, s, e);
      if (++place.row === this.rowsof(line)) {
        place = place.line + 1 < this.count ? { line: place.line + 1, row: 0 } : null;
      }
    }
    for (let i = used; i < this.rows.length; ++i) this.rows[i].hidden = true;
    this.rendercaret(top);
  }

  rowelement(i) {
    while (this.rows.length <= i) {
      const row = element("div", "textrow");
      this.rows.push(row);
      this.rowlayer.append(row);
    }
    this.rows[i].hidden = false;
    return this.rows[i];
  }

  // The pieces of columns [s, e) of line: text, or spans with the classes of their looks
  // (the redex's abstraction and argument) or of the selection, which hides the marks; a
  // selected line break shows as a selected blank after the last row.
  pieces(line, s, e, selfrom, selto, lastrow) {
    const a = Math.min(Math.max(selfrom, s), e);
    const b = Math.min(Math.max(selto, s), e);
    const over = line.start === this.overstart ? this.overmarks : nomarks;
    let at = firstending(over, s);
    const out = [];
    for (let p = s; p < e;) {
      let q = e;
      let looks = 0;
      while (2 * at < over.length && over[2 * at + 1] <= p) ++at;
      if (2 * at < over.length) {
        const from = over[2 * at];
        q = Math.min(q, from <= p ? over[2 * at + 1] : from);
        if (from <= p) looks = at === 0 ? abstractionlook : argumentlook;
      }
      const selected = p >= a && p < b;
      if (p < a) q = Math.min(q, a);
      else if (p < b) q = Math.min(q, b);
      const text = line.text.substring(p, q);
      if (selected) out.push(this.span("sel", text));
      else if (looks !== 0) out.push(this.span(lookclasses[looks >> 1], text));
      else out.push(text);
      p = q;
    }
    if (lastrow && selfrom <= e && selto > e) out.push(this.span("sel", " "));
    return out;
  }

  // The ground of columns [s, e) of line: what the step put in, as stripes of a gradient
  // beneath the text (a box each would cost a layout of its own); none when it has none.
  ground(line, s, e) {
    const ranges = line.marks;
    let at = firstending(ranges, s);
    if (2 * at === ranges.length || ranges[2 * at] >= e) return "";
    const widths = this.measures();
    const stops = [];
    let column = s;
    let x = 0;
    const xat = (to) => {
      for (; column < to; ++column) x += widths.advance(line.text, column);
      return x.toFixed(2) + "px";
    };
    for (; 2 * at < ranges.length && ranges[2 * at] < e; ++at) {
      const from = xat(Math.max(ranges[2 * at], s));
      const to = xat(Math.min(ranges[2 * at + 1], e));
      stops.push(`transparent ${from}, var(--steplook) ${from} ${to}, transparent ${to}`);
    }
    return `linear-gradient(to right, ${stops.join(", ")})`;
  }

  span(classes, text) {
    const made = document.createElement("span");
    made.className = classes;
    made.textContent = text;
    return made;
  }

  // The caret's place in the view's content, or null without lines.
  caretplace(position) {
    if (this.count === 0) return { x: padleft, y: padtop };
    const place = this.placeofposition(position);
    const line = this.line(place.line);
    const x = padleft + this.measures().span(line.text, this.rowstart(line, place.row), place.column);
    const row = line.firstrow - this.removedrows + place.row;
    return { x, y: padtop + row * this.rowheight };
  }

  rendercaret(top) {
    if (document.activeElement !== this.view) {
      this.caretmark.remove();
      return;
    }
    const { x, y } = this.caretplace(this.caret);
    this.caretmark.style.left = Math.floor(x) + "px";
    this.caretmark.style.top = y - top + "px";
    this.caretmark.style.height = this.rowheight + "px";
    if (this.caretmark.parentNode !== this.rowlayer) this.rowlayer.append(this.caretmark);
  }

  // --- selection

  hasselection() { return this.anchor !== this.caret; }

  // Selects from anchor to position (positions in the text, lines joined by line feeds).
  setselection(anchor, position) {
    const end = this.textend();
    this.anchor = Math.min(Math.max(anchor, 0), end);
    this.caret = Math.min(Math.max(position, 0), end);
    this.goalx = -1;
    this.render();
    this.tellnote();
  }

  get selection() {
    return { start: Math.min(this.anchor, this.caret), end: Math.max(this.anchor, this.caret) };
  }

  // The selected text, lines joined by line feeds; time linear in the selection.
  selectedtext() {
    const { start: from, end: to } = this.selection;
    if (this.count === 0 || from === to) return "";
    const parts = [];
    for (let i = this.placeofposition(from).line; i < this.count; ++i) {
      const start = this.linestart(i);
      if (start > to) break;
      const text = this.line(i).text;
      parts.push(text.substring(Math.max(from - start, 0), Math.min(to - start, text.length)));
    }
    return parts.join("\n");
  }

  // The note of the caret's line goes to onnote: selecting or focusing a line tells what it
  // means. A focus that finds the caret on a line without a note (the page gives the
  // transcript the focus when the arrow goes) leaves the newest note standing.
  tellnote(focusing = false) {
    if (this.count === 0 || this.onnote === null) return;
    const note = this.line(this.placeofposition(this.caret).line).note;
    if (note !== "" || !focusing) this.onnote(note);
  }

  movecaret(position, keepanchor) {
    this.caret = Math.min(Math.max(position, 0), this.textend());
    if (!keepanchor) this.anchor = this.caret;
    this.ensurevisible(this.caret);
    this.render();
    this.tellnote();
  }

  // --- mouse and keys

  // The position nearest to the pointer of a mouse event.
  positionat(event) {
    if (this.count === 0) return 0;
    const box = this.view.getBoundingClientRect();
    const x = event.clientX - box.left - this.view.clientLeft - padleft;
    const y = event.clientY - box.top - this.view.clientTop + this.position() - padtop;
    const row = Math.min(Math.max(Math.floor(y / this.rowheight), 0), this.totalrows() - 1);
    const place = this.placeofrow(row);
    const line = this.line(place.line);
    const s = this.rowstart(line, place.row);
    const e = this.rowend(line, place.row);
    return this.linestart(place.line) + columnat(line.text, s, e, x, this.measures());
  }

  mousedown(event) {
    if (event.button !== 0) return;
    // The scroll bar is the browser's.
    if (event.clientX - this.view.getBoundingClientRect().left - this.view.clientLeft >= this.view.clientWidth) return;
    event.preventDefault();  // no selection of the document's own, and the focus as below
    this.view.focus({ preventScroll: true });
    this.goalx = -1;
    this.movecaret(this.positionat(event), event.shiftKey);
    this.dragging = true;
  }

  // The run of characters other than blanks under the pointer.
  doubleclick(event) {
    if (this.count === 0) return;
    const position = this.positionat(event);
    const place = this.placeofposition(position);
    const text = this.line(place.line).text;
    const start = this.linestart(place.line);
    let a = place.column;
    let b = a;
    while (a > 0 && text.charCodeAt(a - 1) !== 32) --a;
    while (b < text.length && text.charCodeAt(b) !== 32) ++b;
    this.anchor = start + a;
    this.movecaret(start + b, true);
  }

  // The caret to the row rows away, at the x it had when Up or Down began.
  torow(rows, keep) {
    const place = this.placeofposition(this.caret);
    const line = this.line(place.line);
    if (this.goalx < 0) this.goalx = this.measures().span(line.text, this.rowstart(line, place.row), place.column);
    const row = Math.min(Math.max(line.firstrow - this.removedrows + place.row + rows, 0), this.totalrows() - 1);
    const to = this.placeofrow(row);
    const target = this.line(to.line);
    const column = columnat(target.text, this.rowstart(target, to.row), this.rowend(target, to.row), this.goalx, this.measures());
    const kept = this.goalx;
    this.movecaret(this.linestart(to.line) + column, keep);
    this.goalx = kept;
  }

  // A key played again after it waited for its turn (queue.js): acts as it would have.
  playkey(key) {
    this.keydown({ ...key, preventDefault() {} });
  }

  keydown(event) {
    const control = event.ctrlKey || event.metaKey;
    const keep = event.shiftKey;
    if (control && !event.altKey && event.key.toLowerCase() === "a") {
      this.anchor = 0;
      this.movecaret(this.textend(), true);
      event.preventDefault();
      return;
    }
    if (this.count === 0 || event.altKey) return;
    const place = this.placeofposition(this.caret);
    const line = this.line(place.line);
    const start = this.linestart(place.line);
    const visible = Math.max(1, Math.floor((this.viewheight - 2 * padtop) / this.rowheight));
    const step = (direction) => {
      let to = this.caret + direction;
      if (issecondhalf(line.text, to - start)) to += direction;
      this.goalx = -1;
      this.movecaret(to, keep);
    };
    const to = (position) => {
      this.goalx = -1;
      this.movecaret(position, keep);
    };
    switch (event.key) {
      case "ArrowLeft": step(-1); break;
      case "ArrowRight": step(1); break;
      case "ArrowUp": this.torow(-1, keep); break;
      case "ArrowDown": this.torow(1, keep); break;
      case "PageUp": this.torow(-visible, keep); break;
      case "PageDown": this.torow(visible, keep); break;
      case "Home": to(control ? 0 : start + this.rowstart(line, place.row)); break;
      case "End": to(control ? this.textend() : start + this.rowend(line, place.row)); break;
      default: return;
    }
    event.preventDefault();
  }
}

export const transcript = new transcriptview(tedit);
