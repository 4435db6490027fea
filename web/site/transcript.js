// The session's transcript, which "Copy transcript" copies: every run's output and the lines
// typed into it, as the screen showed them (control characters made visible, screen-text.js),
// with a line for each start and end. It is kept to its last LINES lines and CHARACTERS
// characters, as the screen keeps its scrollback, so that no session, however long, holds more;
// where older text was left out, the copy's first line says so.
import { visible } from './screen-text.js';

export const LINES = 10000;
export const CHARACTERS = 1000000;

const newlines = (text) => {
  let n = 0;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) n++;
  return n;
};

export class Transcript {
  constructor({ lines = LINES, characters = CHARACTERS } = {}) {
    this.lines = lines;
    this.characters = characters;
    this.parts = [];
    this.length = 0;   // characters in parts
    this.newlines = 0; // newlines in parts
    this.cut = false;  // older text was left out
    this.last = '';    // the last character appended
  }

  get empty() {
    return this.last === '';
  }

  // True at the start of a line.
  get atLineStart() {
    return this.last === '' || this.last === '\n';
  }

  // Appends text as the screen shows it.
  append(text) {
    if (text === '') return;
    const shown = visible(text);
    this.parts.push(shown);
    this.length += shown.length;
    this.newlines += newlines(shown);
    this.last = shown.at(-1);
    // Cut back once it holds twice what is kept, so that appending stays cheap.
    if (this.length > 2 * this.characters || this.newlines > 2 * this.lines) this.trim();
  }

  // Appends a line of the page's own, on a line of its own.
  note(line) {
    this.append(`${this.atLineStart ? '' : '\n'}${line}\n`);
  }

  // Keeps the last lines and characters; older text is dropped.
  trim() {
    let text = this.parts.join('');
    let from = Math.max(0, text.length - this.characters);
    let n = 0;
    for (let at = text.length - 1; at > from; at--) {
      if (text[at] === '\n' && at < text.length - 1 && ++n === this.lines) {
        from = at + 1;
        break;
      }
    }
    // Not within a character that takes two code units.
    if (from > 0 && /[\udc00-\udfff]/.test(text[from])) from++;
    if (from > 0) {
      text = text.slice(from);
      this.cut = true;
    }
    this.parts = [text];
    this.length = text.length;
    this.newlines = newlines(text);
  }

  // The whole transcript as it is kept.
  text() {
    this.trim();
    const mark = this.cut ? `[The transcript keeps the session's last ${this.lines.toLocaleString('en')} ` +
      'lines: earlier ones are left out.]\n' : '';
    return mark + this.parts[0];
  }
}
