// The page: the list of programs, the terminal, and one run at a time of the chosen program
// in a worker of its own (worker.js).
import { Terminal } from './xterm/xterm.mjs';
import { LineDiscipline } from './line-discipline.js';
import { embedded, fitRows, viewToggle } from './embed.js';
import { drawTable, tableOf } from './plot.js';
import { linkTo, parseLink, Replay, Typed } from './replay.js';

const $ = (id) => document.getElementById(id);
// The build's name, by which the programs are asked for (see sw.js).
const version = document.querySelector('meta[name="site-version"]')?.content || '';
const names = new Set([...document.querySelectorAll('[data-program]')].map((a) => a.dataset.program));

const term = new Terminal({
  cols: 80,
  rows: 26,
  convertEol: true,      // the programs end lines with \n alone
  screenReaderMode: true, // the screen's text in the DOM, for screen readers
  scrollback: 5000,
  cursorBlink: true,
  fontFamily: 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace',
  fontSize: 15,
  theme: { background: '#1d1f21', foreground: '#e0e0e0', red: '#ff6b6b', brightRed: '#ff8f8f' },
});
term.open($('terminal'));
// In a frame (embed.html): the terminal as tall as the frame, and one button for the manual.
if (embedded) fitRows(term, $('terminal'));
const view = embedded ? viewToggle($('view'), term, $('terminal'), $('panel')) : null;
term.write('\x1b[2mThe program you choose runs here.\x1b[0m\x1b[?25l');

const decoder = () => new TextDecoder('utf-8', { fatal: false });
let transcript = '';  // the whole session, every run, as the screen showed it
let run = null;       // the current run

// The screen gets the program's bytes as they are (standard error in red); the transcript and
// the run's own record get the text.
function show(bytes, fd) {
  const text = run.decoders[fd].decode(bytes, { stream: true });
  if (fd === 2) {
    term.write('\x1b[31m');
    term.write(bytes);
    term.write('\x1b[39m');
  } else {
    term.write(bytes);
    run.out += text;
  }
  transcript += text;
}

// What the user types shows on the screen as it is typed and edited; the transcript gets each
// line as it was sent.
const typed = new TextDecoder();
function echo(text) {
  term.write(text);
}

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
  run.worker.terminate();
  finish(why, 'stopped');
}

function finish(text, kind) {
  run.ended = true;
  run.worker.terminate();
  term.write('\x1b[?25l'); // no cursor: nothing typed now goes anywhere
  setStatus(text, kind);
  transcript += `${transcript.endsWith('\n') ? '' : '\n'}[${text}]\n`;
  tick();
  $('again').disabled = false;
  if (run.name === 'simpson-area') plot();
}

function plot() {
  const shown = drawTable($('plot-svg'), tableOf(run.out));
  $('plot').hidden = !shown;
}

// A worker started ahead of time, its script loaded, so that a chosen program need not wait
// for one; another is started once a run is under way. One that failed to load is dropped.
let spare = null;
function startSpare() {
  const worker = new Worker('worker.js');
  worker.onerror = () => {
    if (spare === worker) spare = null;
  };
  spare = worker;
}
function takeWorker() {
  const worker = spare || new Worker('worker.js');
  spare = null;
  setTimeout(startSpare, 100);
  return worker;
}
startSpare();

function start(name) {
  stop('stopped: another program was chosen');
  // The reset goes through the terminal's queue of writes, after whatever it still holds of an
  // earlier run, so nothing of that run can show after it.
  term.write('\x1bc');
  $('plot').hidden = true;
  transcript += `${transcript === '' || transcript.endsWith('\n') ? '' : '\n'}$ ${name}\n`;

  const worker = takeWorker();
  const current = {
    name, worker, out: '', ended: false, started: performance.now(),
    decoders: { 1: decoder(), 2: decoder() }, typed: new Typed(), replay: null,
  };
  run = current;
  current.discipline = new LineDiscipline({
    echo,
    send: (lines) => {
      for (const line of lines) {
        transcript += typed.decode(line);
        current.typed.sent(line);
      }
      worker.postMessage({ input: lines }, lines.map((line) => line.buffer));
    },
    end: () => {
      current.typed.ended();
      worker.postMessage({ end: true });
    },
    interrupt: () => {
      transcript += '^C';
      stop('stopped by Ctrl-C');
    },
  });
  worker.onmessage = (event) => {
    if (run !== current || current.ended) return; // a message of a run already over
    const m = event.data;
    if (m.wait) current.replay?.waiting();
    else if (m.bytes) show(m.bytes, m.fd);
    else if ('exit' in m) finish(`exit status ${m.exit}`, m.exit === 0 ? 'ok' : 'failed');
    else if (m.abort && m.started) finish(`ended by an internal error (${m.abort})`, 'failed');
    else if (m.abort) finish(`could not start the program (${m.abort})`, 'failed');
  };
  worker.onerror = (event) => {
    if (run !== current || current.ended) return;
    event.preventDefault();
    finish(`could not run: ${event.message || 'the program did not load'}`, 'failed');
  };
  worker.postMessage({ start: name, version });

  setStatus('running', 'running');
  $('again').disabled = true;
  $('link').disabled = false;
  if (!embedded || document.hasFocus()) term.focus();
}

// While a link's lines are typed, the keyboard waits, but for Ctrl-C.
term.onData((data) => {
  if (!run || run.ended) return;
  if (!run.replay || run.replay.done || data === '\x03') run.discipline.feed(data);
});

// The manual beside the terminal: the page's own HTML fragment, made at build time.
const manuals = new Map();
async function showManual(name) {
  const article = $('manual');
  if (!manuals.has(name)) {
    manuals.set(name, fetch(`manual/${name}.html`).then((r) => (r.ok ? r.text() : '')));
  }
  const html = await manuals.get(name);
  if (run && run.name === name) article.innerHTML = html;
}

function choose(name) {
  $('welcome').hidden = true;
  note('');
  $('manual').hidden = false;
  $('title').textContent = name;
  document.title = `${name} · Console course`;
  for (const a of document.querySelectorAll('[data-program]')) {
    if (a.dataset.program === name) a.setAttribute('aria-current', 'page');
    else a.removeAttribute('aria-current');
  }
  start(name);
  showManual(name);
  if (view) view.chosen(name);
  else $('terminal').scrollIntoView({ block: 'nearest' });
}

// A word about a link's text to type, beside the terminal; '' for none.
function note(text) {
  $('link-note').textContent = text;
  $('link-note').hidden = text === '';
}

// index.html#NAME opens NAME, and index.html#NAME?input=TEXT types TEXT into it (replay.js);
// choosing a program from the list sets the link.
function route() {
  const { name, input, error } = parseLink(location.hash.slice(1));
  if (!names.has(name)) return;
  choose(name);
  if (error) note(error);
  else if (input) run.replay = new Replay(input, (text) => run.discipline.feed(text));
}
window.addEventListener('hashchange', route);
// Choosing the program that is already open runs it again, as its link changes nothing.
document.getElementById('programs').addEventListener('click', (event) => {
  const a = event.target.closest('[data-program]');
  if (a && location.hash === `#${a.dataset.program}`) {
    event.preventDefault();
    choose(a.dataset.program);
  }
});

$('again').addEventListener('click', () => run && choose(run.name));
// The link that types again what has been typed into this run.
$('link').addEventListener('click', async () => {
  if (!run) return;
  const { link, error } = linkTo(location.href.replace(/#.*/, ''), run.name, run.typed.text);
  let label = 'Link copied';
  if (error) {
    note(error);
    label = 'Too long for a link';
  } else {
    try {
      await navigator.clipboard.writeText(link);
    } catch {
      label = 'Could not copy';
    }
  }
  $('link').textContent = label;
  setTimeout(() => { $('link').textContent = 'Link to this dialogue'; }, 1500);
});
$('copy').addEventListener('click', async () => {
  try {
    await navigator.clipboard.writeText(transcript);
    $('copy').textContent = 'Copied';
  } catch {
    $('copy').textContent = 'Could not copy';
  }
  setTimeout(() => { $('copy').textContent = 'Copy transcript'; }, 1500);
});

route();
