// Keys at the page's controls: which of them the window counts as a key press of the input
// editor.

// A key that the window counts as a key press of the input editor: one that delivers a
// character, Backspace, Enter and Escape among them; not Tab, nor a key that only moves
// the caret or deletes forward.
export function deliverscharacter(key) {
  return key === "Backspace" || key === "Enter" || key === "Escape" || [...key].length === 1;
}
