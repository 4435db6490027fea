// How the program works, beside its terminal: its source (panes.js says whether it shows), the
// line it waits at, the print that wrote each line of output, and its data. app.js tells it of
// each run (start), of what the screen gets (output, echo) and of the worker's messages.
import { DataPanel } from './data-panel.js';
import { OutputLines, SourceView } from './source-view.js';

const $ = (id) => document.getElementById(id);

export class Views {
  constructor(term) {
    this.term = term;
    this.lines = new OutputLines();
    this.chosen = null; // the index of the chosen line of output
    // What the marks and the panel are to show, brought to the page at most every 40 ms: a
    // paste read line by line, or a flood of output, costs the page one update a frame or so.
    this.state = { wait: null, printed: null, values: null };
    this.timer = null;
    this.layout = null;     // the program's variables at file scope (programs/NAME.data.json)
    this.live = null;       // their values at the last wait or the end
    this.stepShown = false; // the panel shows a step's values (steps.js), not the live ones
    const status = $('view-status');
    // Said once for each change, politely; never for a keystroke.
    this.source = new SourceView($('source-code'), (text) => { status.textContent = text; });
    this.data = new DataPanel($('data'));
    // A click on a line of the terminal chooses it; so do Alt+Up and Alt+Down in the terminal,
    // taken before the terminal sees them (they type nothing).
    const box = $('terminal');
    let down = null; // where the pointer went down: a drag selects text, and chooses nothing
    box.addEventListener('mousedown', (event) => { down = [event.clientX, event.clientY]; }, true);
    box.addEventListener('click', (event) => {
      if (down && Math.hypot(event.clientX - down[0], event.clientY - down[1]) > 4) return;
      this.clicked(event);
    });
    box.addEventListener('keydown', (event) => {
      if (!event.altKey || (event.key !== 'ArrowUp' && event.key !== 'ArrowDown')) return;
      event.preventDefault();
      event.stopPropagation();
      const last = this.lines.count - 1;
      const from = this.chosen ?? last + 1;
      this.chooseLine(Math.min(last, Math.max(0, from + (event.key === 'ArrowUp' ? -1 : 1))));
    }, true);
  }

  start(name) {
    this.lines.reset();
    this.chosen = null;
    clearTimeout(this.timer);
    this.timer = null;
    this.state = { wait: null, printed: null, values: null };
    this.layout = null;
    this.live = null;
    this.stepShown = false;
    this.data.reset(null);
    return this.source.load(name);
  }

  // No program on screen: nothing of the last one's source or data stays.
  none() {
    this.data.reset(null);
  }

  // Bytes of the program's output: on the standard output, sites says which print wrote them.
  // sites: pairs offset, line (see worker.js). Only the bytes' newlines and whether a line has
  // anything else on it matter here, so they are looked at undecoded.
  output(bytes, fd, sites) {
    if (fd !== 1 || !sites || !sites.length) {
      this.lines.addBytes(bytes, 0, bytes.length, null);
      return;
    }
    for (let k = 0; k < sites.length; k += 2) {
      const end = k + 2 < sites.length ? sites[k + 2] : bytes.length;
      this.lines.addBytes(bytes, sites[k], end, sites[k + 1]);
    }
    this.update({ printed: sites[sites.length - 1] });
  }

  echo(text) {
    this.lines.add(text, null);
  }

  message(m) {
    if ('layout' in m) {
      this.layout = m.layout && m.layout.variables.length ? m.layout : null;
      this.data.reset(m.layout);
    }
    if ('wait' in m) {
      this.source.count();
      this.update({ wait: m.wait, values: m.values });
    }
    if (m.resumed) this.update({ wait: null });
    if ('exit' in m) this.update({ values: m.values });
  }

  update(change) {
    Object.assign(this.state, change);
    if (this.timer === null) this.timer = setTimeout(() => this.render(), 40);
  }

  render() {
    clearTimeout(this.timer);
    this.timer = null;
    const s = this.state;
    this.source.wait(s.wait);
    this.source.printed(s.printed);
    if (s.values) {
      this.live = s.values;
      if (!this.stepShown) this.data.show(s.values);
    }
    s.values = null;
  }

  // A step of the run (steps.js): its line marked, and the panel with the values there.
  showStep(line, values) {
    this.source.step(line);
    this.stepShown = true;
    if (values) this.data.show(values, 'at the step shown');
  }

  // The live state again: the last step's line marked (null: none), the panel's live values.
  showLive(line) {
    this.source.step(line);
    if (!this.stepShown) return;
    this.stepShown = false;
    if (this.live) this.data.show(this.live);
  }

  // The run is over: it waits nowhere, the last print is no longer marked, and the panel shows
  // the data as the program left it.
  end() {
    this.update({ wait: null, printed: null });
    this.render();
  }

  chooseLine(k) {
    this.chosen = k;
    const rows = this.term.buffer.active;
    // The chosen line, underlined on the screen by the terminal's own selection.
    const row = this.rowOf(k);
    if (row !== null) {
      let end = row;
      while (end + 1 < rows.length && rows.getLine(end + 1)?.isWrapped) end++;
      this.term.select(0, row, (end - row + 1) * this.term.cols);
    }
    this.source.choose(this.lines.sites(k));
  }

  // The buffer row where the k-th line of output begins, or null when it has scrolled away.
  rowOf(k) {
    const b = this.term.buffer.active;
    let row = b.baseY + b.cursorY;
    for (let line = this.lines.count - 1; row >= 0; row--) {
      if (!b.getLine(row)?.isWrapped) {
        if (line === k) return row;
        line--;
      }
    }
    return null;
  }

  // The line of output under the pointer, from the terminal's rows: each line of output takes
  // a row, and more where it wraps.
  clicked(event) {
    const screen = $('terminal').querySelector('.xterm-screen');
    if (!screen) return;
    const rect = screen.getBoundingClientRect();
    const r = Math.floor((event.clientY - rect.top) / (rect.height / this.term.rows));
    if (r < 0 || r >= this.term.rows) return;
    const b = this.term.buffer.active;
    let row = b.viewportY + r;
    const cursor = b.baseY + b.cursorY;
    if (row > cursor) return;
    while (row > 0 && b.getLine(row)?.isWrapped) row--;
    let k = this.lines.count - 1;
    for (let y = cursor; y > row; y--) if (!b.getLine(y)?.isWrapped) k--;
    if (k >= 0) this.chooseLine(k);
  }
}
