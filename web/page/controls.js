// The window's controls, found by their names, and how they are shown and hidden.
import "./inputview.js";  // the input editor's element, defined before it is looked up

export const control = (name) => document.getElementById(name);

export const sedit = control("sedit");        // the input editor; its first line is the input line
export const tedit = control("tedit");        // the transcript, read-only
export const onestepb = control("onestepb");  // the arrow button
export const newtermb = control("newtermb");  // the red X button
export const che = control("che");            // the Church numeral's count

// Every control of the palette, shown and hidden together.
// The user's own terms (definitions.js) come after the fixed ones.
export const palette = ["yb", "thb", "ib", "kb", "sb", "chb", "che", "nextb", "addb", "multb", "expb", "lb", "ob",
                        "userpalette"];

export function setvisible(name, visible) {
  control(name).classList.toggle("hidden", !visible);
}

export function isvisible(element) {
  return !element.classList.contains("hidden");
}

export function showpalette(visible) {
  for (const name of palette) setvisible(name, visible);
}
