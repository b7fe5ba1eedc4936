// The menu bar: the Instructions menu with its four help items, and the commands Copy,
// Paste and Quit. Clicked, entries act and never take the focus, so that both editors
// keep their selections. From the keyboard the bar is one stop in the tab order, a WAI-ARIA
// menubar whose entries pass the stop along (roving tabindex): Left and Right, Home and End
// move between the entries; Enter, Space or Down open the Instructions menu at its first
// item, Up at its last; in the menu Up and Down move, Escape closes it and gives the focus
// back to its entry, Left and Right go on to the neighbouring entries, Tab and Shift+Tab
// close it and leave the bar; Enter or Space act.
import { control } from "./controls.js";
import { helptexts } from "./product.js";

const MainMenu1 = control("MainMenu1");
const Variables1 = control("Variables1");
const Variables1menu = control("Variables1menu");
const entries = [...MainMenu1.querySelectorAll(".entry")];
const items = [...Variables1menu.querySelectorAll(".item")];

// The information message box: title "Information", the text, one OK button; modal.
function showinformation(text) {
  control("informationtext").textContent = text;
  control("information").showModal();
}

function openmenu() {
  Variables1.classList.add("open");
  Variables1.setAttribute("aria-expanded", "true");
}

// Closes the Instructions menu. The focus, when it was on one of its items, goes back to
// the menu's entry: the message box of a help item then gives it back there too.
function closemenu() {
  if (Variables1menu.contains(document.activeElement)) Variables1.focus();
  Variables1.classList.remove("open");
  Variables1.setAttribute("aria-expanded", "false");
}

// The element of list after (step 1) or before (step -1) element, round the ends.
function neighbour(list, element, step) {
  return list[(list.indexOf(element) + step + list.length) % list.length];
}

// Gives entry the menu bar's one tab stop.
function takestop(entry) {
  for (const other of entries) other.tabIndex = other === entry ? 0 : -1;
}

function focusentry(entry) {
  takestop(entry);
  entry.focus();
}

// A key on an entry of the menu bar; true when the key was the menu's.
function entrykey(entry, key) {
  switch (key) {
    case "ArrowRight": focusentry(neighbour(entries, entry, 1)); return true;
    case "ArrowLeft": focusentry(neighbour(entries, entry, -1)); return true;
    case "Home": focusentry(entries[0]); return true;
    case "End": focusentry(entries.at(-1)); return true;
  }
  if (entry === Variables1) {
    if (key !== "Enter" && key !== " " && key !== "ArrowDown" && key !== "ArrowUp") return false;
    openmenu();
    (key === "ArrowUp" ? items.at(-1) : items[0]).focus();
    return true;
  }
  if (key !== "Enter" && key !== " ") return false;
  entry.click();
  return true;
}

// A key on an item of the Instructions menu; true when the key was the menu's.
function itemkey(item, key) {
  switch (key) {
    case "ArrowDown": neighbour(items, item, 1).focus(); return true;
    case "ArrowUp": neighbour(items, item, -1).focus(); return true;
    case "Home": items[0].focus(); return true;
    case "End": items.at(-1).focus(); return true;
    case "Escape": closemenu(); return true;
    case "Tab": closemenu(); return false;  // and on from the entry, either way
    case "ArrowRight":
    case "ArrowLeft":
      closemenu();
      focusentry(neighbour(entries, Variables1, key === "ArrowRight" ? 1 : -1));
      return true;
    case "Enter":
    case " ":
      item.click();
      return true;
  }
  return false;
}

// Wires the menu; commands maps the names of the command entries to their handlers.
export function wiremenu(commands) {
  for (const entry of [...entries, ...items])
    entry.addEventListener("mousedown", (event) => event.preventDefault());
  Variables1.addEventListener("click", () => {
    if (Variables1.classList.contains("open")) closemenu();
    else openmenu();
  });
  for (const [name, text] of Object.entries(helptexts))
    control(name).addEventListener("click", () => {
      closemenu();
      showinformation(text);
    });
  document.addEventListener("mousedown", (event) => {
    if (!Variables1.contains(event.target) && !Variables1menu.contains(event.target)) closemenu();
  });
  for (const [name, handler] of Object.entries(commands))
    control(name).addEventListener("click", () => {
      closemenu();
      handler();
    });
  control("informationok").addEventListener("click", () => control("information").close());
  // A press in the box would move the document's selection there, and the input editor,
  // given the focus back when the box closes, would lose its own.
  control("information").addEventListener("mousedown", (event) => event.preventDefault());

  MainMenu1.addEventListener("keydown", (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey || event.isComposing) return;
    const handled = items.includes(event.target) ? itemkey(event.target, event.key)
                  : entries.includes(event.target) ? entrykey(event.target, event.key) : false;
    if (handled) event.preventDefault();
  });
  // Whichever entry has the focus keeps the tab stop; leaving the bar closes the menu.
  for (const entry of entries) entry.addEventListener("focus", () => takestop(entry));
  MainMenu1.addEventListener("focusout", (event) => {
    if (!MainMenu1.contains(event.relatedTarget)) closemenu();
  });
}
