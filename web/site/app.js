// The page: the list of programs, the terminal, and one run at a time of the chosen program
// in a worker of its own (worker.js). What the page is made of:
//   screen.js          what is written to the terminal, made visible and handed over in slices
//   line-discipline.js the terminal's cooked mode: echo, editing, Enter, Ctrl-D, Ctrl-C, pastes
//   keys.js            pastes, text inserted without a key press, and a touch screen's keys
//   fit.js             the terminal's font sized so that its 80 columns fit the page
//   screen-reader.js   the terminal's text read out, kept short under a flood of output
//   workers.js         the spare worker that a run takes
//   plot.js            simpson-area's table drawn
//   panes.js           which of the terminal, the source and the manual show
//   views.js           the program's source, the lines it reads and prints at, and its data
//   replay.js          links that type a dialogue, and the link to the lines typed so far
//   transcript.js      the session as the screen showed it, for Copy transcript, kept bounded
//   steps.js           going through the run statement by statement, forward and back
//   embed.js           one program alone in a frame (embed.html)
import { Terminal } from './xterm/xterm.mjs';
import { fitColumns } from './fit.js';
import { listenForInsertedText, onScreenKeys, takePastes, terminalKeys } from './keys.js';
import { LineDiscipline } from './line-discipline.js';
import { Panes } from './panes.js';
import { embedded, fitRows, viewToggle } from './embed.js';
import { drawTable, tableOf } from './plot.js';
import { linkTo, parseLink, Replay, Typed } from './replay.js';
import { Screen } from './screen.js';
import { Transcript } from './transcript.js';
import { clearLiveRegion, keepLiveRegionShort } from './screen-reader.js';
import { Workers } from './workers.js';
import { Views } from './views.js';
import { Stepping } from './steps.js';

const $ = (id) => document.getElementById(id);
// The build's name, by which the programs are asked for (see sw.js).
const version = document.querySelector('meta[name="site-version"]')?.content || '';
const names = new Set([...document.querySelectorAll('[data-program]')].map((a) => a.dataset.program));

const SCROLLBACK = 5000;
const term = new Terminal({
  cols: 80,
  rows: 26,
  convertEol: true,      // the programs end lines with \n alone
  screenReaderMode: true, // the screen's text in the DOM, for screen readers
  scrollback: SCROLLBACK,
  cursorBlink: true,
  fontFamily: 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace',
  fontSize: 15,
  theme: { background: '#1d1f21', foreground: '#e0e0e0', red: '#ff6b6b', brightRed: '#ff8f8f' },
});
term.open($('terminal'));
const screen = new Screen(term, { scrollback: SCROLLBACK });
keepLiveRegionShort(term);
fitColumns(term, $('terminal'), 15);
const views = new Views(term);
// In a frame (embed.html): the terminal as tall as the frame, and one button that shows the
// source, the data and the manual in its place.
if (embedded) fitRows(term, $('terminal'));
const view = embedded ? viewToggle($('view'), term, $('terminal'), $('panel')) : null;
// The views: beside the terminal, or one at a time on a narrow screen; in a frame, behind
// the one button.
const panes = new Panes($('panes'), $('views'));

const decoder = () => new TextDecoder('utf-8', { fatal: false });
const transcript = new Transcript(); // the session, every run, as the screen showed it
const SENT_KEPT = 1 << 22; // characters of what was typed kept for typing it again
let run = null;       // the current run

// The screen gets the program's text (standard error in red); the transcript and the run's own
// record get it too. While an earlier step is shown (steps.js) the screen is the step's: the
// text waits in the steps' record of the terminal until the live state is shown again.
function show(text, fd) {
  if (text === '') return;
  if (!stepping.viewing) paint({ fd, text });
  if (fd === 1 && run.name === 'simpson-area') run.out += text;
  transcript.append(text);
}

// One write of the terminal, as it was first written: the program's output (fd 1 and 2) or the
// echo of what is typed (fd 0, where it left the cursor's column).
function paint(entry) {
  if (entry.fd === 2) {
    screen.control('\x1b[31m');
    screen.write(entry.text);
    screen.control('\x1b[39m');
  } else if (entry.fd === 1) {
    screen.write(entry.text);
  } else if (entry.text.includes('\b')) {
    // A Backspace at the start of a row goes back to the end of the row before, where a long
    // line wrapped (the terminal's reverse wraparound, only for the echo).
    screen.control('\x1b[?45h');
    screen.write(entry.text, entry.column);
    screen.control('\x1b[?45l');
  } else {
    screen.write(entry.text, entry.column);
  }
}

// A run of the program again on the same input, for steps or locals that the page no longer
// has (steps.js): a worker of its own, ended once it has answered.
function rerun(again, answered) {
  const worker = new Worker('worker.js');
  worker.onmessage = (event) => {
    const m = event.data;
    if (m.window || m.locals) answered(m);
    if (m.window || m.locals || m.abort || m.stale || 'exit' in m) worker.terminate();
  };
  worker.onerror = () => worker.terminate();
  worker.postMessage({ start: run.name, version, again });
  return worker;
}
const stepping = new Stepping({ screen, views, redraw: paint, rerun });
// Turned on, stepping runs the program again from the start, with what was typed into it so
// far typed again, its steps recorded from the first.
stepping.onToggle = (on) => {
  if (!on || !run) return;
  const pieces = run.sentPieces;
  choose(run.name);
  if (pieces?.length) run.replay = new Replay(pieces, (piece) => run.discipline.feed(piece));
  else if (pieces === null) note('What was typed is too long to type again: the program starts afresh.');
};

function setStatus(text, kind) {
  $('status').textContent = text;
  $('status').dataset.kind = kind;
}

function tick() {
  if (!run) return;
  const seconds = ((performance.now() - run.started) / 1000).toFixed(1);
  $('clock').textContent = run.ended ? '' : `${seconds} s`;
}
setInterval(tick, 100);

function stop(why) {
  if (!run || run.ended) return;
  finish(why, 'stopped');
}

function finish(text, kind) {
  run.ended = true;
  run.worker.terminate();
  views.end();
  run.discipline.close();
  // A character cut off at the end of the output shows as the replacement character.
  for (const fd of [1, 2]) show(run.decoders[fd].decode(), fd);
  screen.control('\x1b[?25l'); // no cursor: nothing typed now goes anywhere
  setStatus(text, kind);
  transcript.note(`[${text}]`);
  tick();
  $('again').disabled = false;
  if (run.name === 'simpson-area') plot();
  stepping.finished = true;
  stepping.settled();
}

function plot() {
  const shown = drawTable($('plot-svg'), tableOf(run.out));
  $('plot').hidden = !shown;
}

// What was sent, kept to be typed again as it was first typed while it is not too long: a
// piece for each time lines were sent, a piece typed each time the program waits (replay.js).
function keepSent(current, piece) {
  if (current.sentPieces === null) return;
  current.sentSize += piece.length;
  if (current.sentSize > SENT_KEPT) current.sentPieces = null;
  else current.sentPieces.push(piece);
}

const workers = new Workers('worker.js');
const typed = new TextDecoder();

function start(name) {
  stop('stopped: another program was chosen');
  screen.reset();
  clearLiveRegion();
  $('plot').hidden = true;
  transcript.note(`$ ${name}`);
  $('copy').disabled = false;

  const worker = workers.take();
  const current = {
    name, worker, out: '', ended: false, started: performance.now(),
    decoders: { 1: decoder(), 2: decoder() }, typed: new Typed(), replay: null,
    sentPieces: [], sentSize: 0, printed: 0,
  };
  run = current;
  stepping.reset(name);
  current.discipline = new LineDiscipline({
    echo: (text, column) => {
      views.echo(text);
      const entry = { fd: 0, text, column, input: stepping.sent };
      stepping.written(entry);
      if (!stepping.viewing) paint(entry);
    },
    column: () => screen.column,
    send: (chunks) => {
      let piece = '';
      for (const chunk of chunks) {
        const text = typed.decode(chunk);
        transcript.append(text);
        current.typed.sent(chunk);
        stepping.typed(chunk);
        piece += text.endsWith('\n') ? text : `${text}\x04`;
      }
      keepSent(current, piece);
      worker.postMessage({ input: chunks }, chunks.map((chunk) => chunk.buffer));
    },
    end: () => {
      current.typed.ended();
      stepping.inputEnded();
      keepSent(current, '\x04');
      worker.postMessage({ end: true });
    },
    interrupt: () => {
      transcript.append('\x03');
      stop('stopped by Ctrl-C');
    },
  });
  worker.onmessage = (event) => {
    if (run !== current || current.ended) return; // a message of a run already over
    const m = event.data;
    views.message(m);
    stepping.message(m);
    // A link's next line is typed when the program waits with nothing left to read. At its
    // first wait, the line to type is brought into view.
    if ('wait' in m) {
      current.replay?.waiting();
      if (!current.waited) keepInputInView();
      current.waited = true;
      if (!current.replay || current.replay.done) stepping.settled();
    }
    if (m.bytes) {
      views.output(m.bytes, m.fd, m.sites);
      const text = current.decoders[m.fd].decode(m.bytes, { stream: true });
      stepping.written({ fd: m.fd, text, bytes: m.bytes, start: current.printed, step: m.step });
      if (m.fd === 1) current.printed += m.bytes.length;
      show(text, m.fd);
    }
    else if ('exit' in m) finish(`exit status ${m.exit}`, m.exit === 0 ? 'ok' : 'failed');
    else if (m.stale) finish('a new version of the course is ready: reload the page to run it', 'failed');
    else if (m.abort && m.started) finish(`ended by an internal error (${m.abort})`, 'failed');
    else if (m.abort) finish(`could not start the program (${m.abort})`, 'failed');
  };
  worker.onerror = (event) => {
    if (run !== current || current.ended) return;
    event.preventDefault();
    finish(`could not run: ${event.message || 'the program did not load'}`, 'failed');
  };
  worker.postMessage({ start: name, version, stepping: stepping.on });

  setStatus('running', 'running');
  $('again').disabled = true;
  $('link').disabled = false;
  // Only a window that has the focus gives it to the terminal: a page that frames this one, or
  // a window behind, keeps what is typed for it.
  if (document.hasFocus()) term.focus();
}

// Whatever reaches the terminal as typed text, by key, paste, inserted text or on-screen key.
// While a link's lines are typed, the keyboard waits, but for Ctrl-C.
function typedText(data) {
  if (!run || run.ended) return;
  // Typed while an earlier step is shown: the live state first, where the program waits.
  if (stepping.viewing) stepping.toEnd();
  if (!run.replay || run.replay.done || data === '\x03') run.discipline.feed(data);
}
term.onData(typedText);
listenForInsertedText(term, typedText);
takePastes(term, typedText);
terminalKeys(term, () => Boolean(run && !run.ended));
onScreenKeys($('touch-keys'), term, typedText);

// The manual beside the terminal: the page's own HTML fragment, made at build time.
const manuals = new Map();
async function showManual(name) {
  const pane = $('manual');
  pane.dataset.program = name;
  if (!manuals.has(name)) {
    manuals.set(name, fetch(`manual/${name}.html`).then((r) => (r.ok ? r.text() : '')));
  }
  const html = await manuals.get(name);
  if (run && run.name === name) pane.innerHTML = html;
}

// A link within the manual (a section's heading, SEE ALSO's) scrolls the manual to its place
// and leaves the address, which names the program, and the run alone.
$('manual').addEventListener('click', (event) => {
  const a = event.target.closest('a[href^="#"]');
  if (!a) return;
  event.preventDefault();
  let id = a.getAttribute('href').slice(1);
  try { id = decodeURIComponent(id); } catch { /* as it stands */ }
  const target = [...$('manual').querySelectorAll('[id]')].find((e) => e.id === id);
  target?.scrollIntoView({ block: 'start' });
});

function mark(name) {
  for (const a of document.querySelectorAll('[data-program]')) {
    if (a.dataset.program === name) a.setAttribute('aria-current', 'page');
    else a.removeAttribute('aria-current');
  }
}

const narrow = window.matchMedia('(max-width: 60rem)');
function choose(name) {
  $('welcome').hidden = true;
  note('');
  $('title').textContent = name;
  document.title = `${name} · Console course`;
  mark(name);
  panes.open();
  views.start(name);
  start(name);
  showManual(name);
  if (view) {
    view.chosen(name);
  } else {
    // On a narrow screen the list is above: the chosen program is brought up to the top.
    $(narrow.matches ? 'session' : 'terminal').scrollIntoView({ block: narrow.matches ? 'start' : 'nearest' });
  }
}

// A word about a link's text to type, beside the terminal; '' for none.
function note(text) {
  $('link-note').textContent = text;
  $('link-note').hidden = text === '';
}

// A name from the address as the page shows it: each control or format character (a
// right-to-left override, a zero-width space) as [U+XXXX], and at most NAME_SHOWN characters.
const NAME_SHOWN = 80;
function shownName(name) {
  const chars = [...name];
  const shown = chars.slice(0, NAME_SHOWN).map((c) => (/[\p{Cc}\p{Cf}\p{Zl}\p{Zp}]/u.test(c)
    ? `[U+${c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}]` : c)).join('');
  return chars.length > NAME_SHOWN ? `${shown}…` : shown;
}

// No program on screen: the welcome, or word that the address names none.
function none(unknown) {
  stop('stopped: no program chosen');
  run = null;
  stepping.reset(null);
  screen.reset();
  screen.control('\x1b[2mThe program you choose runs here.\x1b[0m\x1b[?25l');
  setStatus('', '');
  $('clock').textContent = '';
  $('again').disabled = true;
  $('link').disabled = true;
  note('');
  $('plot').hidden = true;
  views.none();
  panes.close();
  $('manual').replaceChildren();
  $('welcome').hidden = false;
  mark(null);
  $('notice').hidden = unknown === null;
  $('title').textContent = unknown === null ? 'Choose a program' : 'No such program';
  document.title = 'Console course';
  if (unknown !== null) {
    // The name as it was given, but unable to reorder or hide the words around it: isolated
    // (bdi), its invisible and control characters shown by their code, and cut short.
    const name = document.createElement('bdi');
    name.textContent = shownName(unknown);
    $('notice').replaceChildren('There is no program named “', name, '”: choose one from the list.');
  }
}

// index.html#NAME opens NAME, and index.html#NAME?input=TEXT types TEXT into it (replay.js);
// choosing a program from the list sets the link, so Back and Forward go through the programs
// chosen. Any other fragment opens none.
// A program's name as the launcher takes it: in any case, or its number in the list (one to
// three digits).
const listed = [...names];
function programNamed(name) {
  if (names.has(name)) return name;
  if (/^[0-9]{1,3}$/.test(name)) return listed[Number(name) - 1] ?? null;
  return listed.find((n) => n === name.toLowerCase()) ?? null;
}

function route() {
  const raw = location.hash.slice(1);
  const { name: given, input, error, step } = parseLink(raw);
  const name = programNamed(given);
  if (name === null) {
    none(raw === '' ? null : given);
    return;
  }
  // The address shows the program's own name.
  if (name !== given) {
    const at = raw.indexOf('?');
    history.replaceState(history.state, '', `#${name}${at < 0 ? '' : raw.slice(at)}`);
  }
  // A link to a step turns stepping on and shows the step once the link's lines are typed.
  if (step !== null) stepping.turnOn();
  choose(name);
  if (error) note(error);
  else if (input) run.replay = new Replay(input, (text) => run.discipline.feed(text));
  if (step !== null) stepping.goWhenThere(step);
}
window.addEventListener('hashchange', route);
// Choosing the program that is already open runs it again, as its link changes nothing.
$('programs').addEventListener('click', (event) => {
  const a = event.target.closest('[data-program]');
  if (a && location.hash === `#${a.dataset.program}`) {
    event.preventDefault();
    choose(a.dataset.program);
  }
});

// The skip link goes to the terminal, not to a fragment (which would name a program).
$('skip')?.addEventListener('click', (event) => {
  event.preventDefault();
  $('session').scrollIntoView({ block: 'start' });
  term.focus();
});

$('again').addEventListener('click', () => run && choose(run.name));
// The link that types again what has been typed into this run.
// Copies text, or where the browser refuses (a page served over plain http at an address other
// than localhost is no secure context), shows it selected in a box under the bar, to be copied
// by hand. True when it was copied.
async function copy(text, what) {
  try {
    await navigator.clipboard.writeText(text);
    $('copy-box').hidden = true;
    return true;
  } catch {
    const box = $('copy-box');
    box.hidden = false;
    box.querySelector('span').textContent = `The browser did not let the page copy ${what}: ` +
      'it is selected here, to copy with Ctrl+C (Cmd+C).';
    const area = box.querySelector('textarea');
    area.value = text;
    area.focus();
    area.select();
    return false;
  }
}

// A button's labels, each as wide as the widest, so that a change of label moves nothing.
function steadyLabels(button, labels) {
  const shown = button.textContent;
  let widest = 0;
  for (const label of labels) {
    button.textContent = label;
    widest = Math.max(widest, button.getBoundingClientRect().width);
  }
  button.textContent = shown;
  if (widest > 0) button.style.minWidth = `${Math.ceil(widest)}px`;
}
function label(button, text, then) {
  button.textContent = text;
  setTimeout(() => { button.textContent = then; }, 1500);
}
steadyLabels($('link'), ['Link to this dialogue', 'Link copied', 'Too long for a link', 'Shown below']);
steadyLabels($('copy'), ['Copy transcript', 'Copied', 'Shown below']);

$('link').addEventListener('click', async () => {
  if (!run) return;
  const { link, error } = linkTo(location.href.replace(/#.*/, ''), run.name, run.typed,
    stepping.viewing ? stepping.shown : null);
  if (error) {
    note(error);
    label($('link'), 'Too long for a link', 'Link to this dialogue');
  } else {
    const copied = await copy(link, 'the link');
    label($('link'), copied ? 'Link copied' : 'Shown below', 'Link to this dialogue');
  }
});
$('copy').addEventListener('click', async () => {
  const copied = await copy(transcript.text(), 'the transcript');
  label($('copy'), copied ? 'Copied' : 'Shown below', 'Copy transcript');
});

// A running program's terminal, with the line being typed, is kept in view as the window is
// resized or zoomed: the widget's text area stands at the cursor.
function keepInputInView() {
  if (!run || run.ended || embedded) return;
  requestAnimationFrame(() => term.textarea?.scrollIntoView({ block: 'nearest' }));
}
let lastWidth = innerWidth;
let lastHeight = innerHeight;
window.addEventListener('resize', () => {
  if (innerWidth === lastWidth && innerHeight === lastHeight) return;
  lastWidth = innerWidth;
  lastHeight = innerHeight;
  keepInputInView();
});

route();
