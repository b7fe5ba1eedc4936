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

// The pieces of text, each piecelength long but the first (first long) and the last.
export function piecesof(text, first = piecelength) {
  const pieces = [];
  for (let at = 0, size = first; at < text.length; at += size, size = piecelength)
    pieces.push(text.substring(at, at + size));
  return pieces;
}

// text followed by tail, given as its pieces, the first of which fills text's last piece
// (as piecesof(tail, that piece's room) cuts it): a string when short, otherwise a longtext
// whose pieces are text's and tail's, never joined whole.
export function withtail(text, tail) {
  const length = text.length + tail.reduce((sum, piece) => sum + piece.length, 0);
  if (length <= piecelength) return text + tail.join("");
  const pieces = piecesof(text);
  if (pieces.length > 0 && pieces.at(-1).length < piecelength) pieces.push(pieces.pop() + tail[0]);
  else pieces.push(tail[0]);
  for (let i = 1; i < tail.length; ++i) pieces.push(tail[i]);
  return new longtext(pieces);
}
