// What the terminal is given to show, and where it leaves the cursor.
//
// The programs need only printable text, newline, carriage return, tab and backspace. Every
// other control character, in what a program prints or in what is typed, is shown and never
// obeyed: C0 controls and DEL in caret notation (^[ for ESC, ^? for DEL), C1 controls as the
// replacement character. So no text can clear the screen, move the cursor, make a link, set the
// title or ask the widget a question whose answer would reach the program as typed text.

const controls = /[\x00-\x07\x0b\x0c\x0e-\x1f\x7f-\x9f]/g;

function shown(c) {
  const code = c.charCodeAt(0);
  if (code < 0x20) return `^${String.fromCharCode(code + 0x40)}`;
  if (code === 0x7f) return '^?';
  return '\ufffd';
}

// text with every control character but \b, \t, \n and \r made visible.
export function visible(text) {
  return text.replace(controls, shown);
}

// The columns a character takes, as the widget counts them (its tables of Unicode 6): none for
// a combining mark or a zero-width character, two for a wide East Asian character, one
// otherwise, an emoji among them.
const zero = /^[\p{Mn}\p{Me}\u200b-\u200f\u202a-\u202e\u2060-\u2063\ufeff]$/u;
export function cellWidth(c) {
  const cp = c.codePointAt(0);
  if (cp < 0x300) return 1;
  if (zero.test(c)) return 0;
  if ((cp >= 0x1100 && cp <= 0x115f) || cp === 0x2329 || cp === 0x232a ||
      (cp >= 0x2e80 && cp <= 0xa4cf && cp !== 0x303f) || (cp >= 0xac00 && cp <= 0xd7a3) ||
      (cp >= 0xf900 && cp <= 0xfaff) || (cp >= 0xfe10 && cp <= 0xfe19) ||
      (cp >= 0xfe30 && cp <= 0xfe6f) || (cp >= 0xff00 && cp <= 0xff60) ||
      (cp >= 0xffe0 && cp <= 0xffe6) || (cp >= 0x20000 && cp <= 0x2fffd) ||
      (cp >= 0x30000 && cp <= 0x3fffd)) {
    return 2;
  }
  return 1;
}

// The cursor's column after the terminal, `columns` wide, has shown visible text from
// `column`: a tab goes to the next multiple of eight, a backspace one back, a line's end to
// the start, and a character that does not fit on the row starts the next one.
export function advance(column, text, columns = 80) {
  const start = Math.max(text.lastIndexOf('\n'), text.lastIndexOf('\r')) + 1;
  if (start > 0) column = 0;
  for (const c of start > 0 ? text.slice(start) : text) {
    if (c === '\n' || c === '\r') column = 0;
    else if (c === '\t') column = Math.min(columns - 1, (Math.floor(column / 8) + 1) * 8);
    else if (c === '\b') column = Math.max(0, Math.min(column, columns - 1) - 1);
    else {
      const w = cellWidth(c);
      column = column + w > columns ? w : column + w;
    }
  }
  return column;
}

// Where the cursor is after the terminal has shown visible text without line ends from
// `column`, in cells from the start of that row: the rows a long line wraps over are counted, so
// that the cells between two places on it are told even when they are on different rows. A row
// filled to its last cell leaves the cursor at its end, where the next row begins.
export function offset(column, text, columns = 80) {
  let row = 0;
  for (const c of text) {
    const next = advance(column, c, columns);
    if (next < column && c !== '\b') row++;
    column = next;
  }
  return row * columns + column;
}
