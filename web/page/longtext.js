// A line of text kept in pieces of a fixed length (the last one shorter), as the engine's
// thread sends a long line: each piece arrives in a message of its own, so that the page
// never takes a whole line of megabytes in one task, and the pieces are never joined but
// to give the whole text. It reads as a string does where the views read their lines:
// length, charCodeAt, substring.

export const piecelength = 1 << 16;

export class longtext {
  constructor(pieces) {
    this.pieces = pieces;  // every piece but the last is piecelength long
    this.length = pieces.length === 0 ? 0 : (pieces.length - 1) * piecelength + pieces.at(-1).length;
  }

  charCodeAt(i) {
    if (i < 0 || i >= this.length) return NaN;
    return this.pieces[Math.floor(i / piecelength)].charCodeAt(i % piecelength);
  }

  // The text from column from to column to, as a string; time linear in its length.
  substring(from, to = this.length) {
    from = Math.min(Math.max(from, 0), this.length);
    to = Math.min(Math.max(to, 0), this.length);
    if (to < from) [from, to] = [to, from];
    const parts = [];
    for (let at = from; at < to;) {
      const piece = Math.floor(at / piecelength);
      const end = Math.min(to, (piece + 1) * piecelength);
      parts.push(this.pieces[piece].substring(at - piece * piecelength, end - piece * piecelength));
      at = end;
    }
    return parts.join("");
  }

  toString() {
    return this.pieces.join("");
  }
}

// The pieces of text, each piecelength long but the last.
export function piecesof(text) {
  const pieces = [];
  for (let at = 0; at < text.length; at += piecelength) pieces.push(text.substring(at, at + piecelength));
  return pieces;
}
