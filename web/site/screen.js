// The terminal's screen as the page writes to it: a program's output, the echo of what is
// typed, and the page's own few sequences (reset, colour, cursor), in the order written.
//
// Text is made visible (screen-text.js) and handed to the widget a slice at a time, the next
// slice only once the widget has drawn the last, so that however much a program prints the
// page is never held up for long. Text that is still waiting when far more lines than the
// scrollback holds have come after it is dropped unseen, as it would have scrolled away.
import { advance, visible } from './screen-text.js';

// What the widget is handed at a time: it draws a slice without a pause, and each line that
// scrolls the screen costs it some microseconds.
const SLICE = 32 * 1024;
const LINES = 100;
const BACKLOG = 4 * 1024 * 1024; // characters waiting beyond which the unseen are dropped

// text cut into slices of at most SLICE characters and LINES lines.
function slices(text) {
  const cut = [];
  for (let at = 0; at < text.length;) {
    let end = Math.min(text.length, at + SLICE);
    let newline = at - 1;
    for (let n = 0; n < LINES; n++) {
      newline = text.indexOf('\n', newline + 1);
      if (newline < 0 || newline >= end) break;
      if (n === LINES - 1) end = newline + 1;
    }
    cut.push(text.slice(at, end));
    at = end;
  }
  return cut;
}

export class Screen {
  constructor(term, { scrollback }) {
    this.term = term;
    this.keep = scrollback + term.rows + 1; // lines of the backlog that can still be seen
    this.queue = [];      // slices waiting for the widget, oldest first
    this.waiting = 0;     // their characters
    this.busy = false;    // a slice is with the widget
    this.column = 0;      // the cursor's column once everything written is shown
    this.limit = BACKLOG; // characters waiting beyond which the backlog is trimmed again
  }

  // Writes text as the terminal shows it: control characters visible. column, where given, is
  // where the text leaves the cursor (the echo of a Backspace that went back over a row's end,
  // which the columns of the text alone do not tell).
  write(text, column = null) {
    if (text === '') return;
    const shown = visible(text);
    this.column = column ?? advance(this.column, shown, this.term.cols);
    this.push(shown);
  }

  // Writes one of the page's own sequences, which only sets how the text looks.
  control(sequence) {
    this.push(sequence);
  }

  // Clears the screen and whatever of the last run had not been shown yet.
  reset() {
    this.queue = [];
    this.waiting = 0;
    this.column = 0;
    this.push('\x1bc');
  }

  push(text) {
    this.queue.push(...slices(text));
    this.waiting += text.length;
    if (this.waiting > this.limit) this.trim();
    this.pump();
  }

  // Keeps of the backlog only the lines that can still be on the screen or in its scrollback.
  trim() {
    const text = this.queue.join('');
    let at = text.length;
    for (let n = 0; n < this.keep && at > 0; n++) at = text.lastIndexOf('\n', at - 1);
    // Looked at again only once the backlog has doubled: long lines may leave nothing to drop.
    this.limit = Math.max(BACKLOG, 2 * this.waiting);
    if (at <= 0) return;
    // The colour goes back to the default: the end of an error's red may be in what goes.
    const rest = '\x1b[39m' + text.slice(at + 1);
    this.queue = slices(rest);
    this.waiting = rest.length;
    this.limit = Math.max(BACKLOG, 2 * this.waiting);
  }

  pump() {
    if (this.busy) return;
    if (this.queue.length === 0) {
      this.limit = BACKLOG;
      return;
    }
    const slice = this.queue.shift();
    this.waiting -= slice.length;
    this.busy = true;
    this.term.write(slice, () => {
      this.busy = false;
      this.pump();
    });
  }
}
