// Going through a run statement by statement, forward and back, while the learner types. With
// stepping on, the run's worker records every statement of the program's main.cpp that runs
// (worker.js, console/platform/web_steps.cpp) and sends the steps on; this keeps them and shows
// any one of them: its line marked in the source, the variables at file scope and the local
// ones as they stood when its statement was about to run, and the terminal as it stood then.
// The last step is the live state: the terminal there is the running program's, and typing
// while an earlier step is shown returns there first.
//
// A run is the same for the same input, so nothing is lost by keeping only so much: the page
// keeps the last TRACE_KEPT bytes of steps, and the steps before them, and the locals of any
// step, are had again by running the program again on the same input in a worker of its own
// (worker.js, `again`).
import './values.js';
import { valueText } from './data-panel.js';

const { valueAt, layoutOf } = globalThis.consoleValues;

const TRACE_KEPT = 16 * 1024 * 1024; // bytes of steps kept: their lines and changes
const LOG_KEPT = 2 * 1024 * 1024;    // characters of the terminal's writes kept for the steps
const INPUT_KEPT = 32 * 1024 * 1024; // bytes of input kept for running the program again
const AGAIN_WINDOW = 1 << 19;        // a window fetched again opens this many steps before the one asked for

// Bytes that grow as they come.
class Grown {
  constructor(Type) {
    this.Type = Type;
    this.data = new Type(1024);
    this.length = 0;
  }

  add(items) {
    if (this.length + items.length > this.data.length) {
      const bigger = new this.Type(Math.max(2 * this.data.length, this.length + items.length));
      bigger.set(this.data.subarray(0, this.length));
      this.data = bigger;
    }
    this.data.set(items, this.length);
    this.length += items.length;
  }

  get bytes() {
    return this.data.byteLength;
  }
}

// One window of steps, as the module kept it: the line of each step from first on, and the
// changes (web_steps.cpp's records: step, place, offset, size, bytes; place 0xffff for the
// output's position).
class Window {
  constructor(first) {
    this.first = first;
    this.lines = new Grown(Uint16Array);
    this.changes = new Grown(Uint8Array);
    this.at = null; // the state last worked out, to go on from
  }

  get last() {
    return this.first + this.lines.length - 1;
  }

  has(n) {
    return n >= this.first && n <= this.last;
  }

  line(n) {
    return this.lines.data[n - this.first];
  }

  // The watched variables' bytes and the output's position as step n is about to run, and the
  // changes made by the statement before it.
  state(n, sizes) {
    let s = this.at;
    if (!s || s.step > n) {
      s = { step: -1, p: 0, vars: sizes.map((size) => new Uint8Array(size)), output: 0, changed: [] };
    }
    const bytes = this.changes.data;
    const view = new DataView(bytes.buffer, 0, this.changes.length);
    if (s.step !== n) s.changed = [];
    while (s.p < this.changes.length) {
      const step = view.getUint32(s.p, true);
      if (step > n) break;
      const place = view.getUint16(s.p + 4, true);
      const offset = view.getUint16(s.p + 6, true);
      const size = view.getUint16(s.p + 8, true);
      if (place === 0xffff) s.output = view.getUint32(s.p + 10, true);
      else if (s.vars[place]) s.vars[place].set(bytes.subarray(s.p + 10, s.p + 10 + size), offset);
      if (step === n && place !== 0xffff && !(n === this.first && this.first > 1)) s.changed.push({ place, offset, size });
      s.p += 10 + size;
    }
    s.step = n;
    this.at = s;
    return s;
  }
}

const $ = (id) => document.getElementById(id);

export class Stepping {
  // screen: the terminal's Screen; views: the source and data (views.js); redraw(entry) writes
  // one of the terminal's writes again as it was first written (app.js).
  constructor({ screen, views, redraw, rerun }) {
    this.screen = screen;
    this.views = views;
    this.redraw = redraw;
    this.rerun = rerun; // rerun(message, onMessage): a worker running the program again
    this.on = false;
    this.bar = $('steps');
    this.controls = $('step-controls');
    this.slider = $('step-slider');
    this.position = $('step-position');
    this.said = $('step-said');
    this.locals = $('locals');
    this.reset(null);
    $('stepping').addEventListener('click', () => this.toggle());
    $('step-back').addEventListener('click', () => this.go(this.shown - 1));
    $('step-next').addEventListener('click', () => this.go(this.shown + 1));
    $('step-read-back').addEventListener('click', () => this.go(this.previousRead()));
    $('step-read').addEventListener('click', () => this.go(this.nextRead()));
    $('step-end').addEventListener('click', () => this.go(this.run));
    this.slider.addEventListener('input', () => this.go(Number(this.slider.value)));
    // The keys, wherever the focus is: none of them types anything in the terminal.
    window.addEventListener('keydown', (event) => this.key(event), true);
  }

  // A new run: its name, and whether it is stepped (null: no run).
  reset(name) {
    this.name = name;
    this.windows = [];   // the windows kept, oldest first
    this.fetched = null; // a window had again
    this.fetching = null;
    this.watched = [];
    this.run = 0;        // the steps so far: the last is the live state
    this.shown = 0;      // the step shown
    this.reads = new Grown(Uint32Array); // step, input bytes taken after it, for each read
    this.log = [];       // the terminal's writes, each as it was written (app.js)
    this.logSize = 0;
    this.logCut = false;
    this.input = [];     // the input sent, as it was sent, for running the program again
    this.inputSize = 0;
    this.inputCut = false;
    this.ended = false;  // the input has ended
    this.finished = false; // the run is over
    this.sent = 0;       // its bytes sent so far
    this.localsAt = new Map();
    this.localsTimer = null;
    this.sayTimer = null;
    this.pending = undefined;
    this.active = Boolean(name) && this.on;
    this.localsWorker?.terminate();
    this.localsWorker = null;
    this.fetchWorker?.terminate();
    this.fetchWorker = null;
    this.update();
  }

  // The step shown is an earlier one than the live state.
  get viewing() {
    return this.active && this.shown > 0 && this.shown < this.run;
  }

  // On for the next run (a link to a step).
  turnOn() {
    this.on = true;
  }

  toggle() {
    this.on = !this.on;
    $('stepping').setAttribute('aria-pressed', String(this.on));
    // Turned on, the run starts again with its steps recorded, the input so far typed again
    // unseen (app.js); turned off, the live state is shown and the run goes on.
    if (!this.on) {
      this.toEnd();
      this.active = false;
      this.views.showLive(null);
      this.update();
    }
    this.onToggle?.(this.on);
  }

  key(event) {
    if (!this.name || !['F7', 'F8', 'F9'].includes(event.key) || event.altKey || event.ctrlKey || event.metaKey) return;
    if (!this.active && !(event.key === 'F9' && event.shiftKey)) return;
    event.preventDefault();
    event.stopPropagation();
    const shift = event.shiftKey;
    if (event.key === 'F7') this.go(shift ? this.previousRead() : this.shown - 1);
    else if (event.key === 'F8') this.go(shift ? this.nextRead() : this.shown + 1);
    else if (shift) this.toggle();
    else this.go(this.run);
  }

  // From the run's worker: the variables that the steps follow, then the steps.
  message(m) {
    if (!this.active) return;
    if (m.watched) this.watched = m.watched;
    if (!m.steps) return;
    const s = m.steps;
    let w = this.windows[this.windows.length - 1];
    if (s.window || !w) {
      w = new Window(s.first);
      this.windows.push(w);
    }
    w.lines.add(s.lines);
    w.changes.add(s.changes);
    this.reads.add(s.reads);
    const atEnd = this.shown === this.run;
    this.run = s.run;
    // The oldest windows go once the trace is past its bound; they can be had again.
    let total = this.keptBytes();
    while (this.windows.length > 1 && total > TRACE_KEPT) {
      const gone = this.windows.shift();
      total -= gone.lines.bytes + gone.changes.bytes;
    }
    if (atEnd) {
      this.shown = this.run;
      this.views.showLive(this.lineOf(this.run));
    }
    this.update();
  }

  // A link's step: shown once the link's lines are typed and the program waits or has ended.
  goWhenThere(n) {
    this.pending = n;
  }

  // The program waits with the link's lines typed, or has ended: the step, once the run has
  // come to it (a step past the end of a run that is over is its last).
  settled() {
    if (this.pending === undefined || !this.active) return;
    if (this.pending > this.run && !this.finished) return;
    const n = this.pending;
    this.pending = undefined;
    this.go(n);
  }

  lineOf(n) {
    return this.windowOf(n)?.line(n) ?? null;
  }

  // What the terminal is written, as app.js wrote it, kept to be written again at a step.
  written(entry) {
    if (!this.active) return;
    this.log.push(entry);
    this.logSize += entry.text.length;
    while (this.logSize > LOG_KEPT && this.log.length > 1) {
      this.logSize -= this.log.shift().text.length;
      this.logCut = true;
    }
  }

  // Input sent to the program, kept to run it again.
  typed(chunk) {
    this.sent += chunk.length;
    if (!this.active || this.inputCut) return;
    this.inputSize += chunk.length;
    if (this.inputSize > INPUT_KEPT) {
      this.inputCut = true;
      this.input = [];
    } else {
      this.input.push(chunk.slice());
    }
  }

  inputEnded() {
    this.ended = true;
  }

  windowOf(n) {
    return this.windows.find((w) => w.has(n)) ?? (this.fetched?.has(n) ? this.fetched : null);
  }

  // How many reads came before step n (the reads are in the order of their steps).
  readsBefore(n) {
    const r = this.reads.data;
    let lo = 0, hi = this.reads.length / 2; // the reads before step n are [0, lo)
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (r[2 * mid] < n) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  // The input's bytes taken by the reads before step n.
  takenBefore(n) {
    const k = this.readsBefore(n);
    return k === 0 ? 0 : this.reads.data[2 * k - 1];
  }

  // The reads: the steps of the reads that took input, and the live state where it waits.
  nextRead() {
    const k = this.readsBefore(this.shown + 1);
    return k < this.reads.length / 2 ? this.reads.data[2 * k] : this.run;
  }

  previousRead() {
    const k = this.readsBefore(this.shown);
    return k > 0 ? this.reads.data[2 * k - 2] : 1;
  }

  go(n) {
    if (!this.active || this.run === 0) return;
    n = Math.max(1, Math.min(this.run, n));
    if (n === this.shown && n !== this.run) return;
    if (n === this.run) {
      this.toEnd();
      return;
    }
    const wasViewing = this.viewing;
    this.shown = n;
    const w = this.windowOf(n);
    if (!w) {
      this.fetch(n);
      this.update();
      return;
    }
    this.draw(w, n, wasViewing);
  }

  // The live state again: the terminal as the program left it, the panel's last values.
  toEnd() {
    if (!this.active) return;
    const was = this.viewing;
    this.shown = this.run;
    if (was) {
      this.clearScreen();
      for (const entry of this.log) this.redraw(entry);
      this.screen.control(this.finished ? '\x1b[?25l' : '\x1b[?25h');
    }
    this.views.showLive(this.lineOf(this.run));
    this.update();
    this.showLocals();
  }

  // The terminal cleared for its writes to be made again, with a word where the oldest are gone.
  clearScreen() {
    this.screen.reset();
    if (this.logCut) this.screen.control('\x1b[2m[the output before is not kept for the steps]\x1b[0m\r\n');
  }

  // The bytes of steps kept.
  keptBytes() {
    return this.windows.reduce((sum, w) => sum + w.lines.bytes + w.changes.bytes, 0);
  }

  // Step n of window w: the source, the data, the terminal and the locals as they stood.
  draw(w, n, wasViewing) {
    const line = w.line(n);
    const state = w.state(n, this.watched.map((v) => v.size));
    this.views.showStep(line, this.valuesOf(state.vars));
    this.terminalAt(n, state.output);
    this.update();
    this.say(line, state.changed, state.vars);
    this.showLocals();
    if (!wasViewing) this.screen.control('\x1b[?25l');
  }

  // The watched variables' values, read as the page's data panel reads the live ones.
  valuesOf(vars) {
    const layout = this.views.layout;
    if (!layout) return null;
    const values = {};
    for (const v of layout.variables) {
      const k = this.watched.findIndex((x) => x.name === v.name);
      if (k < 0) continue;
      const bytes = vars[k];
      values[v.name] = valueAt(new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength), 0, v.layout);
    }
    return values;
  }

  // The terminal as it stood at step n: the output printed before it (output bytes), the
  // errors written before it, and the typed lines that a read had taken before it.
  terminalAt(n, output) {
    const taken = this.takenBefore(n);
    this.clearScreen();
    for (const e of this.log) {
      if (e.fd === 1) {
        if (e.start >= output) continue;
        const end = e.start + e.bytes.length;
        this.redraw(end <= output ? e : { ...e, text: new TextDecoder().decode(e.bytes.subarray(0, output - e.start)) });
      } else if (e.fd === 2) {
        if (e.step < n) this.redraw(e);
      } else if (e.input < taken) {
        this.redraw(e);
      }
    }
    this.screen.control('\x1b[?25l');
  }

  // Said politely: the step's line and what its statement's predecessor changed.
  say(line, changed, vars) {
    clearTimeout(this.sayTimer);
    const parts = [];
    for (const c of changed) {
      const v = this.watched[c.place];
      if (!v) continue;
      const layout = this.views.layout?.variables.find((x) => x.name === v.name)?.layout ?? layoutOf(v.scalar, v.size);
      if (!layout) continue;
      const bytes = vars[c.place];
      const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      if (layout.scalar) {
        parts.push(`${v.name} = ${valueText(layout, valueAt(view, 0, layout))}`);
      } else {
        const size = bytes.byteLength / layout.array;
        for (let k = Math.floor(c.offset / size); k * size < c.offset + c.size; k++) {
          parts.push(`${v.name}[${k}] = ${valueText(layout.of, valueAt(view, k * size, layout.of))}`);
        }
      }
    }
    const text = `line ${line}${parts.length ? `: ${parts.join(', ')}` : ''}`;
    this.sayTimer = setTimeout(() => { this.said.textContent = text; }, 150);
  }

  // The steps before those kept, had again: the window around step n, from a run again.
  fetch(n) {
    if (this.inputCut) {
      this.said.textContent = `Step ${n} is no longer kept, and the input is too long to run again for it.`;
      return;
    }
    const from = Math.max(1, n - AGAIN_WINDOW);
    if (this.fetching === from) return;
    this.fetching = from;
    this.position.textContent = `step ${n} of ${this.run} (fetching…)`;
    this.fetchWorker?.terminate();
    this.fetchWorker = this.rerun({ from, input: this.input, ended: this.ended }, (m) => {
      if (!m.window || this.fetching !== from) return;
      this.fetching = null;
      const w = new Window(m.window.first);
      w.lines.add(m.window.lines);
      w.changes.add(m.window.changes);
      this.fetched = w;
      if (this.shown === n && w.has(n)) this.draw(w, n, true);
    });
  }

  // The locals in scope at the step shown, from a run again, a moment after the last step.
  showLocals() {
    clearTimeout(this.localsTimer);
    if (!this.active || this.shown === 0) {
      this.locals.hidden = true;
      return;
    }
    const n = this.shown;
    if (this.localsAt.has(n)) {
      this.drawLocals(n, this.localsAt.get(n));
      return;
    }
    this.localsTimer = setTimeout(() => {
      if (this.inputCut) return;
      this.localsWorker?.terminate();
      this.localsWorker = this.rerun({ at: n, input: this.input, ended: this.ended }, (m) => {
        if (!m.locals) return;
        if (this.localsAt.size > 256) this.localsAt.clear();
        this.localsAt.set(n, m.locals);
        if (this.shown === n) this.drawLocals(n, m.locals);
      });
    }, 120);
  }

  drawLocals(n, locals) {
    const rows = [];
    for (const v of locals) {
      const layout = layoutOf(v.scalar, v.bytes.length);
      if (!layout) continue;
      const view = new DataView(v.bytes.buffer, v.bytes.byteOffset, v.bytes.byteLength);
      let text;
      if (layout.array && layout.of.scalar === 'char') {
        const end = v.bytes.indexOf(0);
        text = JSON.stringify(String.fromCharCode(...v.bytes.subarray(0, end < 0 ? v.bytes.length : end)));
      } else {
        text = valueText(layout, valueAt(view, 0, layout));
      }
      const tr = document.createElement('tr');
      tr.dataset.name = v.name;
      const th = document.createElement('th');
      th.scope = 'row';
      const code = document.createElement('code');
      code.textContent = v.name;
      th.append(code);
      const td = document.createElement('td');
      td.className = 'value';
      td.textContent = text;
      tr.append(th, td);
      rows.push(tr);
    }
    this.locals.querySelector('caption').textContent = `Local variables in scope at step ${n}`;
    this.locals.querySelector('tbody').replaceChildren(...rows);
    this.locals.hidden = rows.length === 0;
    this.locals.dataset.step = String(n);
  }

  // The controls as the state is: shown while stepping, the position and what can be done.
  update() {
    this.bar.hidden = !this.name;
    this.controls.hidden = !this.active;
    $('stepping').setAttribute('aria-pressed', String(this.on));
    if (!this.active) {
      this.locals.hidden = true;
      return;
    }
    const n = this.shown, m = this.run;
    this.slider.max = String(Math.max(1, m));
    this.slider.value = String(Math.max(1, n));
    this.slider.setAttribute('aria-valuetext', `step ${n} of ${m}`);
    if (!this.fetching) this.position.textContent = m ? `step ${n} of ${m}${n === m ? ' (live)' : ''}` : 'no step yet';
    $('step-back').disabled = n <= 1;
    $('step-read-back').disabled = n <= 1;
    $('step-next').disabled = n >= m;
    $('step-read').disabled = n >= m;
    $('step-end').disabled = n >= m;
    this.bar.dataset.step = String(n);
    this.bar.dataset.steps = String(m);
    // What the page keeps of the steps, for whoever measures it.
    this.bar.dataset.kept = String(this.keptBytes());
    this.bar.dataset.first = String(this.windows[0]?.first ?? 0);
  }
}
