// Runs one program of the web build under node as a command: standard input, output and error
// are the process's own descriptors, read and written directly (not through node's streams,
// which buffer and would reorder or hold back bytes), and the program's exit status is the
// process's.
//
//   node host.cjs MODULE [CLOSED...]
//
// With CONSOLE_STEPPING=1 the run records its steps (build/web/node/steps/NAME sets it), and
// with CONSOLE_STEPS_TRACE=FILE as well it writes them
// to FILE at its exit; with CONSOLE_STEPS_AT=N as well, the local variables at step N; with
// CONSOLE_STEPS_FROM=K, the steps kept from step K on (a window) instead of from the start.
//
// MODULE is the program's NAME.js beside its NAME.wasm, the same files that the site serves;
// CLOSED are the standard descriptors that were closed when the command started, which node
// has since opened on /dev/null: the program finds them closed. build/web/node/NAME is the
// small script that finds them and starts this.
'use strict';

const fs = require('fs');
const path = require('path');

const [moduleArg, ...closedArgs] = process.argv.slice(2);
const modulePath = path.resolve(moduleArg);
const closed = new Set(closedArgs.map(Number));

// A descriptor that node or the parent made non-blocking answers EAGAIN: wait a little and
// try again, as a blocking call would have waited.
const pause = new Int32Array(new SharedArrayBuffer(4));
function retrying(call) {
  for (;;) {
    try {
      return call();
    } catch (e) {
      if (e.code !== 'EAGAIN') throw e;
      Atomics.wait(pause, 0, 0, 1);
    }
  }
}

const host = {
  read(fd, n, done) {
    if (closed.has(fd)) return done('EBADF');
    const bytes = new Uint8Array(n);
    let got;
    try {
      got = retrying(() => fs.readSync(fd, bytes, 0, n, null));
    } catch (e) {
      // Any failure is the program's read error, worded by the program from the code (node
      // on Windows names the end of a pipe as a failure, EOF, and that is the end here too).
      if (e.code !== 'EOF') return done(e.code || 'EIO');
      got = 0;
    }
    done(bytes.subarray(0, got));
  },
  write(fd, bytes) {
    if (closed.has(fd)) return 'EBADF';
    let at = 0;
    try {
      while (at < bytes.length) at += retrying(() => fs.writeSync(fd, bytes, at, bytes.length - at));
    } catch (e) {
      return e.code || 'EIO';
    }
    return null;
  },
  // Node cannot ask whether input is waiting without reading it. Answering no writes the
  // prompt before every read of more input: the same bytes, in a write or two more.
  inputWaiting() {
    return false;
  },
  exit(status) {
    if (process.env.CONSOLE_STEPS_TRACE && stepping) writeSteps(process.env.CONSOLE_STEPS_TRACE);
    process.exit(status);
  },
};

// A stepping run's steps, for its tests: a line with the number of
// steps the run made, a line with the line of each step kept (from CONSOLE_STEPS_FROM on),
// then a line for each change of a watched variable: its step, the variable's place among the watched, the offset of the
// bytes changed and the bytes in hexadecimal; "output STEP BYTES" where the standard output
// has moved to BYTES printed by STEP.
let program = null;
const stepping = process.env.CONSOLE_STEPPING === '1';
function writeSteps(file) {
  const heap = program.HEAPU8;
  const run = program._console_steps_run();
  const kept = new Uint16Array(heap.buffer, program._console_steps_trace(), program._console_steps_kept());
  const out = [String(run), kept.join(' ')];
  const at = program._console_steps_changes(), size = program._console_steps_changes_size();
  const view = new DataView(heap.buffer, at, size);
  for (let p = 0; p < size;) {
    const step = view.getUint32(p, true), index = view.getUint16(p + 4, true);
    const offset = view.getUint16(p + 6, true), n = view.getUint16(p + 8, true);
    if (index === 0xffff) out.push(`output ${step} ${view.getUint32(p + 10, true)}`);
    else out.push(`${step} ${index} ${offset} ${Buffer.from(heap.subarray(at + p + 10, at + p + 10 + n)).toString('hex')}`);
    p += 10 + n;
  }
  // Then, for the step asked for by CONSOLE_STEPS_AT, a line for each local variable in scope:
  // "local", its name and its bytes.
  const snap = program._console_steps_snapshot(), snapSize = program._console_steps_snapshot_size();
  if (snapSize) {
    const snapView = new DataView(heap.buffer, snap, snapSize);
    const text = (p) => Buffer.from(heap.subarray(p, heap.indexOf(0, p))).toString('latin1');
    const names = text(snapView.getUint32(0, true)).split(',');
    for (let p = 4, k = 0; p < snapSize; k++) {
      const n = snapView.getUint16(p + 4, true);
      out.push(`local ${names[k]} ${Buffer.from(heap.subarray(snap + p + 6, snap + p + 6 + n)).toString('hex')}`);
      p += 6 + n;
    }
  }
  fs.writeFileSync(file, `${out.join('\n')}\n`);
}

const createProgram = require(modulePath);
createProgram({
  // Given the bytes, the module does not fetch them (node's fetch takes no file paths).
  wasmBinary: fs.readFileSync(modulePath.replace(/\.js$/, '.wasm')),
  consoleHost: host,
  // An internal error of the program ends it as abort() ends a native one.
  onAbort() {
    process.kill(process.pid, 'SIGABRT');
  },
  print() {},
  printErr() {},
}).then((loaded) => {
  program = loaded;
  if (stepping) {
    if (process.env.CONSOLE_STEPS_AT) program._console_steps_snapshot_at(Number(process.env.CONSOLE_STEPS_AT));
    if (process.env.CONSOLE_STEPS_FROM) program._console_steps_window(Number(process.env.CONSOLE_STEPS_FROM));
  }
  program.start(stepping);
});
