// The window of beta reduction (left) in a page: wires the controls to their handlers and
// starts. The engine works in a worker (engine.js, worker.js); the page only reads and
// writes controls.
import { control, newtermb, onestepb, sedit, setvisible, tedit } from "./controls.js";
import { configure, listen } from "./engine.js";
import { deliverscharacter, playedby } from "./keys.js";
import { showcaptions } from "./layout.js";
import { wiremenu } from "./menu.js";
import { palettetexts } from "./product.js";
import { holdinput, play } from "./queue.js";
import { transcript } from "./transcript.js";
import * as toolbar from "./toolbar.js";
import * as form from "./form.js";
import { readdone, wiredefinitions } from "./definitions.js";
import { wirelink } from "./link.js";
import { followtree, treedone, treestate, wiretree } from "./treeview.js";
import "./offline.js";

const { state } = form;
let runstate = null;  // the toolbar's run, for the tests

// A key at the input editor: seditKeyPress hears of those that deliver a character.
function seditkey(key) {
  if (deliverscharacter(key.key)) form.seditKeyPress(key.key);
}

function wire() {
  for (const name of Object.keys(palettetexts))
    control(name).addEventListener("click", () => form.paletteClick(name));
  control("chb").addEventListener("click", form.chbClick);
  onestepb.addEventListener("click", form.onestepbClick);
  newtermb.addEventListener("click", form.newtermbClick);

  sedit.addEventListener("keydown", (event) => {
    if (!event.isComposing) seditkey(event);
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
  // What the newest line, or the line selected, means: the status line beside the transcript.
  const status = document.getElementById("status");
  transcript.onnote = (note) => { status.textContent = note; };
  layout(transcript.layoutsetting());

  // The views play the keys that waited for their turn themselves.
  playedby(sedit, { key: (key) => sedit.playkey(key), text: (text) => sedit.typetext(text, true) });
  playedby(tedit, { key: (key) => transcript.playkey(key) });

  // Input waits while the engine builds a numeral, steps or reads a term back, and its turn
  // comes once the answer has been handled; a run's next batch comes after it.
  holdinput({
    due: form.answerdue,
    actsatonce: (control) => form.actsatonce(control) || toolbar.stopsatonce(control),
    keyplayed: (key) => { if (document.activeElement === sedit) seditkey(key); },
  });
  runstate = toolbar.wiretoolbar();
  wiretree();
  newtermb.addEventListener("click", followtree);
  listen({
    click: (answer) => { form.clickdone(answer); play(); followtree(); },
    church: (answer) => { form.churchdone(answer); play(); },
    run: (answer) => { toolbar.rundone(answer); play(); toolbar.nextbatch(); followtree(); },
    back: (answer) => { toolbar.backdone(answer); play(); followtree(); },
    check: (answer) => { toolbar.checkdone(answer); },
    read: readdone,
    tree: treedone,
  });
  wiredefinitions();
}

// What tests and the console may read: the transcript's lines, their marks and the copy
// buffer; the transcript's selection (positions in its text, lines joined by line feeds) to
// set; and the times of the toolbar's last run.
globalThis.betapage = Object.freeze({
  get transcript() { return transcript.lines; },
  transcriptmarks(line) { return transcript.marksof(line); },
  get copybuffer() { return state.copybuffer; },
  selecttranscript(anchor, position) { transcript.setselection(anchor, position); },
  get transcriptselection() { return transcript.selection; },
  // when Stop acted and when the last batch of a run was shown (performance.now())
  // the tree's rows ([level, name, expanded or null]), its active row, its nodes' kinds
  get tree() { return treestate; },
  get runtimes() { return { stopclicked: runstate.stopclicked, lastbatch: runstate.lastbatch }; },
});

showcaptions();
setvisible("tedit", false);
setvisible("onestepb", false);
setvisible("newtermb", false);
wire();
form.FormCreate();
sedit.focus();
// A link's input line, inserted as the first insertion after start, and its steps taken;
// without a link, the work kept from the last visit.
wirelink({ runclicks: toolbar.runclicks, countsteps: toolbar.countsteps });
