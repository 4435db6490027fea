// The JavaScript side of console/platform/web.cpp, linked into every program of the web build
// (emscripten's --js-library). Whoever runs the program, the page's worker or the node
// launcher, passes an object consoleHost among the module's settings:
//
//   read(fd, n, done, line)
//                        calls done(bytes) with at most n bytes (an empty array at the end of
//                        the input) or done(code) with an error's name such as "EBADF"; at once
//                        when it can, later when the program must wait for the user; line is
//                        that of the read in the program's main.cpp that asks
//   write(fd, bytes, sites)
//                        writes all of a copy of the bytes; returns null, or an error's name;
//                        for the standard output, sites says which print wrote them: an
//                        Int32Array of pairs offset, line, each print's first byte in bytes
//                        and the line of the print in main.cpp, the first at offset 0
//   inputWaiting(fd)     true when a read would not wait
//   exit(status)         the program has ended with this status
//
// The module's start() runs main and ends the program as returning from main does (the
// standard output's last text is written by the library's exit-time flush), through
// consoleHost.exit; a fault or an error ends it through exit_now, which calls consoleHost.exit
// at once.
mergeInto(LibraryManager.library, {
  // A failure's name ("EBADF"), for web.cpp to look up in its table of error codes: written
  // into the 16 bytes at p, NUL-terminated (a longer name is cut, and is then unknown there).
  $consoleWebErrorName: function(name, p) {
    var n = Math.min(name.length, 15);
    for (var k = 0; k < n; ++k) HEAPU8[p + k] = name.charCodeAt(k) & 0x7f;
    HEAPU8[p + n] = 0;
  },

  // main is called through ccall so that its return is seen even after the program has waited
  // for input (the return of a main that has waited is otherwise dropped). Then the exit-time
  // functions run, the library's last flush among them, and the program ends with main's
  // status.
  $consoleWebStart__postset: "Module['start'] = consoleWebStart;",
  // start(true) runs the program's copy with its steps instead (console/steps.hpp).
  $consoleWebStart: function(stepped) {
    var ended = function(reason) {
      // A program ended by exit_now unwinds with 'unwind'; anything else is a fault of the run.
      if (reason !== 'unwind') throw reason;
    };
    var running;
    try {
      running = ccall(stepped ? 'console_stepped_main' : 'main', 'number', ['number', 'number'], [0, 0], {async: true});
    } catch (e) {
      return ended(e);
    }
    running.then(function(status) {
      EXITSTATUS = status;
      try {
        exitRuntime();
      } catch (e) {
        // The last flush failed and exit_now has already ended the program.
        if (e === 'unwind') return;
        throw e;
      }
      ABORT = true;
      Module['consoleHost'].exit(status);
    }, ended);
  },

  // Every program writes: whichever of these it links, start() comes with it.
  console_web_read__deps: ['$consoleWebErrorName', '$consoleWebStart'],
  console_web_read__sig: 'iiiiii',
  console_web_read: function(fd, buf, n, error, line) {
    // While the program sleeps its stack is unwound; the call is made again on waking up and
    // then returns what done was given, without asking the host a second time.
    return Asyncify.handleSleep(function(wakeUp) {
      Module['consoleHost'].read(fd, n, function(result) {
        if (typeof result === 'string') {
          consoleWebErrorName(result, error);
          wakeUp(-1);
        } else {
          HEAPU8.set(result, buf);
          wakeUp(result.length);
        }
      }, line);
    });
  },

  // main is called again when the program wakes up, and so runs on in the optimised code that
  // the engine has compiled for it by then.
  console_web_pause__sig: 'v',
  console_web_pause: function() {
    return Asyncify.handleSleep(function(wakeUp) { setTimeout(wakeUp, 0); });
  },

  // A stepping run's trace has filled its window, or has kept the locals asked for
  // (web_steps.cpp): the host's to take, if it wants them. Never suspends.
  console_web_steps__sig: 'ii',
  console_web_steps: function(why) {
    var host = Module['consoleHost'];
    return host.steps ? (host.steps(why) ? 1 : 0) : 0;
  },

  // The prints of the standard output, [position, line], from the one that wrote the next byte
  // to be written: position counts the bytes of the whole run's standard output.
  $consoleWebSites: {written: 0, marks: []},
  console_web_print_site__deps: ['$consoleWebSites'],
  console_web_print_site__sig: 'vii',
  console_web_print_site: function(buffered, line) {
    var sites = consoleWebSites;
    var at = sites.written + buffered;
    var marks = sites.marks;
    // A print that wrote nothing gives way to the next.
    if (marks.length && marks[marks.length - 1][0] === at) marks.pop();
    marks.push([at, line]);
  },

  console_web_write__deps: ['$consoleWebErrorName', '$consoleWebStart', '$consoleWebSites'],
  console_web_write__sig: 'iiiii',
  console_web_write: function(fd, p, n, error) {
    var sites;
    if (fd === 1) {
      // The prints that wrote these bytes; the last of them may go on in the next write.
      var from = consoleWebSites.written, to = from + n, marks = consoleWebSites.marks;
      var k = 0;
      while (k + 1 < marks.length && marks[k + 1][0] <= from) k++;
      marks.splice(0, k);
      for (k = 0; k < marks.length && marks[k][0] < to; k++);
      sites = new Int32Array(2 * k);
      for (var j = 0; j < k; j++) {
        sites[2 * j] = Math.max(marks[j][0] - from, 0);
        sites[2 * j + 1] = marks[j][1];
      }
      marks.splice(0, k - 1);
      consoleWebSites.written = to;
    }
    // A copy: the host may keep the bytes after the program has written over its buffer.
    var failure = Module['consoleHost'].write(fd, HEAPU8.slice(p, p + n), sites);
    if (failure) {
      consoleWebErrorName(failure, error);
      return 0;
    }
    return 1;
  },

  console_web_input_waiting__sig: 'ii',
  console_web_input_waiting: function(fd) {
    return Module['consoleHost'].inputWaiting(fd) ? 1 : 0;
  },

  console_web_exit__deps: ['$consoleWebStart'],
  console_web_exit__sig: 'vi',
  console_web_exit: function(status) {
    EXITSTATUS = status;
    ABORT = true;
    Module['consoleHost'].exit(status);
    // Whatever called into the program stops here, with nothing more run.
    throw 'unwind';
  }
});
