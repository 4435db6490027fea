// One run of one program. The page sends {start: NAME, version} (the build's name, which the
// program's files are asked for by, or ''), then the lines the user enters as
// {input: [bytes, ...]}, each array of bytes holding whole lines (all the lines of a paste come
// in one), the last of an array perhaps without its newline (a line sent by Ctrl-D), and the
// end of the input as {end: true}; the worker sends back
// {fd, bytes, sites} for each write to standard output (1) or standard error (2), {wait: line,
// values} when the program waits for input with none left to read (below), and at the end
// {exit: status, values}, or {abort: reason, started} if the program could not be loaded (started
// false) or stopped on an internal error, or {stale: true} if the page's build has been
// replaced and its program is gone. The page
// ends the worker when the run is over or stopped.
//
// What the page shows of the program's working comes along: before the program starts,
// {layout} (programs/NAME.data.json: its variables at file scope and how to draw them, or
// null); each time the program waits for a line, {wait: line, values}, the line of the read in
// its main.cpp and the values of its variables read from its memory, and {resumed: true} when
// that read has its line; sites, for the standard
// output, the prints that wrote the bytes (pairs offset, line, see console/platform/web.js).
//
// Stepping (steps.js): {start, version, stepping: true} records the run's steps as it goes
// (console/platform/web_steps.cpp), and the worker sends {watched: [{name, size, scalar}]}, the
// variables that they follow, then the steps, at each wait, at the end and
// whenever the module's window is full, as {steps: {first, window, lines, changes, run, reads}}:
// the lines of the steps first, first + 1, ... since the last message (window: the first of
// a new window, whose changes begin with every variable's value), the changes recorded since
// then (their format is web_steps.cpp's), the steps run so far, and for each read that took
// input since then its step and the input's bytes taken so far (pairs). Each write then carries
// the step it was made at, {fd, bytes, sites, step}. {start, version, again: {input, ended, from,
// at}} runs the program again on the input given, its output not sent, for the window of steps
// from step `from` ({window: {first, lines, changes}}, as much as the module keeps) or for the
// local variables in scope at step `at` ({locals: [{name, scalar, bytes}]}, [] for none), and
// sends what was asked for as soon as it has it.
'use strict';
importScripts('values.js');

const chunks = [];  // entered lines not yet read, oldest first
let at = 0;         // where the first of chunks is not read yet
let ended = false;  // the user ended the input
let waiting = null; // the program's read that is waiting for a line
let started = false;
let program = null; // the running module
let layout = null;  // the program's variables: {variables: [{name, address, layout}], view}
let stepping = false;
let again = null;   // a run again, for steps or locals that the page no longer has
let sent = { lines: 0, changes: 0 }; // what of the module's window has been sent
let reads = [];     // the reads that took input since the last steps sent: step, bytes taken
let taken = 0;      // the input's bytes that the program has read

// The variables' values as the program's memory holds them now.
const { valueAt } = consoleValues;
// Stepping, the variables are the copy's with the steps, wherever they are (watchedList).
let addresses = new Map();
function values() {
  if (!program || !layout) return null;
  const memory = program.HEAPU8;
  const view = new DataView(memory.buffer, memory.byteOffset, memory.byteLength);
  return Object.fromEntries(layout.variables.map((v) => [v.name, valueAt(view, addresses.get(v.name) ?? v.address, v.layout)]));
}

// A read takes what is left of the oldest line and no more, as a terminal's read does.
function take(n) {
  const chunk = chunks[0];
  const newline = chunk.indexOf(10, at);
  const end = Math.min(newline < 0 ? chunk.length : newline + 1, at + n);
  const bytes = chunk.subarray(at, end);
  at = end;
  if (at === chunk.length) {
    chunks.shift();
    at = 0;
  }
  return bytes;
}

function serve() {
  if (!waiting || (chunks.length === 0 && !ended)) return;
  const { n, done, told } = waiting;
  waiting = null;
  if (told && !again) postMessage({ resumed: true });
  const bytes = chunks.length ? take(n) : new Uint8Array(0);
  if (stepping) {
    taken += bytes.length;
    reads.push(program._console_steps_run(), taken);
  }
  done(bytes);
}

// The NUL-terminated text at p in the module's memory (a name the steps give).
const cString = (heap, p) => String.fromCharCode(...heap.subarray(p, heap.indexOf(0, p)));

// The variables that the steps follow: name, size and scalar of each (steps.hpp's Watched).
function watchedList() {
  const heap = program.HEAPU8;
  const view = new DataView(heap.buffer);
  const list = [];
  for (let k = 0, at = program._console_steps_watched(); k < program._console_steps_watched_count(); k++, at += 16) {
    list.push({ name: cString(heap, view.getUint32(at, true)), address: view.getUint32(at + 4, true),
      size: view.getUint32(at + 8, true), scalar: cString(heap, view.getUint32(at + 12, true)) });
  }
  return list;
}

// The steps recorded since the last sent, as one message.
function sendSteps() {
  const heap = program.HEAPU8;
  const kept = program._console_steps_kept();
  const size = program._console_steps_changes_size();
  const lines = new Uint16Array(heap.buffer, program._console_steps_trace() + 2 * sent.lines, kept - sent.lines).slice();
  const changes = heap.slice(program._console_steps_changes() + sent.changes, program._console_steps_changes() + size);
  const first = program._console_steps_first() + sent.lines;
  const window = sent.lines === 0; // the first of a window: it starts with every variable's value
  sent = { lines: kept, changes: size };
  const r = new Uint32Array(reads);
  reads = [];
  postMessage({ steps: { first, window, lines, changes, run: program._console_steps_run(), reads: r } },
    [lines.buffer, changes.buffer, r.buffer]);
}

// A run again: the window it keeps, once the module has it all.
function sendWindow() {
  const heap = program.HEAPU8;
  const at = program._console_steps_changes();
  postMessage({ window: {
    first: program._console_steps_first(),
    lines: new Uint16Array(heap.buffer, program._console_steps_trace(), program._console_steps_kept()).slice(),
    changes: heap.slice(at, at + program._console_steps_changes_size()),
  } });
}

// A run again: the locals kept at the step asked for (web_steps.cpp).
function sendLocals() {
  const heap = program.HEAPU8;
  const at = program._console_steps_snapshot(), size = program._console_steps_snapshot_size();
  const view = new DataView(heap.buffer, at, size);
  const locals = [];
  const names = size ? cString(heap, view.getUint32(0, true)).split(',') : [];
  for (let p = 4, k = 0; p < size; k++) {
    const n = view.getUint16(p + 4, true);
    locals.push({ name: names[k], scalar: cString(heap, view.getUint32(p, true)), bytes: heap.slice(at + p + 6, at + p + 6 + n) });
    p += 6 + n;
  }
  postMessage({ locals });
}

// What a run again was for, sent once it has it (or the run can give no more); then it ends. It asks
// for one of the two: the window from step `from`, or the locals at step `at`.
function againDone() {
  if (again.done) return;
  again.done = true;
  if (again.from) sendWindow();
  else sendLocals();
  close();
}

const host = {
  read(fd, n, done, line) {
    waiting = { n, done };
    serve();
    if (waiting && again) againDone(); // the input given has all been read
    else if (waiting) {
      waiting.told = true;
      if (stepping) sendSteps();
      postMessage({ wait: line, values: values() });
    }
  },
  write(fd, bytes, sites) {
    if (again) return null;
    // bytes is the program's copy of its buffer: handed over, not copied again.
    const step = stepping ? program._console_steps_run() : undefined;
    postMessage({ fd, bytes, sites, step }, sites ? [bytes.buffer, sites.buffer] : [bytes.buffer]);
    return null;
  },
  // The module's window of steps is full (why 0), or it has the locals asked for (why 1).
  steps(why) {
    if (again) {
      if ((why === 0) === Boolean(again.from)) againDone();
      return false;
    }
    if (why !== 0) return false;
    // The window is sent, and the next opens at the step that did not fit.
    sendSteps();
    program._console_steps_window(program._console_steps_run());
    sent = { lines: 0, changes: 0 };
    return true;
  },
  inputWaiting() {
    return chunks.length > 0 || ended;
  },
  exit(status) {
    if (again) {
      againDone();
      return;
    }
    if (stepping) sendSteps();
    postMessage({ exit: status, values: values() });
    close();
  },
};

onmessage = (event) => {
  const m = event.data;
  if (m.start) {
    // Each file asked for by the build's name, so that a copy kept offline by another build is
    // never taken for it (sw.js). The layout comes while the module loads; a site without it
    // runs the program all the same.
    const build = m.version ? `?v=${m.version}` : '';
    const layoutLoaded = fetch(`programs/${m.start}.data.json${build}`)
      .then((r) => (r.ok ? r.json() : null)).catch(() => null);
    try {
      importScripts(`programs/${m.start}.js${build}`);
    } catch (error) {
      // Asked for by another build's name, the program is gone (sw.js, serve.mjs): this page
      // is of a build that has been replaced.
      fetch(`programs/${m.start}.js${build}`)
        .then((r) => r.status, () => 0)
        .then((status) => {
          postMessage(status === 410 ? { stale: true } : { abort: String(error), started: false });
          close();
        });
      return;
    }
    const loaded = createProgram({
      locateFile: (file) => `programs/${file}${build}`,
      consoleHost: host,
      onAbort: (reason) => {
        postMessage({ abort: String(reason), started });
        close();
      },
      print() {},
      printErr() {},
    });
    Promise.all([loaded, layoutLoaded]).then(([module, data]) => {
      program = module;
      layout = data;
      stepping = Boolean(m.stepping || m.again);
      if (m.again) {
        again = m.again;
        // For the locals, the window opens where they are: nothing before is kept.
        program._console_steps_window(again.from || again.at);
        if (!again.from) program._console_steps_snapshot_at(again.at);
        for (const chunk of again.input) if (chunk.length) chunks.push(chunk);
        ended = again.ended;
      } else {
        postMessage({ layout });
        if (stepping) {
          const watched = watchedList();
          addresses = new Map(watched.map((v) => [v.name, v.address]));
          postMessage({ watched });
        }
      }
      started = true;
      program.start(stepping);
    });
  } else if (m.input) {
    for (const chunk of m.input) if (chunk.length) chunks.push(chunk);
    serve();
  } else if (m.end) {
    ended = true;
    serve();
  }
};
