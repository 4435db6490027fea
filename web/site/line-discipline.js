// The terminal's cooked mode, kept in the page: what the user types is echoed and edited here
// and reaches the program a line at a time, as a terminal's line discipline passes it on.
//
//   Enter         sends the line with its newline
//   Backspace     takes back the last character of the line (Ctrl-U the whole line)
//   Ctrl-D        on an empty line ends the input; on a line with text, sends the text as it
//                 stands, without a newline
//   Ctrl-C        echoes ^C and interrupts the program
//
// A pasted block arrives as one piece of text and is taken a character at a time: its lines
// reach the program together, as the lines of a paste wait in a terminal's input, and each
// read takes one of them. Escape sequences (arrow and function keys) are ignored.
export class LineDiscipline {
  // echo(text): show text on the screen; send(lines): the lines completed by one piece of
  // typed or pasted text, each an array of bytes; end(): the end of the input (after the lines
  // before it); interrupt(): Ctrl-C.
  constructor({ echo, send, end, interrupt }) {
    Object.assign(this, { echo, send, end, interrupt });
    this.line = [];       // the characters typed since the last line was sent
    this.lines = [];      // the lines completed by the text being fed, not yet sent
    this.escape = '';     // '' outside an escape sequence, 'esc' after ESC, 'csi' inside one
    this.afterReturn = false;
    this.encoder = new TextEncoder();
  }

  feed(data) {
    this.lines = [];
    for (const c of data) {
      // ESC [ parameters final (or ESC O final), or ESC and one character.
      if (this.escape === 'esc') {
        this.escape = c === '[' || c === 'O' ? 'csi' : '';
        continue;
      }
      if (this.escape === 'csi') {
        if (c >= '@' && c <= '~') this.escape = '';
        continue;
      }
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
        this.echo('\r\n');
        this.flush('\n');
        break;
      case '\x7f':
      case '\b':
        if (this.line.length) {
          this.line.pop();
          this.echo('\b \b');
        }
        break;
      case '\x15':
        this.echo('\b \b'.repeat(this.line.length));
        this.line = [];
        break;
      case '\x04':
        if (this.line.length) {
          this.flush('');
        } else {
          this.pass();
          this.end();
        }
        break;
      case '\x03':
        this.echo('^C');
        this.line = [];
        this.lines = [];
        this.interrupt();
        return;
      default:
        if (c === '\t' || c >= ' ') {
          this.line.push(c);
          this.echo(c);
        }
      }
    }
    this.pass();
  }

  flush(ending) {
    this.lines.push(this.encoder.encode(this.line.join('') + ending));
    this.line = [];
  }

  pass() {
    if (this.lines.length) this.send(this.lines);
    this.lines = [];
  }
}
