// Where the transcript keeps its lines' texts and their numbers (rows and marks) so that the
// collector has little to do however many lines are kept. A line's text is one string of
// some kilobytes: tens of thousands of them fill the heap's pages, which the collector
// copies from page to page when it compacts, in one pause that grows with the transcript
// (100 ms and more after thousands of clicks). The texts of lines that come one by one are
// therefore joined, a block of lines at a time, into strings too large to be moved, and
// each line reads its text as a slice of its block. The numbers go likewise into large
// typed arrays shared by many lines, rather than an array of their own each.

// The characters of a block: over the size past which the heap puts a string in a space of
// its own and never moves it (128 KB), even at one byte a character.
export const blockcharacters = 1 << 18;

// A line's text as a slice of a block: it reads as a string does where the views read their
// lines (length, charCodeAt, substring, as longtext.js).
export class textslice {
  constructor(block, from, length) {
    this.block = block;
    this.from = from;
    this.length = length;
  }

  charCodeAt(i) {
    if (i < 0 || i >= this.length) return NaN;
    return this.block.charCodeAt(this.from + i);
  }

  substring(from, to = this.length) {
    from = Math.min(Math.max(from, 0), this.length);
    to = Math.min(Math.max(to, 0), this.length);
    if (to < from) [from, to] = [to, from];
    return this.block.substring(this.from + from, this.from + to);
  }

  toString() {
    return this.block.substring(this.from, this.from + this.length);
  }

  // The text as the parts of a Blob, as a longtext gives its pieces.
  get pieces() {
    return [this.toString()];
  }
}

// Collects the texts of the newest lines (records with a text) until they fill a block, then
// joins them and gives each record its slice. Texts that are not strings (a longtext) or
// that fill a block alone stay as they came.
export class textblocks {
  constructor() {
    this.pending = [];  // the records whose texts wait for their block, oldest first
    this.characters = 0;
  }

  // Takes record's text into the block being filled; time linear in the block when it is full.
  add(record) {
    const text = record.text;
    if (typeof text !== "string" || text.length >= blockcharacters) return;
    this.pending.push(record);
    this.characters += text.length;
    if (this.characters >= blockcharacters) this.join();
  }

  join() {
    const block = this.pending.map((record) => record.text).join("");
    let from = 0;
    for (const record of this.pending) {
      const length = record.text.length;
      record.text = new textslice(block, from, length);
      from += length;
    }
    this.pending = [];
    this.characters = 0;
  }

  // The newest record goes (Back): when its text still waits, it waits no more.
  droplast(record) {
    if (this.pending.at(-1) !== record) return;
    this.pending.pop();
    this.characters -= record.text.length;
  }

  clear() {
    this.pending = [];
    this.characters = 0;
  }
}

// Numbers of many lines in large typed arrays of one type: each line's are a view of a
// stretch of one of them. A slab's memory goes when no view of it is left.
export class numberslabs {
  constructor(type, size = 1 << 16) {
    this.type = type;
    this.size = size;
    this.slab = new type(size);
    this.used = 0;
  }

  // A view that holds the numbers of numbers (an array or a typed array); an empty one
  // gives empty, a long one an array of its own: numbers itself when it is such an array
  // (one handed over by the engine's thread), which is then not to be changed.
  add(numbers, empty) {
    const n = numbers.length;
    if (n === 0) return empty;
    if (n > this.size >> 2) {
      const own = numbers instanceof this.type && numbers.byteLength === numbers.buffer.byteLength;
      return own ? numbers : this.type.from(numbers);
    }
    if (this.used + n > this.size) {
      this.slab = new this.type(this.size);
      this.used = 0;
    }
    const view = this.slab.subarray(this.used, this.used + n);
    view.set(numbers);
    this.used += n;
    return view;
  }
}
