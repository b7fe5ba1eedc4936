// The controls' captions, the count field's text at start and the names that screen readers
// read, from the window's own tables (product.js); their places come with product.css, made
// from the same table.
import { control } from "./controls.js";
import { accessnames, windowlayout } from "./product.js";

// The count field's text at start and after Quit.
export const initialcount = windowlayout.che.caption;

export function showcaptions() {
  for (const [name, { caption }] of Object.entries(windowlayout)) {
    if (caption === "") continue;  // the picture buttons and the editors
    const element = control(name);
    if (element instanceof HTMLInputElement) element.value = caption;
    else element.textContent = caption;
  }
  // The count field is named by its label, which only screen readers meet; the others
  // carry their names.
  for (const [name, text] of Object.entries(accessnames)) {
    const element = control(name);
    if (element.labels?.length) element.labels[0].textContent = text;
    else element.setAttribute("aria-label", text);
  }
}
