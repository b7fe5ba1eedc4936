// Keys at the page's controls: which of them the window counts as a key press of the input
// editor, and what a key that waited for its turn (queue.js) does when it is played.

// A key that the window counts as a key press of the input editor: one that delivers a
// character, Backspace, Enter and Escape among them; not Tab, nor a key that only moves
// the caret or deletes forward.
export function deliverscharacter(key) {
  return key === "Backspace" || key === "Enter" || key === "Escape" || [...key].length === 1;
}

const modifiers = (key) => key.ctrlKey || key.metaKey || key.altKey;

// Keys that act in the page by themselves, without Ctrl, Alt or Meta.
const editingkeys = new Set(["Backspace", "Delete", "Enter", "Escape", "Tab", "ArrowLeft", "ArrowRight",
                             "ArrowUp", "ArrowDown", "Home", "End", "PageUp", "PageDown"]);
// Keys with Ctrl (or Meta) whose work queue.js can do itself: select all, undo, redo.
const commandkeys = new Set(["a", "z", "y"]);

// Whether a key waits for its turn while the engine works. Keys that queue.js could not
// play again pass at once: shortcuts of the browser, function keys, modifiers alone, and a
// paste, whose text waits instead (its key passes so that the paste event comes).
export function mustwait(key) {
  if (key.isComposing) return false;
  if (key.ctrlKey || key.metaKey) return !key.altKey && commandkeys.has(key.key.toLowerCase());
  if (key.altKey) return false;
  return editingkeys.has(key.key) || [...key.key].length === 1;
}

// The text of an editor: a textarea or a one-line input.
const iseditor = (element) => element instanceof HTMLTextAreaElement ||
                              (element instanceof HTMLInputElement && element.type === "text");

// The views that play keys and text themselves (the input editor and the transcript, which
// the browser does not edit): element -> {key(key), text(text)}.
const players = new Map();

export function playedby(element, player) {
  players.set(element, player);
}

// Puts text in the focused editor as typing would, with its input event.
export function typetext(text) {
  const player = players.get(document.activeElement);
  if (player?.text) player.text(text);
  else document.execCommand("insertText", false, text);
}

// Where a caret key moves the caret in editor: Left, Right, Home and End, and Up and Down to
// the same column of the line above or below.
function caretmove(editor, key, caret) {
  const value = editor.value;
  const linestart = value.lastIndexOf("\n", caret - 1) + 1;
  let lineend = value.indexOf("\n", caret);
  if (lineend < 0) lineend = value.length;
  const surrogate = (i) => /[\uDC00-\uDFFF]/.test(value[i] ?? "");
  switch (key) {
    case "ArrowLeft":
      return Math.max(caret - (surrogate(caret - 1) ? 2 : 1), 0);
    case "ArrowRight":
      return Math.min(caret + (surrogate(caret + 1) ? 2 : 1), value.length);
    case "Home":
      return linestart;
    case "End":
      return lineend;
    case "ArrowUp":
    case "PageUp": {
      if (linestart === 0) return 0;
      const above = value.lastIndexOf("\n", linestart - 2) + 1;
      return Math.min(above + caret - linestart, linestart - 1);
    }
    case "ArrowDown":
    case "PageDown": {
      if (lineend === value.length) return value.length;
      const belowend = value.indexOf("\n", lineend + 1);
      return Math.min(lineend + 1 + caret - linestart, belowend < 0 ? value.length : belowend);
    }
  }
  return caret;
}

// The next control in the tab order from the focused one (backwards with Shift): the
// positive tab indexes in their order, then the rest in the document's order.
function tabfrom(element, backwards) {
  const focusable = [...document.querySelectorAll("button, textarea, input, input-view, [tabindex]")].filter((e) =>
    e.tabIndex >= 0 && !e.disabled && e.checkVisibility({ visibilityProperty: true }));
  const rank = (e) => (e.tabIndex > 0 ? e.tabIndex : Infinity);
  focusable.sort((a, b) => rank(a) - rank(b));  // stable: the document's order among equals
  if (focusable.length === 0) return null;
  const at = focusable.indexOf(element);
  if (at < 0) return focusable[backwards ? focusable.length - 1 : 0];
  return focusable[(at + (backwards ? focusable.length - 1 : 1)) % focusable.length];
}

// Plays key (what the keydown event said) at the focused control, as the browser would have
// when it came: characters and editing keys in an editor, Space and Enter on a button, the
// scrolling keys in the transcript, Tab between controls.
export function playkey(key) {
  const target = document.activeElement;
  const name = key.key;
  if (name === "Tab") {
    tabfrom(target, key.shiftKey)?.focus();
    return;
  }
  const player = players.get(target);
  if (player?.key) {
    player.key(key);
  } else if (iseditor(target)) {
    if (modifiers(key)) {
      const command = name.toLowerCase();
      if (command === "a") target.select();
      else if (command === "z" && !key.shiftKey) document.execCommand("undo");
      else if (command === "y" || command === "z") document.execCommand("redo");
    } else if (name === "Backspace") {
      document.execCommand("delete");
    } else if (name === "Delete") {
      document.execCommand("forwardDelete");
    } else if (name === "Enter") {
      if (target instanceof HTMLTextAreaElement) typetext("\n");
    } else if ([...name].length === 1) {
      typetext(name);
    } else if (name !== "Escape") {
      const backward = target.selectionDirection === "backward";
      const caret = backward ? target.selectionStart : target.selectionEnd;
      const anchor = backward ? target.selectionEnd : target.selectionStart;
      let moved = caretmove(target, name, caret);
      if (!key.shiftKey && anchor !== caret && (name === "ArrowLeft" || name === "ArrowRight"))
        moved = name === "ArrowLeft" ? Math.min(anchor, caret) : Math.max(anchor, caret);
      if (key.shiftKey)
        target.setSelectionRange(Math.min(anchor, moved), Math.max(anchor, moved),
                                 moved < anchor ? "backward" : "forward");
      else
        target.setSelectionRange(moved, moved);
    }
  } else if (target instanceof HTMLButtonElement) {
    if (!modifiers(key) && (name === " " || name === "Enter")) target.click();
  } else if (target?.classList.contains("editor") && modifiers(key) && name.toLowerCase() === "a") {
    document.getSelection().selectAllChildren(target);  // select all in the transcript
  } else if (target !== null && target.scrollHeight > target.clientHeight) {
    const line = 15;
    const page = target.clientHeight - line;
    const by = { ArrowUp: -line, ArrowDown: line, PageUp: -page, PageDown: page,
                 Home: -target.scrollHeight, End: target.scrollHeight }[name];
    if (by !== undefined && !modifiers(key)) target.scrollTop += by;
  }
}
