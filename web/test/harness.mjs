// The browser tests' one harness: the page served by serve.mjs on 127.0.0.1 and driven in
// headless chromium (puppeteer-core), as a user drives it. Each test file of web/test imports
// it and runs as
//
//   node FILE.mjs --site SITE --modules NODE_MODULES --source BUILD
//
// SITE is the site; NODE_MODULES holds the test tools (puppeteer-core, axe-core); BUILD is the
// build tree, with the programs' manifest and their manual pages' examples (programs.json and
// dialogues.json, see dialogues.mjs). Chromium is /usr/bin/chromium, or the first chromium on
// PATH, or CHROMIUM. The harness starts the server and the browser before the file's tests and
// stops them after, and gives them a fresh page (open, close) and the ways to read it and type
// into it.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { serve } from '../serve.mjs';
import { programsOf, rendered } from './dialogues.mjs';

export const { values: arg } = parseArgs({
  options: { site: { type: 'string' }, modules: { type: 'string' }, source: { type: 'string' } },
});
const puppeteer = createRequire(path.join(path.resolve(arg.modules), 'index.js'))('puppeteer-core');

function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  if (fs.existsSync('/usr/bin/chromium')) return '/usr/bin/chromium';
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error('no chromium: install Debian\'s chromium package, or set CHROMIUM');
}

export const programs = programsOf(arg.source);
// The site's server (serve.mjs, in this process), the browser, and the origin it serves.
export let server, browser, origin;
let profile;

before(async () => {
  server = await serve(arg.site);
  origin = `http://127.0.0.1:${server.address().port}`;
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'console-web-chromium-'));
  const args = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
  ];
  // Chromium's sandbox cannot start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: chromium(), headless: true, args, userDataDir: profile,
  });
  await browser.defaultBrowserContext().overridePermissions(origin,
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
});

after(async () => {
  await browser?.close();
  server?.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

// A fresh page at index.html#NAME (or none), in a viewport of 1280×1000 or the one given, whose
// console errors and failed requests, the
// Content-Security-Policy's reports among them, fail the test that opened it.
export async function open(hash = '', viewport = { width: 1280, height: 1000 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warn') page.problems.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => page.problems.push(`page: ${e.message}`));
  page.on('requestfailed', (r) => {
    // A worker ended while it loaded its program or its own script (another was chosen, or a
    // run again for the steps had answered) leaves its load undone.
    const workers = r.url().includes('/programs/') || /\/values\.js(\?|$)/.test(r.url());
    if (workers && r.failure()?.errorText === 'net::ERR_ABORTED') return;
    page.problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`);
  });
  page.on('response', (r) => {
    if (r.status() >= 400) page.problems.push(`${r.status()}: ${r.url()}`);
    if (!r.url().startsWith(origin)) page.problems.push(`another origin: ${r.url()}`);
  });
  await recordOutput(page);
  await page.goto(`${origin}/index.html${hash}`);
  return page;
}

// Keeps, in the page, every byte that its programs write on their standard output, as the
// workers send them, for printedBy: what a program got and printed, beside what the screen and
// the transcript show of it.
export function recordOutput(page) {
  return page.evaluateOnNewDocument(() => {
    const Original = window.Worker;
    window.printedBytes = [];
    window.Worker = class extends Original {
      constructor(...args) {
        super(...args);
        this.addEventListener('message', (event) => {
          if (event.data?.bytes && event.data.fd === 1) window.printedBytes.push(event.data.bytes.slice());
        });
      }
    };
  });
}

// The standard output of the page's runs so far, decoded.
export function printedBy(page) {
  return page.evaluate(() => {
    const decoder = new TextDecoder();
    return window.printedBytes.map((b) => decoder.decode(b, { stream: true })).join('') + decoder.decode();
  });
}

export async function close(page) {
  const problems = page.problems;
  await page.close();
  assert.deepEqual(problems, [], 'the page reported problems');
}

// The terminal's rows as they are on the screen, without trailing blanks.
export function screen(page) {
  return page.evaluate(() => [...document.querySelectorAll('.xterm-rows > div')]
    .map((row) => row.textContent.replace(/[\s\u00a0]+$/, '')));
}

// The same rows as the terminal's screen-reader tree holds them, which it brings up to date at
// most once a second.
export function spoken(page) {
  return page.evaluate(() => [...document.querySelectorAll('.xterm-accessibility-tree > div')]
    .map((row) => row.textContent.replace(/[\s\u00a0]+$/, '')));
}

// True when the screen shows the text as a terminal shows it: all of it when it fits, or its
// last lines when it has scrolled; nothing beyond it either way.
export function shows(rows, text) {
  const want = rendered(text);
  const have = [...rows];
  while (have.length && have.at(-1) === '') have.pop();
  // The text takes a row for each of its lines, the cursor's among them.
  const fits = text.split('\n').length <= rows.length;
  const tail = fits ? want : want.slice(-have.length);
  return have.length > 0 && tail.join('\n') === have.join('\n');
}

export async function until(what, check, timeout = 5000) {
  const start = Date.now();
  for (;;) {
    const result = await check();
    if (result.ok) return result;
    if (Date.now() - start > timeout) assert.fail(`${what}: ${result.why}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

// Waits until the screen shows text (see shows).
export async function waitForScreen(page, text, what) {
  return until(what, async () => {
    const rows = await screen(page);
    return { ok: shows(rows, text), why: `the screen is\n${rows.join('\n').trimEnd()}\n--- expected it to end with\n${rendered(text).join('\n')}` };
  });
}

export const statusOf = (page) => page.$eval('#status', (e) => e.textContent);
export async function waitForStatus(page, text, timeout) {
  return until(`the status "${text}"`, async () => {
    const status = await statusOf(page);
    return { ok: status === text, why: `the status is "${status}"` };
  }, timeout);
}

export async function ctrl(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

// Pastes text into the terminal as the browser does: a paste event on its text area.
export function paste(page, text) {
  return page.evaluate((text) => {
    const area = document.querySelector('.xterm-helper-textarea');
    const data = new DataTransfer();
    data.setData('text/plain', text);
    area.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

export async function copiedTranscript(page) {
  await page.click('#copy');
  await until('the copy button', async () => ({
    ok: (await page.$eval('#copy', (e) => e.textContent)) === 'Copied', why: 'it did not copy',
  }));
  return page.evaluate(() => navigator.clipboard.readText());
}


// A 10 ms timer of the page's own, whose worst lag tells how long the page was held up.
export function startLagMeter(page) {
  return page.evaluate(() => {
    window.lag = { worst: 0, last: performance.now(), on: true, began: performance.now(), long: [] };
    const tick = () => {
      const now = performance.now();
      const lag = now - window.lag.last - 10;
      if (lag > 50) window.lag.long.push(`${lag.toFixed(0)} ms at ${(now - window.lag.began).toFixed(0)} ms`);
      window.lag.worst = Math.max(window.lag.worst, lag);
      window.lag.last = now;
      if (window.lag.on) setTimeout(tick, 10);
    };
    setTimeout(tick, 10);
  });
}
// The worst lag, and a list of the lags over 50 ms and when they came.
export const worstLag = (page) => page.evaluate(() => {
  window.lag.on = false;
  return { worst: window.lag.worst, long: window.lag.long.join(', ') };
});

// The page's worst lag in run(), which returns it: the best of up to three tries, as a single
// hold-up of a loaded machine is no fault of the page's, while a page that holds itself up
// does so every time.
export async function bestLag(run) {
  const seen = [];
  for (let k = 0; k < 3; k++) {
    const lag = await run();
    seen.push(`${lag.worst.toFixed(0)} ms (${lag.long})`);
    if (lag.worst <= 100) return;
  }
  assert.fail(`the page was held up each time: ${seen.join('; ')}`);
}

// Pastes text made in the page by make(arg), so that megabytes need not cross the driver, with
// the lag meter started once it is made.
export async function pasteMade(page, make, arg) {
  await page.evaluate((make, arg) => {
    window.made = new Function(`return (${make})`)()(arg);
  }, make.toString(), arg);
  await startLagMeter(page);
  await page.evaluate(() => {
    const text = window.made;
    delete window.made;
    const area = document.querySelector('.xterm-helper-textarea');
    const data = new DataTransfer();
    data.setData('text/plain', text);
    area.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  });
}

export async function typeAfter(page, prompt, what) {
  await waitForScreen(page, prompt, `the prompt before ${JSON.stringify(what)}`);
  await page.keyboard.type(what);
}

export const menu = '\n\n1.Insert an Element\n2.Delete an Element\n3.Display The elements\n4.Exit\n\nEnter ur Choice\n:';

// The text that types a dialogue's lines, as a link carries it.
export const linkInput = (steps) => encodeURIComponent(steps.map((s) => `${s.typed}\n`).join(''));
export const noteOf = (page) => page.$eval('#link-note', (e) => (e.hidden ? '' : e.textContent));
