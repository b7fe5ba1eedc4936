// The window of beta reduction (left) in a page: wires the controls to their handlers and
// starts. The engine works in a worker (engine.js, worker.js); the page only reads and
// writes controls.
import { control, newtermb, onestepb, palettebuttons, sedit, setvisible } from "./controls.js";
import { configure, listen } from "./engine.js";
import { wiremenu } from "./menu.js";
import { transcript } from "./transcript.js";
import * as form from "./form.js";

const { state } = form;

function wire() {
  palettebuttons.forEach((name, index) =>
    control(name).addEventListener("click", () => form.paletteClick(index)));
  control("chb").addEventListener("click", form.chbClick);
  onestepb.addEventListener("click", form.onestepbClick);
  newtermb.addEventListener("click", form.newtermbClick);

  // Keys that deliver a character, Backspace and Enter among them; not those that only
  // move the caret or delete forward.
  sedit.addEventListener("keydown", (event) => {
    if (event.isComposing) return;
    if (event.key === "Backspace" || event.key === "Enter" || event.key.length === 1 ||
        [...event.key].length === 1)
      form.seditKeyPress(event.key);
  });
  // Text typed through an input method or dropped arrives without such a key.
  sedit.addEventListener("input", (event) => {
    if (event.inputType !== "deleteContentForward" && event.inputType !== "deleteWordForward")
      form.seditKeyPress("");
  });

  wiremenu({ cp: form.cpClick, paste: form.pasteClick, quit: form.quitClick });

  // The engine's thread wraps the lines it returns as the transcript's view would.
  const layout = (setting) => configure({ op: "layout", ...setting });
  transcript.onlayout = layout;
  layout(transcript.layoutsetting());

  listen({
    ready: (answer) => { state.palettetexts = answer.texts; },
    click: form.clickdone,
    church: form.churchdone,
  });
}

// What tests and the console may read: the transcript's lines, their marks and the copy
// buffer; and the transcript's selection (positions in its text, lines joined by line
// feeds) to set.
globalThis.betapage = Object.freeze({
  get transcript() { return transcript.lines; },
  transcriptmarks(line) { return transcript.marksof(line); },
  get copybuffer() { return state.copybuffer; },
  selecttranscript(anchor, position) { transcript.setselection(anchor, position); },
  get transcriptselection() { return transcript.selection; },
});

setvisible("tedit", false);
setvisible("onestepb", false);
setvisible("newtermb", false);
wire();
form.FormCreate();
sedit.focus();
