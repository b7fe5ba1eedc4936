// The transcript's view: its lines, one element each, so that a new line is laid out alone
// however long the transcript is. Its selection is kept here as offsets in its text (lines
// joined by line feeds): the document has one selection, and the transcript's must survive
// while the user selects in the input editor.
import { tedit } from "./controls.js";
// The transcript keeps its newest lines within this many characters, dropping the oldest.
import { transcriptcapacity } from "./product.js";

class transcriptview {
  lines = [];                         // the lines, oldest first
  size = 0;                           // their lengths with one break each
  selection = { start: 0, end: 0 };   // offsets in the text, start <= end

  // Adds lines at the end, dropping the oldest lines beyond the capacity (the newest line
  // always stays), and brings the newest line into view.
  add(lines) {
    if (lines.length === 0) return;
    const fragment = document.createDocumentFragment();
    for (const line of lines) {
      const element = document.createElement("div");
      element.textContent = line;
      fragment.appendChild(element);
      this.lines.push(line);
      this.size += line.length + 1;
    }
    tedit.appendChild(fragment);
    let dropped = 0;
    while (this.size > transcriptcapacity && this.lines.length > 1) {
      this.size -= this.lines.shift().length + 1;
      tedit.firstChild.remove();
      ++dropped;
    }
    if (dropped !== 0) this.selection = { start: 0, end: 0 };
    tedit.scrollTop = tedit.scrollHeight;
  }

  // Removes the newest line.
  droplast() {
    if (this.lines.length === 0) return;
    this.size -= this.lines.pop().length + 1;
    tedit.lastChild.remove();
    this.selection = { start: Math.min(this.selection.start, this.size), end: Math.min(this.selection.end, this.size) };
  }

  clear() {
    tedit.replaceChildren();
    this.lines = [];
    this.size = 0;
    this.selection = { start: 0, end: 0 };
  }

  // The offset in the text of a point of a selection inside the view.
  offset(node, offset) {
    let line = node;
    let within = offset;
    if (node === tedit) {
      line = tedit.childNodes[offset] || null;
      within = 0;
      if (line === null) return this.lines.length === 0 ? 0 : this.size - 1;
    } else {
      while (line.parentNode !== tedit) line = line.parentNode;
      if (node === line) within = offset === 0 ? 0 : line.textContent.length;
    }
    let start = 0;
    for (let child = tedit.firstChild; child !== line; child = child.nextSibling)
      start += child.textContent.length + 1;
    return start + within;
  }

  // Follows the document's selection while it lies in the view.
  followselection() {
    const selection = document.getSelection();
    if (selection.rangeCount === 0) return;
    const range = selection.getRangeAt(0);
    if (!tedit.contains(range.startContainer) || !tedit.contains(range.endContainer)) return;
    const start = this.offset(range.startContainer, range.startOffset);
    const end = this.offset(range.endContainer, range.endOffset);
    this.selection = { start, end: Math.max(start, end) };
  }

  // The selected text, lines joined by line feeds.
  selectedtext() {
    const { start, end } = this.selection;
    return end > start ? this.lines.join("\n").substring(start, end) : "";
  }
}

export const transcript = new transcriptview();
