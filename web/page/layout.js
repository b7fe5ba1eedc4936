// The controls' captions, and the count field's text at start, from the window's own table
// (product.js); their places come with product.css, made from the same table.
import { control } from "./controls.js";
import { windowlayout } from "./product.js";

// The count field's text at start and after Quit.
export const initialcount = windowlayout.che.caption;

export function showcaptions() {
  for (const [name, { caption }] of Object.entries(windowlayout)) {
    if (caption === "") continue;  // the picture buttons and the editors
    const element = control(name);
    if (element instanceof HTMLInputElement) element.value = caption;
    else element.textContent = caption;
  }
}
