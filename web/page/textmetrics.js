// Widths of characters in the editors' font and the wrapping of a line into rows, as the
// window's views do it: without kerning and ligatures, so that a row is as wide as the sum
// of its characters' advances and a column's x needs no layout of the line. The views draw
// their rows with the same settings (page.css, .textrows). A text is anything with length
// and charCodeAt: a string or a longtext. Also the views' scroll ranges.

// Advances of single characters in one font, measured once each on a canvas.
export class widthtable {
  constructor(font) {
    const canvas = new OffscreenCanvas(1, 1);
    this.context = canvas.getContext("2d");
    this.context.font = font;
    this.context.fontKerning = "none";
    this.context.textRendering = "optimizeSpeed";
    this.widths = new Float64Array(0x10000).fill(-1);  // by UTF-16 unit; negative: not yet measured
    this.blank = this.advance(" ", 0);
  }

  // The advance of the character at text[i]; a surrogate pair is measured whole at its
  // first unit, and its second unit adds nothing.
  advance(text, i) {
    const c = text.charCodeAt(i);
    if (c >= 0xd800 && c < 0xdc00 && i + 1 < text.length) {
      const d = text.charCodeAt(i + 1);
      if (d >= 0xdc00 && d < 0xe000) return this.context.measureText(String.fromCharCode(c, d)).width;
    } else if (c >= 0xdc00 && c < 0xe000 && i > 0) {
      const b = text.charCodeAt(i - 1);
      if (b >= 0xd800 && b < 0xdc00) return 0;
    }
    let width = this.widths[c];
    if (width < 0) width = this.widths[c] = this.context.measureText(String.fromCharCode(c)).width;
    return width;
  }

  // The x of column to from column from of text.
  span(text, from, to) {
    let x = 0;
    for (let i = from; i < to; ++i) x += this.advance(text, i);
    return x;
  }
}

// The font of an element as a canvas takes it.
export function fontof(element) {
  const style = getComputedStyle(element);
  return `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
}

const blankcode = 32;

// True when text[i] is the second unit of a surrogate pair.
export function issecondhalf(text, i) {
  if (i <= 0 || i >= text.length) return false;
  const c = text.charCodeAt(i);
  const b = text.charCodeAt(i - 1);
  return c >= 0xdc00 && c < 0xe000 && b >= 0xd800 && b < 0xdc00;
}

// A text given as parts of any lengths, read at any column: near the column read last, a
// read costs little. For the few looks back and ahead of wrap; it has what widthtable and
// issecondhalf read of a text.
class partreader {
  constructor(parts) {
    this.parts = parts;
    this.length = parts.reduce((sum, part) => sum + part.length, 0);
    this.index = 0;  // the part read last, and its first column
    this.start = 0;
  }

  charCodeAt(i) {
    if (i < 0 || i >= this.length) return NaN;
    while (i < this.start) this.start -= this.parts[--this.index].length;
    while (i >= this.start + this.parts[this.index].length) this.start += this.parts[this.index++].length;
    return this.parts[this.index].charCodeAt(i - this.start);
  }
}

// The rows of a line at width: the first column of each row after the first. A row ends
// after its last blank when the word that follows would fit on a row of its own, otherwise
// after the last character that fits; blanks may hang past the width. Each character is
// measured once, and the few after a blank at most once more, so a line of any shape costs
// time linear in its length. The line is a string, a longtext or any text with pieces of
// its own (parts of any lengths), whose pieces are read one after another.
export function wrap(text, width, widths) {
  const parts = typeof text === "string" || !Object.hasOwn(text, "pieces") ? [text] : text.pieces;
  const reader = parts.length === 1 ? parts[0] : new partreader(parts);
  const breaks = [];
  const n = reader.length;
  let rowstart = 0;
  let afterblank = -1;  // just after the row's last blank; -1: none
  let x = 0;
  let i = 0;
  const table = widths.widths;
  // One loop over the columns, which moves to the next part as it reaches it: the loop is
  // optimised once, where one loop per part would leave its optimised form at each part's end.
  let p = 0;
  let part = parts[0] ?? "";
  let base = 0;  // the first column of part
  let end = part.length;
  while (i < n) {
    while (i >= end) {
      base = end;
      part = parts[++p];
      end = base + part.length;
    }
    const c = part.charCodeAt(i - base);
    let w = table[c];
    let count = 1;
    if (w < 0 || (c >= 0xd800 && c < 0xe000)) {  // not yet measured, or half of a pair
      w = widths.advance(reader, i);
      if (issecondhalf(reader, i + 1)) count = 2;
    }
    if (c === blankcode) {
      x += w;
      i += count;
      afterblank = i;
      continue;
    }
    if (x + w <= width || i === rowstart) {
      x += w;
      i += count;
      continue;
    }
    let cut = i;
    if (afterblank > rowstart) {
      // Does the word from afterblank fit on a row of its own?
      let word = 0;
      let j = afterblank;
      while (j < n && reader.charCodeAt(j) !== blankcode && word <= width) {
        word += widths.advance(reader, j);
        ++j;
      }
      if (word <= width) cut = afterblank;
    }
    breaks.push(cut);
    rowstart = cut;
    afterblank = -1;
    x = widths.span(reader, cut, i);
  }
  return breaks;
}

// The nearest column to x within [from, to) of text, x counted from column from; a pair
// is never split.
export function columnat(text, from, to, x, widths) {
  let i = from;
  while (i < to) {
    const w = widths.advance(text, i);
    const count = issecondhalf(text, i + 1) ? 2 : 1;
    if (x < w / 2) break;
    x -= w;
    i += count;
  }
  return Math.min(i, to);
}

// The widest (or tallest) scroll range given to the browser: a view's content beyond it
// scrolls in proportion. Both views map between the browser's scroll position and the
// content's offset at the view's edge so, content and client being the content's and the
// view's extent.
export const largestscroll = 8_000_000;

// The scroll range of content: at most largestscroll.
export function scrollextent(content) {
  return Math.min(content, largestscroll);
}

// The content's offset at the view's edge for the browser's scroll position.
export function offsetatscroll(scroll, content, client) {
  const range = scrollextent(content) - client;
  const scrollable = content - client;
  if (range <= 0) return 0;
  return range === scrollable ? scroll : (scroll * scrollable) / range;
}

// The browser's scroll position that puts the content's offset at the view's edge; the
// offset is first kept within what can be scrolled to.
export function scrollforoffset(offset, content, client) {
  const range = scrollextent(content) - client;
  const scrollable = content - client;
  offset = Math.min(Math.max(offset, 0), Math.max(scrollable, 0));
  return range === scrollable ? offset : (offset * range) / scrollable;
}
