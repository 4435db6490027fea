// The terminal's cooked mode, kept in the page: what the user types is echoed and edited here
// and reaches the program a line at a time, as a terminal's line discipline passes it on.
//
//   Enter         sends the line with its newline
//   Backspace     takes back the last character of the line, as many columns as it took on
//                 the screen (a tab's too); Ctrl-U takes back the whole line
//   Ctrl-D        on an empty line ends the input; on a line with text, sends the text as it
//                 stands, without a newline
//   Ctrl-C        echoes ^C, drops whatever of a paste is still to be taken, and interrupts
//                 the program
//
// Escape sequences (arrow and function keys, Alt with a key) are ignored, and so is a lone
// Esc, without taking the key after it. Any other character goes into the line as it is, the
// program gets it unchanged, and the echo shows a control character visibly (^A).
//
// A pasted block arrives as one piece of text. Its lines reach the program together, as the
// lines of a paste wait in a terminal's input, and each read takes one of them; a long one is
// taken a slice at a time, between which the page gets on with other work.
import { advance, offset, visible } from './screen-text.js';

const SLICE = 16 * 1024; // characters of a paste taken at a time
const BUDGET_MS = 8;     // time given to a paste before the page's other work goes on
const COLUMNS = 80;      // the terminal's width (advance() and offset() count the same)

export class LineDiscipline {
  // echo(text, column): show text on the screen, and where it leaves the cursor when that is
  // known here (after a Backspace, which may go back over a row's end), else null; column(): the
  // screen's cursor column once all that is written is shown; send(chunks): the lines completed by a piece of typed or pasted text, in
  // arrays of bytes, each holding whole lines, the last of a chunk perhaps without its newline
  // (a line sent by Ctrl-D); end(): the end of the input (after the lines before it);
  // interrupt(): Ctrl-C.
  constructor({ echo, column, send, end, interrupt }) {
    Object.assign(this, { echo, column, send, end, interrupt });
    this.line = '';       // the text typed since the last line was sent
    this.start = 0;       // the screen column where the line began
    this.done = '';       // the lines completed by the text being fed, not yet sent
    this.chunks = [];     // the same, cut where a line without a newline ends
    this.shown = '';      // the echo of the text being fed, not yet shown
    this.startAt = null;  // the column where the next line begins, when known without the screen
    this.erased = false;  // the echo being made takes back text of the line it ends on
    this.escape = '';     // '' outside an escape sequence, 'esc' after ESC, 'csi' or 'ss3' inside one
    this.afterReturn = false;
    this.backlog = [];    // pieces of text still to be taken, a long paste's rest first
    this.timer = null;
    this.encoder = new TextEncoder();
  }

  feed(data) {
    // Ctrl-C on its own, as a key sends it, is not kept waiting behind a paste.
    if (data === '\x03' && this.backlog.length) {
      this.backlog = [];
      clearTimeout(this.timer);
      this.timer = null;
    }
    this.backlog.push(data);
    if (this.backlog.length === 1) this.work();
  }

  // Stops taking text: the rest of a paste is dropped.
  close() {
    this.backlog = [];
    clearTimeout(this.timer);
    this.timer = null;
  }

  work() {
    this.timer = null;
    const began = performance.now();
    while (this.backlog.length) {
      const data = this.backlog[0];
      const piece = data.length > SLICE ? data.slice(0, SLICE) : data;
      // A slice does not end between the two halves of a character.
      const cut = piece.length < data.length && /[\ud800-\udbff]$/.test(piece) ? piece.length - 1 : piece.length;
      const last = cut === data.length;
      if (last) this.backlog.shift();
      else this.backlog[0] = data.slice(cut);
      const interrupted = this.take(piece.slice(0, cut), last);
      if (interrupted) return;
      if (!last && performance.now() - began > BUDGET_MS) {
        this.timer = setTimeout(() => this.work(), 0);
        return;
      }
    }
  }

  // Takes one piece of text; last is true when it ends the text fed. True when it interrupted.
  take(data, last) {
    const special = /[\x00-\x1f\x7f]/g;
    for (let k = 0; k < data.length;) {
      // ESC [ parameters intermediates final, ESC O final, or ESC and one printable character
      // or DEL (Alt with a key). A sequence ends at the first character that cannot belong to it,
      // which is then taken as typed: nothing after a broken sequence is lost.
      if (this.escape) {
        const c = data[k];
        const state = this.escape;
        this.escape = '';
        if (state === 'esc') {
          if (c === '[') this.escape = 'csi';
          else if (c === 'O') this.escape = 'ss3';
          if (c >= ' ' && c <= '\x7f') k++; // Alt with a key, Alt+Backspace among them
        } else if (state === 'csi' && c >= ' ' && c <= '?') {
          this.escape = 'csi'; // a parameter or an intermediate
          k++;
        } else if (c >= '@' && c <= '~') {
          k++; // the final character
        }
        continue;
      }
      // A run of ordinary characters goes into the line as it is.
      special.lastIndex = k;
      const found = special.exec(data);
      const end = found ? found.index : data.length;
      if (end > k) {
        const run = data.slice(k, end);
        if (this.line === '') this.start = this.startAt ?? advance(this.column(), this.shown);
        this.line += run;
        this.shown += visible(run);
        this.afterReturn = false;
        k = end;
        continue;
      }
      const c = data[k++];
      // A line ended by CR LF is one line.
      const afterReturn = this.afterReturn;
      this.afterReturn = c === '\r';
      if (c === '\n' && afterReturn) continue;
      switch (c) {
      case '\x1b':
        this.escape = 'esc';
        break;
      case '\r':
      case '\n':
        this.shown += '\r\n';
        this.startAt = 0;
        this.erased = false;
        this.done += this.line + '\n';
        this.line = '';
        break;
      case '\x7f':
      case '\b':
        this.erase(false);
        break;
      case '\x15':
        this.erase(true);
        break;
      case '\x04':
        if (this.line !== '') {
          this.chunks.push(this.encoder.encode(this.done + this.line));
          this.done = '';
          this.line = '';
          this.startAt = null;
          this.erased = false;
        } else {
          this.pass();
          this.end();
        }
        break;
      case '\x03':
        this.shown += '^C';
        this.flushEcho();
        this.line = '';
        this.done = '';
        this.chunks = [];
        this.close();
        this.interrupt();
        return true;
      default:
        // Any other control character: into the line, shown in caret notation.
        if (this.line === '') this.start = this.startAt ?? advance(this.column(), this.shown);
        this.line += c;
        this.shown += visible(c);
      }
    }
    // Text that ends with a lone ESC was the Esc key: it starts no sequence.
    if (last && this.escape === 'esc') this.escape = '';
    this.pass();
    return false;
  }

  // Takes back the last character of the line, or all of it: the cells they took, worked out
  // from where the line began, so that a tab takes back the blanks it moved over and a line
  // that wrapped is taken back over the row's end (the echo is shown with the terminal's
  // reverse wraparound, see app.js).
  erase(all) {
    if (this.line === '') return;
    let cut = 0;
    if (!all) {
      cut = this.line.length - 1;
      if (cut > 0 && /[\udc00-\udfff]/.test(this.line[cut]) && /[\ud800-\udbff]/.test(this.line[cut - 1])) cut--;
    }
    const gone = this.line.slice(cut);
    const before = offset(this.start, visible(this.line));
    this.line = this.line.slice(0, cut);
    const after = offset(this.start, visible(this.line));
    const n = Math.max(0, before - after);
    this.shown += gone === '\t' ? '\b'.repeat(n) : '\b'.repeat(n) + ' '.repeat(n) + '\b'.repeat(n);
    this.erased = true;
  }

  // The cursor's column at the end of the line being typed, as advance() counts it (a row filled
  // to its last cell leaves it at the row's end).
  cursor() {
    const at = offset(this.start, visible(this.line));
    return at === 0 ? 0 : at - Math.floor((at - 1) / COLUMNS) * COLUMNS;
  }

  flushEcho() {
    if (this.shown) this.echo(this.shown, this.erased ? this.cursor() : null);
    this.shown = '';
    this.startAt = null;
    this.erased = false;
  }

  pass() {
    this.flushEcho();
    if (this.done) this.chunks.push(this.encoder.encode(this.done));
    this.done = '';
    if (this.chunks.length) this.send(this.chunks);
    this.chunks = [];
  }
}
