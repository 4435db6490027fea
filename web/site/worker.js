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
'use strict';

const chunks = [];  // entered lines not yet read, oldest first
let at = 0;         // where the first of chunks is not read yet
let ended = false;  // the user ended the input
let waiting = null; // the program's read that is waiting for a line
let started = false;
let program = null; // the running module
let layout = null;  // the program's variables: {variables: [{name, address, layout}], view}

// A variable's value as the program's memory holds it now: a number (a Character's code for a
// char) or a list of them.
const scalars = {
  int8: [1, (v, a) => v.getInt8(a)], uint8: [1, (v, a) => v.getUint8(a)], char: [1, (v, a) => v.getInt8(a)],
  int16: [2, (v, a) => v.getInt16(a, true)], uint16: [2, (v, a) => v.getUint16(a, true)],
  int32: [4, (v, a) => v.getInt32(a, true)], uint32: [4, (v, a) => v.getUint32(a, true)],
  float32: [4, (v, a) => v.getFloat32(a, true)], float64: [8, (v, a) => v.getFloat64(a, true)],
};
function sizeOf(l) {
  return l.scalar ? scalars[l.scalar][0] : l.array * sizeOf(l.of);
}
function valueAt(view, address, l) {
  if (l.scalar) return scalars[l.scalar][1](view, address);
  const size = sizeOf(l.of);
  return Array.from({ length: l.array }, (_, k) => valueAt(view, address + k * size, l.of));
}
function values() {
  if (!program || !layout) return null;
  const memory = program.HEAPU8;
  const view = new DataView(memory.buffer, memory.byteOffset, memory.byteLength);
  return Object.fromEntries(layout.variables.map((v) => [v.name, valueAt(view, v.address, v.layout)]));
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
  if (told) postMessage({ resumed: true });
  done(chunks.length ? take(n) : new Uint8Array(0));
}

const host = {
  read(fd, n, done, line) {
    waiting = { n, done };
    serve();
    if (waiting) {
      waiting.told = true;
      postMessage({ wait: line, values: values() });
    }
  },
  write(fd, bytes, sites) {
    // bytes is the program's copy of its buffer: handed over, not copied again.
    postMessage({ fd, bytes, sites }, sites ? [bytes.buffer, sites.buffer] : [bytes.buffer]);
    return null;
  },
  inputWaiting() {
    return chunks.length > 0 || ended;
  },
  exit(status) {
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
      postMessage({ layout });
      started = true;
      program.start();
    });
  } else if (m.input) {
    for (const chunk of m.input) if (chunk.length) chunks.push(chunk);
    serve();
  } else if (m.end) {
    ended = true;
    serve();
  }
};
