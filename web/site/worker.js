// One run of one program. The page sends {start: NAME, version} (the build's name, which the
// program's files are asked for by, or ''), then the lines the user enters as
// {input: [bytes, ...]}, each array of bytes holding whole lines (all the lines of a paste come
// in one), the last of an array perhaps without its newline (a line sent by Ctrl-D), and the
// end of the input as {end: true}; the worker sends back
// {fd, bytes} for each write to standard output (1) or standard error (2), {wait: true} when
// the program waits for input with none left to read, and at the end
// {exit: status}, or {abort: reason, started} if the program could not be loaded (started
// false) or stopped on an internal error. The page
// ends the worker when the run is over or stopped.
'use strict';

const chunks = [];  // entered lines not yet read, oldest first
let at = 0;         // where the first of chunks is not read yet
let ended = false;  // the user ended the input
let waiting = null; // the program's read that is waiting for a line
let started = false;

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
  const { n, done } = waiting;
  waiting = null;
  done(chunks.length ? take(n) : new Uint8Array(0));
}

const host = {
  read(fd, n, done) {
    waiting = { n, done };
    if (chunks.length === 0 && !ended) postMessage({ wait: true });
    serve();
  },
  write(fd, bytes) {
    // bytes is the program's copy of its buffer: handed over, not copied again.
    postMessage({ fd, bytes }, [bytes.buffer]);
    return null;
  },
  inputWaiting() {
    return chunks.length > 0 || ended;
  },
  exit(status) {
    postMessage({ exit: status });
    close();
  },
};

onmessage = (event) => {
  const m = event.data;
  if (m.start) {
    const build = m.version ? `?v=${m.version}` : '';
    importScripts(`programs/${m.start}.js${build}`);
    createProgram({
      locateFile: (file) => `programs/${file}${build}`,
      consoleHost: host,
      onAbort: (reason) => {
        postMessage({ abort: String(reason), started });
        close();
      },
      print() {},
      printErr() {},
    }).then((program) => {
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
