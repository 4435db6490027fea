// Runs one program of the web build under node as a command: standard input, output and error
// are the process's own descriptors, read and written directly (not through node's streams,
// which buffer and would reorder or hold back bytes), and the program's exit status is the
// process's. build/web/node/NAME is a small script that calls run() with its program's
// module, the same NAME.js and NAME.wasm that the site serves.
'use strict';

const fs = require('fs');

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
    const bytes = new Uint8Array(n);
    let got;
    try {
      got = retrying(() => fs.readSync(fd, bytes, 0, n, null));
    } catch (e) {
      // A closed or unreadable input is the end of the input, as for the native program.
      got = e.code === 'EOF' ? 0 : -1;
      if (got < 0) return done(e.code || 'EIO');
    }
    done(bytes.subarray(0, got));
  },
  write(fd, bytes) {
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
    process.exit(status);
  },
};

exports.run = function run(modulePath) {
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
  }).then((program) => program.start());
};
