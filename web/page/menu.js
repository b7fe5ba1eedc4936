// The menu bar: the Instructions menu with its four help items, and the commands Copy,
// Paste and Quit. Entries act on click and never take the focus, so that both editors
// keep their selections.
import { control } from "./controls.js";

const Variables1 = control("Variables1");

// The help items' texts.
const helptexts = {
  Variables2: "Each variable should be a character, eventually followed by an integer. In case of a " +
    "bound variable's renaming during the beta-reduction, the renamed variable receives the " +
    "same name followed by the next available integer.",
  Terms1: "You can use combinators' buttons to add combinators to your term.",
  betareduction1: "Click on the button with the arrow to perform a beta reduction (one step).",
  newterm1: "Click on the button with the red X to insert a new term.",
};

// The information message box: title "Information", the text, one OK button; modal.
function showinformation(text) {
  control("informationtext").textContent = text;
  control("information").showModal();
}

function closemenu() {
  Variables1.classList.remove("open");
}

// Wires the menu; commands maps the names of the command entries to their handlers.
export function wiremenu(commands) {
  for (const entry of control("MainMenu1").querySelectorAll(".entry, .item"))
    entry.addEventListener("mousedown", (event) => event.preventDefault());
  Variables1.addEventListener("click", (event) => {
    if (event.target === Variables1 || event.target.parentElement === Variables1)
      Variables1.classList.toggle("open");
  });
  for (const [name, text] of Object.entries(helptexts))
    control(name).addEventListener("click", (event) => {
      event.stopPropagation();
      closemenu();
      showinformation(text);
    });
  document.addEventListener("mousedown", (event) => {
    if (!Variables1.contains(event.target)) closemenu();
  });
  for (const [name, handler] of Object.entries(commands))
    control(name).addEventListener("click", () => {
      closemenu();
      handler();
    });
  control("informationok").addEventListener("click", () => control("information").close());
}
