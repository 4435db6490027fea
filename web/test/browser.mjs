// The page in headless chromium, driven as a user drives it: every program's dialogue (the
// example of its manual page) typed key by key after each prompt has appeared, and the page's
// keys, faults, errors, paste, deep links and long runs; links that type a dialogue, a program
// embedded in another page, and the site kept offline and replaced by a new build.
//
//   node browser.mjs --site SITE --modules NODE_MODULES --source BUILD
//
// SITE is served on 127.0.0.1 by serve.mjs; NODE_MODULES holds puppeteer-core; BUILD is the
// build tree, with the programs' manifest and their manual pages' examples (programs.json and
// dialogues.json, see dialogues.mjs). Chromium is
// /usr/bin/chromium, or the first chromium on PATH, or CHROMIUM.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { serve } from '../serve.mjs';
import { dialogueOf, programsOf, rendered } from './dialogues.mjs';

const { values: arg } = parseArgs({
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

const programs = programsOf(arg.source);
let server, browser, origin, profile;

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
async function open(hash = '', viewport = { width: 1280, height: 1000 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warn') page.problems.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => page.problems.push(`page: ${e.message}`));
  page.on('requestfailed', (r) => {
    // A worker ended while it loaded its program (another was chosen) leaves its load undone.
    if (r.url().includes('/programs/') && r.failure()?.errorText === 'net::ERR_ABORTED') return;
    page.problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`);
  });
  page.on('response', (r) => {
    if (r.status() >= 400) page.problems.push(`${r.status()}: ${r.url()}`);
    if (!r.url().startsWith(origin)) page.problems.push(`another origin: ${r.url()}`);
  });
  await page.goto(`${origin}/index.html${hash}`);
  return page;
}

async function close(page) {
  const problems = page.problems;
  await page.close();
  assert.deepEqual(problems, [], 'the page reported problems');
}

// The terminal's rows as they are on the screen, without trailing blanks.
function screen(page) {
  return page.evaluate(() => [...document.querySelectorAll('.xterm-rows > div')]
    .map((row) => row.textContent.replace(/[\s\u00a0]+$/, '')));
}

// The same rows as the terminal's screen-reader tree holds them, which it brings up to date at
// most once a second.
function spoken(page) {
  return page.evaluate(() => [...document.querySelectorAll('.xterm-accessibility-tree > div')]
    .map((row) => row.textContent.replace(/[\s\u00a0]+$/, '')));
}

// True when the screen shows the text as a terminal shows it: all of it when it fits, or its
// last lines when it has scrolled; nothing beyond it either way.
function shows(rows, text) {
  const want = rendered(text);
  const have = [...rows];
  while (have.length && have.at(-1) === '') have.pop();
  // The text takes a row for each of its lines, the cursor's among them.
  const fits = text.split('\n').length <= rows.length;
  const tail = fits ? want : want.slice(-have.length);
  return have.length > 0 && tail.join('\n') === have.join('\n');
}

async function until(what, check, timeout = 5000) {
  const start = Date.now();
  for (;;) {
    const result = await check();
    if (result.ok) return result;
    if (Date.now() - start > timeout) assert.fail(`${what}: ${result.why}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

// Waits until the screen shows text (see shows).
async function waitForScreen(page, text, what) {
  return until(what, async () => {
    const rows = await screen(page);
    return { ok: shows(rows, text), why: `the screen is\n${rows.join('\n').trimEnd()}\n--- expected it to end with\n${rendered(text).join('\n')}` };
  });
}

const statusOf = (page) => page.$eval('#status', (e) => e.textContent);
async function waitForStatus(page, text, timeout) {
  return until(`the status "${text}"`, async () => {
    const status = await statusOf(page);
    return { ok: status === text, why: `the status is "${status}"` };
  }, timeout);
}

async function ctrl(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

// Pastes text into the terminal as the browser does: a paste event on its text area.
function paste(page, text) {
  return page.evaluate((text) => {
    const area = document.querySelector('.xterm-helper-textarea');
    const data = new DataTransfer();
    data.setData('text/plain', text);
    area.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

async function copiedTranscript(page) {
  await page.click('#copy');
  await until('the copy button', async () => ({
    ok: (await page.$eval('#copy', (e) => e.textContent)) === 'Copied', why: 'it did not copy',
  }));
  return page.evaluate(() => navigator.clipboard.readText());
}

describe('every program, its manual\'s dialogue typed key by key', () => {
  let page;
  const session = [];
  before(async () => { page = await open(); });
  after(async () => { await close(page); });

  for (const name of programs) {
    test(name, async () => {
      const dialogue = dialogueOf(arg.source, name);
      await page.click(`a[data-program="${name}"]`);
      await until('the program chosen', async () => {
        const title = await page.$eval('#title', (e) => e.textContent);
        return { ok: title === name, why: `the title is ${title}` };
      });
      let shown = '';
      for (const step of dialogue.steps) {
        // The prompt is on the screen before the program waits: only then is the line typed.
        shown += step.output;
        await waitForScreen(page, shown, `${name}: the prompt before "${step.typed}"`);
        await page.keyboard.type(step.typed, { delay: 2 });
        await page.keyboard.press('Enter');
        shown += `${step.typed}\n`;
      }
      shown += dialogue.rest;
      await waitForScreen(page, shown, `${name}: the end of the dialogue`);
      await waitForStatus(page, `exit status ${dialogue.status}`);
      await until('the screen reader\'s copy of the screen', async () => {
        const [seen, heard] = [await screen(page), await spoken(page)];
        return { ok: seen.join('\n') === heard.join('\n'), why: `it holds\n${heard.join('\n')}` };
      }, 3000);
      session.push(`$ ${name}\n${shown}${shown.endsWith('\n') ? '' : '\n'}[exit status ${dialogue.status}]\n`);

      // Its manual page is beside it.
      await until('the manual', async () => {
        const head = await page.$eval('#manual', (e) => e.textContent);
        return { ok: head.includes(`${name.toUpperCase()}(1)`), why: `the manual shows ${head.slice(0, 80)}` };
      });
      if (name === 'simpson-area') {
        // Its table drawn: one point per row, and the curve.
        const plot = await page.evaluate(() => ({
          hidden: document.getElementById('plot').hidden,
          points: document.querySelectorAll('#plot-svg circle').length,
          curve: document.querySelectorAll('#plot-svg polyline').length,
        }));
        const rows = shown.split('\n').filter((l) => /^\d+\.\d+ +\d+\.\d+$/.test(l)).length;
        assert.deepEqual(plot, { hidden: false, points: rows, curve: 1 });
        assert.equal(rows, 7);
      }
    });
  }

  test('the session\'s transcript, copied, is every dialogue', async () => {
    assert.equal(session.length, programs.length, 'a dialogue above failed');
    // The examples show tabs as the blanks on the screen; the copy has the program's bytes.
    const copied = await copiedTranscript(page);
    assert.deepEqual(rendered(copied), rendered(session.join('')));
    assert.match(copied, /\t/, 'the tabs of simpson-area\'s table are in the copy');
  });
});

describe('the page\'s keys and ends of a run', () => {
  test('a fault: its report in red on the screen, and its exit status', async () => {
    const page = await open('#rpn-eval');
    await waitForScreen(page, 'Enter the postfix expression\n:', 'the first prompt');
    await page.keyboard.type('ab/\n');
    let shown = 'Enter the postfix expression\n:ab/\n3\nEnter the Value of a\n';
    await waitForScreen(page, shown, 'the prompt for a');
    await page.keyboard.type('7\n');
    shown += '7\n\nEnter the Value of b\n';
    await waitForScreen(page, shown, 'the prompt for b');
    await page.keyboard.type('0\n');
    await waitForStatus(page, 'exit status 3');
    await waitForScreen(page, `${shown}0\nDivide error\r\n`, 'the report');
    const colours = await page.evaluate(() => Object.fromEntries(
      [...document.querySelectorAll('.xterm-rows span')].map((s) => [s.textContent, s.className])));
    assert.match(colours['Divide error'], /xterm-fg-1\b/);
    assert.doesNotMatch(colours['Enter the Value of b'], /xterm-fg/);
    await close(page);
  });

  test('a program\'s own error, and a run again', async () => {
    const page = await open('#simpson-area');
    await waitForScreen(page, '\nEnter The Upper and Lower limit resply.\n:', 'the first prompt');
    await page.keyboard.type('1 0\n');
    const shown = '\nEnter The Upper and Lower limit resply.\n:1 0\n\nEnter no. of intervals\n:';
    await waitForScreen(page, shown, 'the second prompt');
    await page.keyboard.type('15\n');
    await waitForStatus(page, 'exit status 2');
    await waitForScreen(page, `${shown}15\nsimpson-area: too many intervals (at most 14)\n`, 'the error');
    assert.equal(await page.$eval('#plot', (e) => e.hidden), true, 'no table, no plot');
    await page.click('#again');
    await waitForStatus(page, 'running');
    await waitForScreen(page, '\nEnter The Upper and Lower limit resply.\n:', 'the first prompt again');
    assert.deepEqual((await screen(page)).filter((r) => r !== ''),
      ['Enter The Upper and Lower limit resply.', ':'], 'nothing of the first run is left');
    await close(page);
  });

  test('Ctrl-D: a line ended without Enter, then the end of the input', async () => {
    const page = await open('#signum');
    await waitForScreen(page, 'Enter value of x\n:', 'the prompt');
    // The first Ctrl-D sends "-3" as it stands; the number may go on, so the program reads
    // again and the second Ctrl-D is the end of the input, which ends the number.
    await page.keyboard.type('-3');
    await ctrl(page, 'd');
    await new Promise((r) => setTimeout(r, 100));
    assert.equal(await statusOf(page), 'running');
    await ctrl(page, 'd');
    await waitForStatus(page, 'exit status 0');
    await waitForScreen(page, 'Enter value of x\n:-3Y=-1', 'the answer');

    // On an empty line, Ctrl-D alone ends the input.
    await page.click('#again');
    await waitForScreen(page, 'Enter value of x\n:', 'the prompt again');
    await ctrl(page, 'd');
    await waitForStatus(page, 'exit status 2');
    await waitForScreen(page, 'Enter value of x\n:signum: unexpected end of input\n', 'the error');
    await close(page);
  });

  test('Backspace edits the line before Enter sends it', async () => {
    const page = await open('#case-swap');
    const prompt = (dialogueOf(arg.source, 'case-swap')).steps[0].output;
    await waitForScreen(page, prompt, 'the prompt');
    await page.keyboard.type('Helko');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('lo');
    await page.keyboard.press('Enter');
    await waitForStatus(page, 'exit status 0');
    await waitForScreen(page, `${prompt}Hello\nhELLO`, 'the word read is the edited one');
    await close(page);
  });

  test('Ctrl-C stops the program at once, shown as ^C', async () => {
    const page = await open('#fibonacci');
    const prompt = (dialogueOf(arg.source, 'fibonacci')).steps[0].output;
    await waitForScreen(page, prompt, 'the prompt');
    await page.keyboard.type('12');
    await ctrl(page, 'c');
    await waitForStatus(page, 'stopped by Ctrl-C', 500);
    await waitForScreen(page, `${prompt}12^C`, 'the ^C');
    // Nothing typed now reaches a program.
    await page.keyboard.type('5\n');
    await new Promise((r) => setTimeout(r, 200));
    await waitForScreen(page, `${prompt}12^C`, 'the screen after the stop');
    await close(page);
  });

  test('a pasted block of lines is fed line by line', async () => {
    const page = await open('#matrix-product');
    const dialogue = dialogueOf(arg.source, 'matrix-product');
    const first = dialogue.steps[0].output;
    await waitForScreen(page, first, 'the first prompt');
    const lines = dialogue.steps.map((s) => s.typed);
    await paste(page, lines.join('\n') + '\n');
    await waitForStatus(page, 'exit status 0');
    // The paste is echoed at once; the program, with all of it waiting, prints the rest only
    // when it ends, as it does on a terminal.
    const rest = dialogue.steps.slice(1).map((s) => s.output).join('') + dialogue.rest;
    const shown = first + lines.map((l) => `${l}\n`).join('') + rest;
    await waitForScreen(page, shown, 'the paste and the product');
    const transcript = await copiedTranscript(page);
    assert.equal(transcript, `$ matrix-product\n${shown}${shown.endsWith('\n') ? '' : '\n'}[exit status 0]\n`);
    await close(page);
  });

  test('a long ode-solver run leaves the page alive and stops at Ctrl-C', async () => {
    const page = await open('#ode-solver');
    await waitForScreen(page, '\nEnter the values of x,y,h,xn\n', 'the prompt');
    await page.keyboard.type('0 1 0.0001 1000\n');
    await waitForStatus(page, 'running');
    // The page's own timer: it keeps ticking while the program computes in its worker.
    await page.evaluate(() => { window.ticks = 0; setInterval(() => { window.ticks += 1; }, 50); });
    const clock = async () => Number((await page.$eval('#clock', (e) => e.textContent)).replace(' s', ''));
    const before = await clock();
    await new Promise((r) => setTimeout(r, 1500));
    const ticks = await page.evaluate(() => window.ticks);
    assert.ok(ticks >= 20, `the page's timer ticked ${ticks} times in 1.5 s`);
    assert.ok(await clock() - before >= 1, 'the run\'s clock went on');
    assert.equal(await statusOf(page), 'running', 'the run is that long');
    const start = Date.now();
    await ctrl(page, 'c');
    await waitForStatus(page, 'stopped by Ctrl-C', 500);
    assert.ok(Date.now() - start < 500, 'stopped at once');
    await new Promise((r) => setTimeout(r, 300));
    await waitForScreen(page, '\nEnter the values of x,y,h,xn\n0 1 0.0001 1000\n^C', 'the stopped run');
    await close(page);
  });

  test('choosing another program ends the run, and nothing of it shows in the next', async () => {
    const page = await open('#ode-solver');
    await waitForScreen(page, '\nEnter the values of x,y,h,xn\n', 'the prompt');
    await page.keyboard.type('0 1 0.0001 1000\n');
    await new Promise((r) => setTimeout(r, 300));
    await page.click('a[data-program="fibonacci"]');
    const prompt = (dialogueOf(arg.source, 'fibonacci')).steps[0].output;
    await waitForScreen(page, prompt, 'fibonacci\'s prompt');
    await new Promise((r) => setTimeout(r, 500));
    assert.deepEqual((await screen(page)).filter((r) => r !== ''), rendered(prompt).filter((r) => r !== ''));
    assert.equal(await statusOf(page), 'running');
    await close(page);
  });

  test('a link index.html#NAME opens that program, and a changed link the next', async () => {
    const page = await open('#reverse-digits');
    assert.equal(await page.$eval('#title', (e) => e.textContent), 'reverse-digits');
    assert.equal(await page.$eval('#welcome', (e) => e.hidden), true);
    const prompt = (dialogueOf(arg.source, 'reverse-digits')).steps[0].output;
    await waitForScreen(page, prompt, 'its prompt');
    await until('its manual', async () => ({
      ok: (await page.$eval('#manual', (e) => e.textContent)).includes('REVERSE-DIGITS(1)'), why: 'not shown',
    }));
    assert.equal(await page.$eval('a[aria-current="page"]', (e) => e.dataset.program), 'reverse-digits');
    await page.evaluate(() => { location.hash = '#even-count'; });
    await until('the next program', async () => ({
      ok: (await page.$eval('#title', (e) => e.textContent)) === 'even-count', why: 'not opened',
    }));
    await waitForScreen(page, dialogueOf(arg.source, 'even-count').steps[0].output, 'its prompt');
    await close(page);
  });

  test('a plain static server does as well: no policy header, wasm of no known type', async () => {
    const plain = await serve(arg.site, { plain: true });
    const page = await browser.newPage();
    try {
      await page.goto(`http://127.0.0.1:${plain.address().port}/index.html#natural-sum`);
      const dialogue = dialogueOf(arg.source, 'natural-sum');
      await waitForScreen(page, dialogue.steps[0].output, 'the prompt');
      await page.keyboard.type(`${dialogue.steps[0].typed}\n`);
      await waitForStatus(page, 'exit status 0');
      await waitForScreen(page, dialogue.steps[0].output + `${dialogue.steps[0].typed}\n` + dialogue.rest, 'the sum');
    } finally {
      await page.close();
      plain.close();
    }
  });

  test('the page without a link lists the programs in their groups', async () => {
    const page = await open();
    const groups = await page.$$eval('nav .group', (sections) => sections.map((s) => ({
      title: s.querySelector('h2').textContent,
      names: [...s.querySelectorAll('[data-program]')].map((a) => a.dataset.program),
      summaries: [...s.querySelectorAll('.summary')].every((e) => e.textContent.length > 10),
    })));
    assert.deepEqual(groups.flatMap((g) => g.names), programs);
    assert.equal(groups.length, 4);
    assert.ok(groups.every((g) => g.summaries));
    assert.equal(await page.$eval('#welcome', (e) => e.hidden), false);
    assert.equal(await page.$eval('#title', (e) => e.textContent), 'Choose a program');
    await close(page);
  });
});

// A 10 ms timer of the page's own, whose worst lag tells how long the page was held up.
function startLagMeter(page) {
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
const worstLag = (page) => page.evaluate(() => {
  window.lag.on = false;
  return { worst: window.lag.worst, long: window.lag.long.join(', ') };
});

// The page's worst lag in run(), which returns it: the best of up to three tries, as a single
// hold-up of a loaded machine is no fault of the page's, while a page that holds itself up
// does so every time.
async function bestLag(run) {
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
async function pasteMade(page, make, arg) {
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

async function typeAfter(page, prompt, what) {
  await waitForScreen(page, prompt, `the prompt before ${JSON.stringify(what)}`);
  await page.keyboard.type(what);
}

const menu = '\n\n1.Insert an Element\n2.Delete an Element\n3.Display The elements\n4.Exit\n\nEnter ur Choice\n:';

describe('pastes of any size: taken whole, read line by line, the page never held up', () => {
  // ring-queue: each cycle inserts a letter (the first of a word) and deletes it, so the
  // letters deleted, in order, show that every line was read as typed. "4" ends the run. The
  // transcript has the lines sent where they were sent, between the program's output, which may
  // be in the middle of a line; the words end in a semicolon, which the program never prints,
  // so that what was typed can be told apart and taken out.
  const rows = [
    { title: '100,000 lines', cycles: 33333, word: 1 },
    { title: '8 MB of long lines', cycles: 4096, word: 2040 },
  ];
  for (const { title, cycles, word } of rows) {
    test(title, () => bestLag(async () => {
      const page = await open('#ring-queue');
      await waitForScreen(page, menu, 'the menu');
      await pasteMade(page, ({ cycles, word }) => {
        let text = '';
        for (let k = 0; k < cycles; k++) text += `1\n${String.fromCharCode(97 + (k % 26)).repeat(word)};\n2\n`;
        return `${text}4\n`;
      }, { cycles, word });
      await waitForStatus(page, 'exit status 0', 60000);
      await until('the screen to show the end', async () => {
        const rows = (await screen(page)).filter((r) => r !== '');
        return { ok: rows.at(-1) === 'BYE BYE', why: `the screen ends with ${rows.at(-1)}` };
      }, 30000);
      const lag = await worstLag(page);
      const copied = await copiedTranscript(page);
      assert.match(copied, /BYE BYE\n+\[exit status 0\]\n$/);
      // Each line typed whole: no line the program prints ends as one of them does.
      const printed = copied.replace(new RegExp(`(?:[124]\\n|[a-z]{${word}};\\n)+`, 'g'), '');
      const deleted = [...printed.matchAll(/The Deleted Element is (.)/g)].map((m) => m[1]).join('');
      const inserted = Array.from({ length: cycles }, (_, k) => String.fromCharCode(97 + (k % 26))).join('');
      if (deleted !== inserted) {
        let k = 0;
        while (deleted[k] === inserted[k]) k++;
        const at = printed.split('The Deleted Element is ', k + 1).join('The Deleted Element is ').length;
        assert.fail(`${deleted.length} of ${cycles} deleted, the ${k}th differs: ${JSON.stringify(printed.slice(at - 300, at + 300))}`);
      }
      if (word > 1) assert.ok(copied.length > 8e6, `the transcript holds the paste (${copied.length})`);
      await close(page);
      return lag;
    }));
  }

  test('a single line of 1 MB, and 20,000 menus back', () => bestLag(async () => {
    const page = await open('#ring-queue');
    await waitForScreen(page, menu, 'the menu');
    await pasteMade(page, () => `1\n${'x'.repeat(1 << 20)}\n${'3\n'.repeat(20000)}2\n4\n`);
    await waitForStatus(page, 'exit status 0', 60000);
    await until('the screen to show the end', async () => {
      const rows = (await screen(page)).filter((r) => r !== '');
      return { ok: rows.at(-1) === 'BYE BYE', why: `the screen ends with ${rows.at(-1)}` };
    }, 30000);
    const lag = await worstLag(page);
    const copied = await copiedTranscript(page);
    const printed = copied.replace(/(?:[1234]\n|x{1048576}\n)+/g, '');
    assert.equal(printed.split('\n|\tx\t|\n').length - 1, 20000, 'every 3 shows the queue');
    assert.match(printed, /The Deleted Element is x\n[^]*BYE BYE\n+\[exit status 0\]\n$/);
    await close(page);
    return lag;
  }));
});

describe('workers: one running and one spare, whatever the pace of clicks', () => {
  test('200 choices 20 ms apart, then the run stopped', async () => {
    const page = await open();
    for (let k = 0; k < 200; k++) {
      await page.click(`a[data-program="${programs[k % programs.length]}"]`);
      await new Promise((r) => setTimeout(r, 20));
    }
    // The last one waits for its input, so that its worker is still running.
    await page.click('a[data-program="fibonacci"]');
    await waitForScreen(page, dialogueOf(arg.source, 'fibonacci').steps[0].output, 'the last one\'s prompt');
    await until('the workers to settle', async () => {
      const n = page.workers().length;
      return { ok: n === 2, why: `${n} workers are alive` };
    });
    await ctrl(page, 'c');
    await waitForStatus(page, 'stopped by Ctrl-C');
    await until('the run\'s worker to end', async () => {
      const n = page.workers().length;
      return { ok: n === 1, why: `${n} workers are alive` };
    });
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(page.workers().length, 1, 'the spare alone');
    await close(page);
  });

  test('200 quick clicks on Run again', async () => {
    const page = await open('#signum');
    for (let k = 0; k < 200; k++) {
      await page.$eval('#again', (b) => { b.disabled = false; b.click(); });
      await new Promise((r) => setTimeout(r, 5));
    }
    await waitForScreen(page, 'Enter value of x\n:', 'the prompt');
    await until('the workers to settle', async () => {
      const n = page.workers().length;
      return { ok: n === 2, why: `${n} workers are alive` };
    });
    await close(page);
  });
});

describe('control characters are shown, never obeyed; the program gets every byte', () => {
  const rows = [
    // [title, program, pasted, then typed, what the screen shows, what the program gets]
    ['C1 CSI: no screen wiped', 'substring', 'xy\u009b2J\u009bHzz\n', '1 9\n',
      // Nine bytes from the first: each C1 character is two.
      '\nEnter the characters in the string\n:xy\ufffd2J\ufffdHzz\n\nEnter values for m(char no.) & n(no.s of chars) to print\n1 9\nxy\ufffd2J\ufffdH',
      'xy\u009b2J\u009bH'],
    ['C1 OSC 8: no link', 'case-swap', '\u009d8;;http://evil.invalid/\u009cCLICK\u009d8;;\u009c\n', '',
      'enter the strings\ufffd8;;http://evil.invalid/\ufffdCLICK\ufffd8;;\ufffd\n\ufffd8;;HTTP://EVIL.INVALID/\ufffdclick\ufffd8;;\ufffd',
      '\u009d8;;HTTP://EVIL.INVALID/\u009cclick\u009d8;;\u009c'],
    ['C1 OSC query: nothing answered', 'case-swap', 'ab\u009d10;?\u009c\n', '',
      'enter the strings' + 'ab\ufffd10;?\ufffd\nAB\ufffd10;?\ufffd', 'AB\u009d10;?\u009c'],
    ['C0 and DEL in caret notation', 'case-swap', 'a\u0001b\u001b\u007f\n', '',
      'enter the strings' + 'a^Ab\nA^AB', 'A\u0001B'],
  ];
  for (const [title, name, pasted, typed, shown, got] of rows) {
    test(title, async () => {
      const page = await open(`#${name}`);
      await waitForScreen(page, dialogueOf(arg.source, name).steps[0].output, 'the prompt');
      await paste(page, pasted);
      if (typed) {
        await new Promise((r) => setTimeout(r, 100));
        await page.keyboard.type(typed);
      }
      await waitForStatus(page, 'exit status 0');
      await waitForScreen(page, shown, 'the screen');
      await new Promise((r) => setTimeout(r, 300));
      await waitForScreen(page, shown, 'the screen a little later');
      assert.equal(await page.$$eval('#terminal a, .xterm-link-layer *', (e) => e.length), 0, 'no link');
      const copied = await copiedTranscript(page);
      assert.ok(copied.includes(got), `the program printed what it got: ${JSON.stringify(copied)}`);
      assert.doesNotMatch(copied, /rgb:/, 'the widget answered nothing');
      await close(page);
    });
  }
});

describe('keys and text as a terminal takes them', () => {
  const rows = [
    // [title, the keys: a string is typed, {send} inserted without a key press, a name pressed,
    // {press, times} a name pressed so many times]
    ['text inserted without a key press', ['ab', { send: 'é' }, { send: '😀' }, 'Enter'],
      'enter the stringsabé😀\nABé😀'],
    ['a lone Esc is ignored, the key after it kept', ['Escape', 'computer', 'Enter'],
      'enter the stringscomputer\nCOMPUTER'],
    ['Backspace after Tab takes back the tab', ['ab', 'Tab', 'c', 'Backspace', 'Backspace', 'Z', 'Enter'],
      'enter the stringsabZ\nABz'],
    ['Backspace after an emoji takes back all of it', ['a', { send: '😀' }, 'Backspace', 'b', 'Enter'],
      'enter the stringsab\nAB'],
    // The prompt takes 17 columns: the line wraps after 63 characters.
    ['Backspace goes back over the end of a row where the line wrapped',
      ['b'.repeat(30) + 'c'.repeat(50) + 'd'.repeat(5), { press: 'Backspace', times: 25 }, 'Z', 'Enter'],
      `enter the strings${'b'.repeat(30)}${'c'.repeat(30)}Z\n${'B'.repeat(30)}${'C'.repeat(30)}z`],
    ['a line over three rows taken back whole, then typed again after the prompt',
      ['x'.repeat(170), { press: 'Backspace', times: 175 }, 'ok', 'Enter'],
      'enter the stringsok\nOK'],
  ];
  for (const [title, keys, shown] of rows) {
    test(title, async () => {
      const page = await open('#case-swap');
      await waitForScreen(page, 'enter the strings', 'the prompt');
      for (const key of keys) {
        if (key.press) for (let k = 0; k < key.times; k++) await page.keyboard.press(key.press);
        else if (typeof key === 'object') await page.keyboard.sendCharacter(key.send);
        else if (/^[A-Z][a-z]+$/.test(key)) await page.keyboard.press(key);
        else await page.keyboard.type(key);
      }
      await waitForStatus(page, 'exit status 0');
      await waitForScreen(page, shown, 'the screen');
      await close(page);
    });
  }

  test('a tab and its Backspace line up as the terminal draws them', async () => {
    const page = await open('#case-swap');
    await waitForScreen(page, 'enter the strings', 'the prompt');
    await page.keyboard.type('ab');
    await page.keyboard.press('Tab');
    await page.keyboard.type('c');
    await waitForScreen(page, 'enter the stringsab\tc', 'the tab');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await waitForScreen(page, 'enter the stringsab', 'the line without its tab');
    await close(page);
  });

  test('a cut-off UTF-8 character at the end shows as the replacement character', async () => {
    const page = await open('#substring');
    const [first, second] = dialogueOf(arg.source, 'substring').steps.map((s) => s.output);
    await typeAfter(page, first, 'café\n');
    await typeAfter(page, `${first}café\n${second}`, '3 2\n');
    await waitForStatus(page, 'exit status 0');
    // The program prints the f and the first byte of the é.
    await waitForScreen(page, `${first}café\n${second}3 2\nf\ufffd`, 'the f and the replacement character');
    await close(page);
  });
});

describe('links: any fragment, and Back and Forward through the programs chosen', () => {
  for (const fragment of ['%', '%E0', 'nosuch', '%3Cb%3Ex']) {
    test(`#${fragment}`, async () => {
      const page = await open(`#${fragment}`);
      assert.equal(await page.$eval('#title', (e) => e.textContent), 'No such program');
      let name = fragment;
      try { name = decodeURIComponent(fragment); } catch { /* shown as it stands */ }
      assert.equal(await page.$eval('#notice', (e) => e.textContent),
        `There is no program named “${name}”: choose one from the list.`);
      assert.equal(await page.$eval('#notice', (e) => e.hidden), false);
      assert.equal(await page.$$eval('#notice *', (e) => e.length), 0, 'the name is text');
      await close(page);
    });
  }

  test('an unknown name during a run ends it; Back and Forward', async () => {
    const page = await open('#fibonacci');
    const fib = dialogueOf(arg.source, 'fibonacci').steps[0].output;
    await waitForScreen(page, fib, 'fibonacci');
    await page.click('a[data-program="signum"]');
    await waitForScreen(page, 'Enter value of x\n:', 'signum');
    await page.evaluate(() => { location.hash = '#nosuch'; });
    await until('no program', async () => ({
      ok: (await page.$eval('#title', (e) => e.textContent)) === 'No such program', why: 'still a program',
    }));
    assert.equal(await statusOf(page), '');
    await until('the run\'s worker to end', async () => ({ ok: page.workers().length === 1, why: `${page.workers().length} workers` }));
    assert.equal(await page.$$eval('a[aria-current]', (e) => e.length), 0);
    for (const [go, name, prompt] of [['back', 'signum', 'Enter value of x\n:'], ['back', 'fibonacci', fib],
      ['forward', 'signum', 'Enter value of x\n:']]) {
      await (go === 'back' ? page.goBack() : page.goForward());
      await until(`${go} to ${name}`, async () => {
        const title = await page.$eval('#title', (e) => e.textContent);
        return { ok: title === name, why: `the title is ${title}` };
      });
      assert.equal(new URL(page.url()).hash, `#${name}`);
      await waitForScreen(page, prompt, `${name}'s prompt`);
    }
    await close(page);
  });
});

describe('the page\'s own server', () => {
  let dir, server, port;
  before(async () => {
    // The site and, beside it, a folder whose name begins with the site's.
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'console-web-serve-'));
    fs.mkdirSync(path.join(dir, 'site'));
    fs.mkdirSync(path.join(dir, 'site-secret'));
    fs.copyFileSync(path.join(arg.site, 'index.html'), path.join(dir, 'site', 'index.html'));
    fs.writeFileSync(path.join(dir, 'site-secret', 'key.txt'), 'secret\n');
    fs.symlinkSync(path.join(dir, 'site-secret', 'key.txt'), path.join(dir, 'site', 'key.txt'));
    server = await serve(path.join(dir, 'site'));
    port = server.address().port;
  });
  after(() => {
    server?.close();
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  });

  // The status line of the answer to a request sent as it stands.
  const ask = (request) => new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.write(request));
    let data = '';
    socket.on('data', (d) => {
      data += d;
      if (data.includes('\r\n\r\n')) socket.end();
    });
    socket.on('close', () => resolve(data));
    socket.on('error', reject);
  });
  const get = (target) => ask(`GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);

  const rows = [
    ['/index.html', 200], ['/', 200], ['/%E0', 400], ['/%', 400], ['/a%00b', 400],
    ['/..%2Fsite-secret%2Fkey.txt', 403], ['/../site-secret/key.txt', 403], ['/%2E%2E/site-secret/key.txt', 403],
    ['/..\\site-secret\\key.txt', 403], ['/key.txt', 404], ['/nosuch', 404], ['*', 400],
  ];
  for (const [target, status] of rows) {
    test(`GET ${target}: ${status}`, async () => {
      const answer = await get(target);
      assert.match(answer, new RegExp(`^HTTP/1.1 ${status} `));
      assert.doesNotMatch(answer, /secret/);
    });
  }

  test('a request it cannot read gets 400, and the server goes on', async () => {
    assert.match(await ask('NONSENSE\r\n\r\n'), /^HTTP\/1.1 400 /);
    assert.match(await get('/index.html'), /^HTTP\/1.1 200 /);
  });

  test('a file sent once is not sent again unchanged', async () => {
    const first = await fetch(`http://127.0.0.1:${port}/index.html`);
    assert.equal(first.headers.get('cache-control'), 'no-cache');
    const tag = first.headers.get('etag');
    assert.ok(tag && first.headers.get('last-modified'));
    const again = await fetch(`http://127.0.0.1:${port}/index.html`, { headers: { 'If-None-Match': tag } });
    assert.equal(again.status, 304);
  });

  test('a program run a second time loads nothing again', async () => {
    const page = await open('#signum');
    await waitForScreen(page, 'Enter value of x\n:', 'the prompt');
    await page.keyboard.type('5\n');
    await waitForStatus(page, 'exit status 0');
    // What the page got, from the browser's cache or through the site's service worker (which
    // asks the network, where the browser's cache makes it a revalidation), and what the server
    // sent: no program a second time.
    const loaded = [];
    page.on('response', (r) => {
      const from = r.fromCache() ? 'cache' : r.fromServiceWorker() ? 'service worker' : 'network';
      if (r.url().includes('/programs/')) loaded.push(`${r.status()} ${from} ${r.url()}`);
    });
    const sent = [];
    const log = (req, res) => res.on('finish', () => sent.push(`${res.statusCode} ${req.url}`));
    server.on('request', log);
    await page.click('#again');
    await waitForScreen(page, 'Enter value of x\n:', 'the prompt again');
    await page.keyboard.type('-5\n');
    await waitForStatus(page, 'exit status 0');
    server.off('request', log);
    assert.deepEqual(loaded.filter((l) => l.startsWith('200 network')), [], loaded.join('\n'));
    assert.deepEqual(sent.filter((l) => l.startsWith('200 /programs/')), [], sent.join('\n'));
    await close(page);
  });
});

describe('a phone, and the keyboard alone', () => {
  test('at 390×844: the list first, the terminal in view, 80 columns whole, on-screen keys', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
    await page.goto(`${origin}/index.html`);
    const top = (selector) => page.$eval(selector, (e) => e.getBoundingClientRect().top + window.scrollY);
    assert.ok(await top('#programs') < await top('#terminal'), 'the list comes before the terminal');
    assert.ok(await top('#programs') < 844, 'the list starts on the first screen');
    await page.tap('a[data-program="simpson-area"]');
    const dialogue = dialogueOf(arg.source, 'simpson-area');
    await waitForScreen(page, dialogue.steps[0].output, 'the prompt');
    const box = await page.$eval('#terminal', (e) => {
      const r = e.getBoundingClientRect();
      return { top: r.top, bottom: r.bottom, left: r.left, right: r.right };
    });
    assert.ok(box.top >= 0 && box.bottom <= 844 && box.left >= 0 && box.right <= 390,
      `the terminal is in the viewport: ${JSON.stringify(box)}`);
    for (const step of dialogue.steps) {
      await page.keyboard.type(step.typed);
      await page.tap('#touch-keys [data-key="enter"]');
    }
    await waitForStatus(page, 'exit status 0');
    // Every character of every row lies within the terminal's box, none under its edge.
    const cut = await page.evaluate(() => {
      const edge = document.getElementById('terminal').getBoundingClientRect();
      const out = [];
      for (const row of document.querySelectorAll('.xterm-rows > div')) {
        const text = row.textContent.replace(/[\s\u00a0]+$/, '');
        if (!text) continue;
        const range = document.createRange();
        range.selectNodeContents(row);
        const r = range.getBoundingClientRect();
        const width = [...row.querySelectorAll('span')].reduce((right, s) => Math.max(right, s.getBoundingClientRect().right), r.left);
        if (width > edge.right - 4 || r.left < edge.left) out.push(text);
      }
      return out;
    });
    assert.deepEqual(cut, [], 'rows cut off');
    assert.ok(await page.$eval('#terminal .xterm-screen', (e) => e.getBoundingClientRect().width) <=
      await page.$eval('#terminal', (e) => e.clientWidth), 'the 80 columns fit');
    // The on-screen keys: Ctrl-D ends the input, Ctrl-C stops the program.
    await page.tap('a[data-program="signum"]');
    await waitForScreen(page, 'Enter value of x\n:', 'signum');
    await page.tap('#touch-keys [data-key="ctrl-d"]');
    await waitForStatus(page, 'exit status 2');
    await page.tap('a[data-program="fibonacci"]');
    await waitForScreen(page, dialogueOf(arg.source, 'fibonacci').steps[0].output, 'fibonacci');
    await page.tap('#touch-keys [data-key="ctrl-c"]');
    await waitForStatus(page, 'stopped by Ctrl-C');
    await page.close();
  });

  test('the keyboard alone: the skip link, a program chosen and run, Shift+Tab out', async () => {
    const page = await open();
    assert.equal(await page.$eval('#copy', (e) => e.disabled), true, 'nothing to copy yet');
    const focused = () => page.evaluate(() => {
      const e = document.activeElement;
      return e.id || e.dataset.program || e.className;
    });
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'skip');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), programs[0]);
    for (let k = 1; k < programs.length; k++) await page.keyboard.press('Tab');
    assert.equal(await focused(), programs.at(-1));
    await page.keyboard.press('Enter');
    const name = programs.at(-1);
    const dialogue = dialogueOf(arg.source, name);
    await until('the program chosen', async () => {
      const title = await page.$eval('#title', (e) => e.textContent);
      return { ok: title === name, why: `the title is ${title}` };
    });
    assert.equal(await focused(), 'xterm-helper-textarea', 'the terminal has the focus');
    let shown = '';
    for (const step of dialogue.steps) {
      shown += step.output;
      await typeAfter(page, shown, `${step.typed}\n`);
      shown += `${step.typed}\n`;
    }
    await waitForStatus(page, 'exit status 0');
    assert.equal(await page.$eval('#copy', (e) => e.disabled), false, 'a transcript to copy');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.notEqual(await focused(), 'xterm-helper-textarea', 'Shift+Tab leaves the terminal');
    assert.match(await page.$eval('.keys', (e) => e.textContent), /Shift\+Tab leaves/);
    // Back to the top, and the skip link into the terminal.
    for (let k = 0; k < 40 && await focused() !== 'skip'; k++) {
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
    }
    assert.equal(await focused(), 'skip');
    await page.keyboard.press('Enter');
    assert.equal(await focused(), 'xterm-helper-textarea');
    assert.equal(new URL(page.url()).hash, `#${name}`, 'the skip link is no fragment');
    // The terminal is as wide as the bar above it.
    const [bar, terminal] = await page.$$eval('.bar, #terminal', (e) => e.map((x) => x.getBoundingClientRect().width));
    assert.ok(Math.abs(bar - terminal) <= 1, `the bar is ${bar} px wide, the terminal ${terminal} px`);
    await close(page);
  });
});

// The page at the sizes it is read at: on a desktop the terminal whole and the source beside
// it, both on the first screen; on a phone one view at a time, chosen by the tabs.
describe('the layout: the terminal and the source together, or one view at a time', () => {
  // The boxes of what the page shows of a program (viewport coordinates), the terminal's font,
  // how many characters of a line of the source its box shows, and the views displayed.
  const layout = (page) => page.evaluate(() => {
    const $ = (selector) => document.querySelector(selector);
    const box = (e) => {
      if (!e || !e.checkVisibility()) return null;
      const { left, top, right, bottom } = e.getBoundingClientRect();
      return { left, top, right, bottom };
    };
    // A line of the source without tabs: the width of a character, and where the line begins.
    let sourceColumns = 0;
    const li = [...document.querySelectorAll('#source-code li')]
      .find((l) => l.textContent.length > 20 && !l.textContent.includes('\t'));
    if (li?.checkVisibility()) {
      const range = document.createRange();
      range.selectNodeContents(li);
      const text = range.getBoundingClientRect();
      const code = $('#source-code');
      const inner = code.getBoundingClientRect().left + code.clientLeft + code.clientWidth;
      sourceColumns = (inner - text.left) / (text.width / li.textContent.length);
    }
    const rows = [...document.querySelectorAll('.xterm-rows > div')];
    return {
      viewport: { left: 0, top: 0, right: innerWidth, bottom: innerHeight },
      pageWidth: document.documentElement.scrollWidth,
      terminal: box($('#terminal')),
      screen: box($('.xterm-screen')),
      rows: rows.length,
      lastRow: box(rows.at(-1)),
      font: parseFloat(getComputedStyle($('.xterm-rows')).fontSize),
      source: box($('#source-code')),
      waiting: box($('#source-code li.waiting')),
      sourceColumns,
      data: box($('#data-heading')),
      shown: ['console', 'source', 'manual']
        .filter((id) => document.getElementById(id).checkVisibility()),
      tabs: [...document.querySelectorAll('#panes [role="tab"]')].filter((t) => t.checkVisibility())
        .map((t) => `${t.textContent}${t.getAttribute('aria-selected') === 'true' ? '*' : ''}`),
      focused: document.activeElement.id || document.activeElement.className,
    };
  });
  // Whether a box lies within another (to half a pixel), and whether two boxes overlap.
  const within = (inner, outer) => inner !== null && outer !== null
    && inner.left >= outer.left - 0.5 && inner.top >= outer.top - 0.5
    && inner.right <= outer.right + 0.5 && inner.bottom <= outer.bottom + 0.5;
  const overlap = (a, b) => a.left < b.right && b.left < a.right
    && a.top < b.bottom && b.top < a.bottom;

  // What is wrong with a desktop's first screen, if anything.
  function desktopFaults(g, font) {
    const faults = [];
    const say = (what, ok) => { if (!ok) faults.push(what); };
    say('the views shown are the terminal and the source', g.shown.join() === 'console,source');
    say('the tabs are Source and Manual', g.tabs.join() === 'Source*,Manual');
    say('the terminal is within the viewport', within(g.terminal, g.viewport));
    say('its 80 columns and 26 rows are within its box',
      g.rows === 26 && within(g.screen, g.terminal) && within(g.lastRow, g.terminal));
    say(`its font is at least ${font} px`, g.font >= font);
    say('the source is within the viewport', within(g.source, g.viewport));
    say('the terminal and the source do not overlap',
      g.terminal && g.source && !overlap(g.terminal, g.source));
    say('the source shows 40 characters of a line', g.sourceColumns >= 40);
    say('the line it waits at is in the source\'s box', within(g.waiting, g.source));
    say('the data\'s heading is on the screen', within(g.data, g.viewport));
    say('the page does not scroll sideways', g.pageWidth <= g.viewport.right);
    return faults;
  }

  // [width, height, the smallest font the terminal may have]: at 1024 the list runs along the
  // top, at 1280 it is a column of names, at 1920 it has the summaries and the terminal its
  // full size.
  const desktops = [[1024, 768, 11], [1280, 720, 11], [1920, 1080, 15]];
  for (const [width, height, font] of desktops) {
    const title = `at ${width}×${height}: the whole terminal and the source beside it, at once`;
    test(title, async () => {
      const page = await open('#ring-queue', { width, height });
      await waitForScreen(page, menu, 'the menu');
      await until('the layout', async () => {
        const g = await layout(page);
        const faults = desktopFaults(g, font);
        const why = `not so: ${faults.join('; ')}\n${JSON.stringify(g)}`;
        return { ok: faults.length === 0, why };
      }, 3000);
      await close(page);
    });
  }

  test('at 1280×720: rpn-eval\'s stack drawn with its top in view as it grows', async () => {
    const page = await open('#rpn-eval', { width: 1280, height: 720 });
    const topInView = (top) => until(`the cell ${top} in view`, async () => {
      const seen = await page.evaluate(() => {
        const cell = document.querySelector('#data .stack .cell.top');
        const box = (e) => e?.getBoundingClientRect().toJSON() ?? null;
        return { index: cell?.dataset.index, cell: box(cell), box: box(document.querySelector('.beneath')) };
      });
      const ok = seen.index === String(top) && seen.cell.top >= seen.box.top - 0.5 &&
        seen.cell.bottom <= Math.min(seen.box.bottom, 720) + 0.5;
      return { ok, why: JSON.stringify(seen) };
    }, 3000);
    await waitForScreen(page, 'Enter the postfix expression\n:', 'the prompt');
    await page.keyboard.type('ab+\n');
    await waitForScreen(page, 'Enter the postfix expression\n:ab+\n3\nEnter the Value of a\n', 'a');
    await page.keyboard.type('2\n');
    await topInView(0);
    await page.keyboard.type('3\n');
    await waitForStatus(page, 'exit status 0');
    await topInView(0);
    await close(page);
  });

  const phone = { width: 390, height: 844, isMobile: true, hasTouch: true };
  const title = 'at 390×844: one view at a time, by touch and by the keys, the terminal first';
  test(title, async () => {
    const page = await open('#ring-queue', phone);
    await waitForScreen(page, menu, 'the menu');
    const shows = async (views, tabs, what) => until(what, async () => {
      const g = await layout(page);
      return { ok: g.shown.join() === views && g.tabs.join() === tabs, g, why: JSON.stringify(g) };
    }, 2000);
    let { g } = await shows('console', 'Terminal*,Source,Manual', 'the terminal alone');
    assert.ok(within(g.terminal, g.viewport), 'the terminal on the screen');
    assert.ok(g.data !== null, 'the data with the terminal');
    const panel = await page.$eval('#console',
      (e) => [e.getAttribute('role'), e.getAttribute('aria-labelledby')]);
    assert.deepEqual(panel, ['tabpanel', 'tab-terminal'], 'the terminal\'s tab panel');
    await page.tap('#tab-source');
    await shows('source', 'Terminal,Source*,Manual', 'the source alone');
    // The panel scrolls to the line once it has been laid out (a resize observer), a moment
    // after the tab shows it.
    await until('the line it waits at on the screen', async () => {
      const g = await layout(page);
      const ok = within(g.waiting, g.source) && within(g.waiting, g.viewport);
      return { ok, why: JSON.stringify(g) };
    }, 2000);
    // The arrow keys, Home and End go round the tabs, each showing its view.
    await page.focus('#tab-source');
    for (const [key, views, tabs] of [
      ['ArrowRight', 'manual', 'Terminal,Source,Manual*'],
      ['ArrowRight', 'console', 'Terminal*,Source,Manual'],
      ['ArrowLeft', 'manual', 'Terminal,Source,Manual*'],
      ['Home', 'console', 'Terminal*,Source,Manual'],
      ['End', 'manual', 'Terminal,Source,Manual*'],
      ['Home', 'console', 'Terminal*,Source,Manual'],
    ]) {
      await page.keyboard.press(key);
      ({ g } = await shows(views, tabs, `after ${key}`));
      const tab = `tab-${views === 'console' ? 'terminal' : views}`;
      assert.equal(g.focused, tab, `the focus after ${key}`);
    }
    // Tab goes on into the terminal, which takes what is typed.
    await page.keyboard.press('Tab');
    assert.equal((await layout(page)).focused, 'xterm-helper-textarea');
    await page.keyboard.type('1\n');
    await waitForScreen(page, `${menu}1\n\nEnter the Element\n`, 'the choice typed');
    // The manual chosen, then a wider window: the manual beside the terminal; narrow again, the
    // manual alone.
    await page.tap('#tab-manual');
    await shows('manual', 'Terminal,Source,Manual*', 'the manual alone');
    await page.setViewport({ width: 1280, height: 720, isMobile: true, hasTouch: true });
    await shows('console,manual', 'Source,Manual*', 'the manual beside the terminal');
    await page.setViewport(phone);
    await shows('manual', 'Terminal,Source,Manual*', 'the manual alone again');
    // Another program chosen: its terminal first.
    await page.tap('a[data-program="signum"]');
    await waitForScreen(page, 'Enter value of x\n:', 'signum');
    ({ g } = await shows('console', 'Terminal*,Source,Manual', 'the next program\'s terminal'));
    assert.ok(within(g.terminal, g.viewport), 'its terminal on the screen');
    await close(page);
  });
});

// How the program works, beside its terminal: the source line it waits at, the print of a chosen
// line of output, and the data as its memory holds it.
describe('the source, the wait and the data', () => {
  // The programs' sources, in the tree that holds this test.
  const tree = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', '..');
  const mainOf = (name) => fs.readFileSync(path.join(tree, 'programs', name, 'main.cpp'), 'utf8');
  const sourceOf = (name) => mainOf(name).split('\n');

  // What the page shows of the program's working: the source line marked as waiting (its
  // number and text), and what the panel's drawings and table hold.
  function seen(page) {
    return page.evaluate(() => {
      const li = document.querySelector('#source-code li.waiting');
      const cells = (array) => [...document.querySelectorAll(`#data figure[data-array="${array}"] .cell, #data figure[data-array="${array}"] .slot`)];
      const table = Object.fromEntries([...document.querySelectorAll('#data tr[data-name]')]
        .map((tr) => [tr.dataset.name, tr.querySelector('.value').textContent]));
      return {
        waits: Number(document.getElementById('source-code').dataset.waits),
        line: li ? Number(li.dataset.line) : null,
        waiting: li ? li.textContent.trim() : null,
        table,
        live: Object.fromEntries(['stack', 'cq'].map((a) => [a, cells(a).filter((c) => c.classList.contains('live'))
          .map((c) => c.querySelector('.value').textContent)])),
        at: Object.fromEntries(['in', 'post'].map((a) => [a, cells(a).findIndex((c) => c.classList.contains('at'))])),
        text: Object.fromEntries(['in', 'post', 'stack'].map((a) => [a, cells(a).map((c) => c.querySelector('.value').textContent).join(' ')])),
      };
    });
  }

  // Each row: what is typed, then the fragment of the statement marked as the one the program
  // waits at (null: it has ended, and nothing is marked) and the panel's values that must hold.
  const dialogues = {
    'rpn-eval': {
      first: 'read("%s", p)',
      steps: [
        ['ab+', 'scan("%d", a)', { table: { top: '-1' }, live: { stack: [] } }],
        ['2', 'scan("%d", a)', { table: { top: '0' }, live: { stack: ['2'] } }],
        ['3', null, { table: { top: '0' }, live: { stack: ['5'] } }],
      ],
      end: '\n\nThe Final Answer is 5\n\n',
    },
    'ring-queue': {
      // The choice is read in choice(), the element in insert(): the lines of those reads.
      first: 'scan("%d", ch)',
      steps: [
        ...'abcdefghi'.split('').flatMap((e, k) => [
          ['1', 'scan_initial(e)', { table: { f: '0', r: String(k) } }],
          [e, 'scan("%d", ch)', { table: { f: '0', r: String(k + 1) }, live: { cq: 'abcdefghi'.slice(0, k + 1).split('') } }],
        ]),
        ['1', 'scan("%d", ch)', { table: { f: '0', r: '9' }, live: { cq: 'abcdefghi'.split('') } }],
        ['2', 'scan("%d", ch)', { table: { f: '1', r: '9' }, live: { cq: 'bcdefghi'.split('') } }],
        ['2', 'scan("%d", ch)', { table: { f: '2', r: '9' }, live: { cq: 'cdefghi'.split('') } }],
        ['1', 'scan_initial(e)', { table: { f: '2', r: '9' } }],
        ['j', 'scan("%d", ch)', { table: { f: '2', r: '0' }, live: { cq: 'cdefghij'.split('') } }],
        ['1', 'scan_initial(e)', { table: { f: '2', r: '0' } }],
        ['k', 'scan("%d", ch)', { table: { f: '2', r: '1' }, live: { cq: ['k', ...'cdefghij'] } }],
        ['1', 'scan("%d", ch)', { table: { f: '2', r: '1' }, live: { cq: ['k', ...'cdefghij'] } }],
        // Round the ring: the live slots in the order of their indexes, k in slot 0.
        ...[['3', 'kdefghij'], ['4', 'kefghij'], ['5', 'kfghij'], ['6', 'kghij'], ['7', 'khij'],
          ['8', 'kij'], ['9', 'kj'], ['0', 'k'], ['1', '']].map(([f, queue]) =>
          ['2', 'scan("%d", ch)', { table: { f, r: '1' }, live: { cq: queue.split('') } }]),
        ['2', 'scan("%d", ch)', { table: { f: '1', r: '1' }, live: { cq: [] } }],
        ['4', null, { table: { f: '1', r: '1' } }],
      ],
      end: '\n\nBYE BYE\n\n\n\n',
    },
    'expr-convert': {
      first: 'scan("%s", in)',
      steps: [
        ['a+b*c', null, {
          table: { top: '-1', i: '6', j: '6' },
          at: { in: 6, post: 6 },
          text: { in: 'a + b * c ) \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0',
            post: 'a b c * + \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0',
            stack: '\\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 \\0 * + (' },
          live: { stack: [] },
        }],
      ],
      end: 'The Postfix exopression is abc*+\n',
    },
  };

  function holds(have, want, where) {
    for (const [k, v] of Object.entries(want)) {
      if (v && typeof v === 'object' && !Array.isArray(v)) holds(have[k], v, `${where}.${k}`);
      else assert.deepEqual(have[k], v, `${where}.${k}`);
    }
  }

  // Types the dialogue into the page, checking each step; throws at the first that fails.
  async function follow(page, name, d) {
    const source = sourceOf(name);
    // The k-th wait of the run, at the fragment's line; or the end, with no line marked.
    const check = async (k, fragment, want, where) => {
      const { s } = await until(`${where}: the line it waits at`, async () => {
        const s = await seen(page);
        const ok = fragment === null ? s.line === null && s.waits === k - 1 && await statusOf(page) !== 'running'
          : s.waits === k && s.waiting?.includes(fragment);
        return { ok, s, why: `wait ${s.waits} is at ${s.line}: ${s.waiting}` };
      });
      if (s.line !== null) assert.equal(s.waiting, source[s.line - 1].trim(), `${where}: the line's text is the source's`);
      if (want) {
        await until(`${where}: the data`, async () => {
          try {
            holds(await seen(page), want, where);
            return { ok: true };
          } catch (e) {
            return { ok: false, why: e.message };
          }
        }, 2000);
      }
    };
    await check(1, d.first, null, 'before the first line');
    for (const [k, [typed, fragment, want]] of d.steps.entries()) {
      await page.keyboard.type(`${typed}\n`, { delay: 1 });
      await check(k + 2, fragment, want, `step ${k + 1}, after "${typed}"`);
    }
    await waitForStatus(page, 'exit status 0');
    // The status may come before the terminal has drawn the last of the output.
    await until('its last words', async () => {
      const rows = await screen(page);
      const ok = rendered(`${rows.join('\n')}\n`).join('\n').endsWith(rendered(d.end).join('\n'));
      return { ok, why: `the screen is\n${rows.join('\n')}` };
    });
  }

  for (const [name, d] of Object.entries(dialogues)) {
    test(`${name}: at every step, the line it waits at and its data`, async () => {
      const page = await open(`#${name}`);
      await follow(page, name, d);
      await close(page);
    });
  }

  // Planted faults, put between the worker and the page: the same dialogues must then fail. An
  // array read one slot off (each element taken from the next one's place); the wait's line
  // taken from the frame that called the read's function (ring-queue's choice(), called by
  // main). The control row plants nothing and passes, through the same wrapper.
  const line = (name, text) => sourceOf(name).findIndex((l) => l.includes(text)) + 1;
  const planted = [
    ['ring-queue', 'none (the control)', null],
    ['rpn-eval', 'its stack read one slot off', { shift: true, fails: /the data/ }],
    ['expr-convert', 'its texts and stack read one slot off', { shift: true, fails: /the data/ }],
    ['ring-queue', 'its ring read one slot off', { shift: true, fails: /the data/ }],
    ['ring-queue', 'the wait at the line that called choice()', {
      lines: [[line('ring-queue', 'Scan s = scan("%d", ch);'), line('ring-queue', 'ch = choice();')]],
      fails: /the line it waits at/,
    }],
  ];
  for (const [name, what, fault] of planted) {
    test(`a planted fault ${fault ? 'fails' : 'keeps'} the ${name} dialogue: ${what}`, async () => {
      const page = await browser.newPage();
      await page.setViewport({ width: 1280, height: 1000 });
      await page.evaluateOnNewDocument((planted) => {
        const fault = planted ?? {};
        const lines = new Map(fault.lines ?? []);
        const plant = (m) => {
          if (m.values && fault.shift) {
            for (const [k, v] of Object.entries(m.values)) if (Array.isArray(v)) m.values[k] = [...v.slice(1), 0];
          }
          if ('wait' in m && lines.has(m.wait)) m.wait = lines.get(m.wait);
          return m;
        };
        const Real = window.Worker;
        window.Worker = class extends Real {
          set onmessage(f) {
            super.onmessage = (event) => f({ data: plant(event.data) });
            window.plantedWorkers = (window.plantedWorkers ?? 0) + 1;
          }
        };
      }, fault && { shift: fault.shift, lines: fault.lines });
      await page.goto(`${origin}/index.html#${name}`);
      if (fault) await assert.rejects(follow(page, name, dialogues[name]), fault.fails);
      else await follow(page, name, dialogues[name]);
      assert.ok(await page.evaluate(() => window.plantedWorkers > 0), 'the run went through the wrapper');
      await page.close();
    });
  }

  // Every program: its first wait is at one of its reads (number-triangle reads nothing), and
  // the first line of its output with text, chosen on the screen, marks a print statement.
  const reads = /\b(read|scan|scan_initial)\(/;
  for (const name of programs) {
    test(`${name}: the first wait is at a read, and the first line of output is a print's`, async () => {
      const page = await open(`#${name}`);
      const source = sourceOf(name);
      const dialogue = dialogueOf(arg.source, name);
      if (dialogue.steps.length) {
        await waitForScreen(page, dialogue.steps[0].output, 'the first prompt');
        const { s } = await until('the line it waits at', async () => {
          const s = await seen(page);
          return { ok: s.line !== null, s, why: 'no line is marked' };
        });
        assert.match(s.waiting, reads);
        assert.equal(s.waiting, source[s.line - 1].trim());
      } else {
        // A program that reads nothing waits nowhere.
        await waitForScreen(page, dialogue.rest, 'its output');
        await waitForStatus(page, 'exit status 0');
        assert.equal((await seen(page)).line, null);
      }
      // The first row with text on it, clicked where the screen has it now: on a browser's first
      // load the page still moves as its fonts come (the terminal 29 px lower after 75 ms), so
      // the row is measured and clicked again until a click lands on it.
      const chosen = await until('the print of the chosen line', async () => {
        const rows = await screen(page);
        const row = rows.findIndex((r) => r.trim() !== '');
        const box = await page.$eval('.xterm-screen', (e) => {
          const r = e.getBoundingClientRect();
          return [r.left, r.top, r.height];
        });
        await page.mouse.click(box[0] + 20, box[1] + (row + 0.5) * (box[2] / rows.length));
        const c = await page.$$eval('#source-code li.chosen',
          (lis) => lis.map((li) => [Number(li.dataset.line), li.textContent.trim()]));
        return { ok: c.length > 0, c, why: 'no line is marked' };
      });
      for (const [line, text] of chosen.c) {
        assert.match(text, /\bprint\(/);
        assert.equal(text, source[line - 1].trim());
      }
      const status = await page.$eval('#view-status', (e) => e.textContent);
      assert.match(status, /^Printed by line \d+/);
      await close(page);
    });
  }

  test('the source is main.cpp as it stands, its line numbers those of the file', async () => {
    const page = await open('#ode-solver');
    await until('the source', async () => ({ ok: (await page.$$('#source-code li')).length > 0, why: 'not shown' }));
    const lines = await page.$$eval('#source-code li', (lis) => lis.map((li) => [Number(li.dataset.line), li.textContent]));
    const source = mainOf('ode-solver');
    assert.equal(lines.map(([, t]) => t).join('\n') + '\n', source);
    assert.deepEqual(lines.map(([n]) => n), lines.map((_, k) => k + 1));
    assert.ok(await page.$('#source-code .hljs-keyword'), 'highlighted');
    assert.equal(await page.$eval('#data', (e) => e.hidden), true, 'no variables at file scope, no panel');
    // From the keyboard: Alt+Up in the terminal goes up the lines of output, past the empty one
    // where the cursor is, to the prompt's, and types nothing.
    await waitForScreen(page, '\nEnter the values of x,y,h,xn\n', 'the prompt');
    for (const k of [1, 2]) {
      await page.keyboard.down('Alt');
      await page.keyboard.press('ArrowUp');
      await page.keyboard.up('Alt');
      if (k === 1) {
        await new Promise((r) => setTimeout(r, 100));
        assert.deepEqual(await page.$$eval('#source-code li.chosen', (lis) => lis.length), 0, 'the empty line is no print\'s');
      }
    }
    await until('the prompt\'s print', async () => {
      const chosen = await page.$$eval('#source-code li.chosen', (lis) => lis.map((li) => li.textContent.trim()));
      return { ok: chosen.length === 1 && chosen[0] === 'print("\\nEnter the values of x,y,h,xn\\n");', why: `chosen: ${chosen}` };
    });
    await page.keyboard.type('0 1 0.1 1\n');
    await waitForStatus(page, 'exit status 0');
    await waitForScreen(page, '\nEnter the values of x,y,h,xn\n0 1 0.1 1\n\nX=1.000000\tY=1.783914\n', 'nothing typed by Alt+Up');
    // The manual is one tab away.
    await page.click('#tab-manual');
    assert.equal(await page.$eval('#source', (e) => e.hidden), true);
    assert.match(await page.$eval('#manual', (e) => e.textContent), /ODE-SOLVER\(1\)/);
    await close(page);
  });
});

// The text that types a dialogue's lines, as a link carries it.
const linkInput = (steps) => encodeURIComponent(steps.map((s) => `${s.typed}\n`).join(''));
const noteOf = (page) => page.$eval('#link-note', (e) => (e.hidden ? '' : e.textContent));

describe('links that type a dialogue', () => {
  // One program of each group, each one's lines typed by its link: the screen and the status
  // that typing them gives (the rows above), a fault's among them.
  const fault = {
    steps: [
      { output: 'Enter the postfix expression\n:', typed: 'ab/' },
      { output: '3\nEnter the Value of a\n', typed: '7' },
      { output: '\nEnter the Value of b\n', typed: '0' },
    ],
    rest: 'Divide error\r\n',
    status: 3,
  };
  const cases = [
    ['rpn-eval', fault],
    ['even-series', null],
    ['travel-distance', null],
    ['matrix-product', null],
  ];
  for (const [name, given] of cases) {
    test(`${name}: its link gives the screen and status of the lines typed`, async () => {
      const dialogue = given || dialogueOf(arg.source, name);
      const page = await open(`#${name}?input=${linkInput(dialogue.steps)}`);
      const shown = dialogue.steps.map((s) => `${s.output}${s.typed}\n`).join('') + dialogue.rest;
      await waitForStatus(page, `exit status ${dialogue.status}`);
      await waitForScreen(page, shown, `${name}: the dialogue typed by its link`);
      assert.equal(await noteOf(page), '');
      await close(page);
    });
  }

  test('the copied link types again what was typed, edits and all; then the keyboard goes on', async () => {
    const page = await open('#ring-queue');
    const menu = dialogueOf(arg.source, 'ring-queue').steps[0].output;
    await waitForScreen(page, menu, 'the menu');
    await page.keyboard.type('1\n');
    await until('the prompt for the element', async () => ({
      ok: (await screen(page)).includes('Enter the Element'), why: 'not shown',
    }));
    await page.keyboard.type('xy');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('z\n');
    await until('the menu again', async () => ({
      ok: (await screen(page)).filter((r) => r === 'Enter Ur Choice').length === 1, why: 'not shown',
    }));
    await page.keyboard.type('3\n');
    await until('the queue shown', async () => ({
      ok: (await screen(page)).some((r) => r.includes('|       x       |')), why: 'not shown',
    }));
    await page.click('#link');
    await until('the link button', async () => ({
      ok: (await page.$eval('#link', (e) => e.textContent)) === 'Link copied', why: 'it did not copy',
    }));
    const link = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(link, `${origin}/index.html#ring-queue?input=1%0Axz%0A3%0A`);
    const typed = await screen(page);
    await close(page);

    const again = await browser.newPage();
    await again.setViewport({ width: 1280, height: 1000 });
    await again.goto(link);
    await until('the same screen', async () => {
      const rows = await screen(again);
      return { ok: rows.join('\n') === typed.join('\n'), why: `the screen is\n${rows.join('\n')}\n--- and not\n${typed.join('\n')}` };
    });
    assert.equal(await statusOf(again), 'running');
    await again.keyboard.type('4\n');
    await waitForStatus(again, 'exit status 0');
    await until('the goodbye', async () => ({ ok: (await screen(again)).includes('BYE BYE'), why: 'not shown' }));
    await again.close();
  });

  test('a link of a run that has ended, with Ctrl-D and text beyond ASCII', async () => {
    const page = await open('#signum');
    await waitForScreen(page, 'Enter value of x\n:', 'the prompt');
    await page.keyboard.type('-3');
    await ctrl(page, 'd');
    await ctrl(page, 'd');
    await waitForStatus(page, 'exit status 0');
    await page.click('#link');
    await until('the link button', async () => ({
      ok: (await page.$eval('#link', (e) => e.textContent)) === 'Link copied', why: 'it did not copy',
    }));
    const link = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(link, `${origin}/index.html#signum?input=-3%04%04`);
    await page.goto('about:blank');
    await page.goto(link);
    await waitForStatus(page, 'exit status 0');
    await waitForScreen(page, 'Enter value of x\n:-3Y=-1', 'Ctrl-D typed by the link');

    await page.goto(`${origin}/index.html#case-swap?input=${encodeURIComponent('Ab+é\n')}`);
    await waitForStatus(page, 'exit status 0');
    await until('the word swapped', async () => {
      const rows = await screen(page);
      return { ok: rows.join('\n').includes('Ab+é\naB+é'), why: `the screen is\n${rows.join('\n')}` };
    });
    await close(page);
  });

  test('a link\'s text is under the keyboard\'s rules: the same screen as the same text pasted', async () => {
    // A control character, an escape sequence, Backspace (DEL), a tab, and C1 controls that
    // would wipe the screen and make a link if obeyed.
    const text = 'x\x01y\x1b[Dz\x7fw\tv\u009b2J\u009d8;;http://evil.invalid/\u009cQ\n';
    const prompt = dialogueOf(arg.source, 'case-swap').steps[0].output;
    const pasted = await open('#case-swap');
    await waitForScreen(pasted, prompt, 'the prompt');
    await paste(pasted, text);
    await waitForStatus(pasted, 'exit status 0');
    const linked = await open(`#case-swap?input=${encodeURIComponent(text)}`);
    await waitForStatus(linked, 'exit status 0');
    await until('the same screen', async () => {
      const [a, b] = [await screen(pasted), await screen(linked)];
      return { ok: a.join('\n') === b.join('\n'), why: `the link gives\n${b.join('\n')}\n--- the paste\n${a.join('\n')}` };
    });
    // Nothing wiped, the line shown as edited with its controls visible, and no link made.
    const rows = (await screen(linked)).join('\n');
    assert.ok(rows.includes(prompt.split('\n').at(-1)), rows);
    assert.match(rows, /x\^Ayw +v\ufffd2J\ufffd8;;http:\/\/evil\.invalid\/\ufffdQ/);
    assert.equal(await linked.$$eval('#terminal a, .xterm-link-layer *', (e) => e.length), 0, 'no link');
    await close(pasted);
    await close(linked);
  });

  test('a link with more text than the bound is refused with its message; the bound itself is typed', async () => {
    const padded = (length) => `5${' '.repeat(length - 2)}\n`;
    const prompt = dialogueOf(arg.source, 'fibonacci').steps[0].output;
    const page = await open(`#fibonacci?input=${encodeURIComponent(padded(4096))}`);
    await waitForStatus(page, 'exit status 0');
    assert.equal(await noteOf(page), '');

    const cases = [
      [encodeURIComponent(padded(4097)), /^This link carries 4,097 characters to type; a link may carry at most 4,096\. Nothing was typed\.$/],
      ['%E0%0A', /not well percent-encoded/],
      ['', null],
    ];
    for (const [input, message] of cases) {
      const fragment = message === null ? '#fibonacci?lines=5' : `#fibonacci?input=${input}`;
      await page.goto('about:blank');
      await page.goto(`${origin}/index.html${fragment}`);
      await waitForScreen(page, prompt, `${fragment.slice(0, 30)}: the prompt, nothing typed`);
      await until('the message', async () => {
        const note = await noteOf(page);
        return { ok: message ? message.test(note) : /in the form #NAME\?input=TEXT/.test(note), why: `the note is "${note}"` };
      });
      await new Promise((r) => setTimeout(r, 100));
      await waitForScreen(page, prompt, 'still nothing typed');
      assert.equal(await statusOf(page), 'running');
    }
    // The learner types instead; choosing a program clears the message.
    await page.keyboard.type('3\n');
    await waitForStatus(page, 'exit status 0');
    await page.click('a[data-program="signum"]');
    await until('the message gone', async () => ({ ok: (await noteOf(page)) === '', why: 'still shown' }));

    // Typed text beyond the bound gets no link, and says why.
    await page.click('a[data-program="fibonacci"]');
    await waitForScreen(page, prompt, 'the prompt');
    await paste(page, padded(5000));
    await waitForStatus(page, 'exit status 0');
    await page.click('#link');
    await until('the refusal', async () => ({
      ok: (await page.$eval('#link', (e) => e.textContent)) === 'Too long for a link', why: 'not refused',
    }));
    assert.match(await noteOf(page), /^The lines typed so far are 5,000 characters, more than a link may carry \(4,096\)\.$/);
    await close(page);
  });
});

describe('a program embedded in another page', () => {
  test('embed.html#NAME in a frame: one program and no list, sized to the frame, its link typed, one toggle for the source, data and manual', async () => {
    // A page of course notes, from another origin, with the one line of HTML that embeds; the
    // frame wide enough for the data beside the source once they are shown.
    const notes = fs.mkdtempSync(path.join(os.tmpdir(), 'console-web-notes-'));
    const input = linkInput(dialogueOf(arg.source, 'ring-queue').steps.slice(0, 2));
    fs.writeFileSync(path.join(notes, 'notes.html'), [
      '<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>Notes</title><link rel="icon" href="data:,"></head><body>',
      '<h1>The circular queue</h1><p>Insert an element, then go on.</p>',
      `<iframe src="${origin}/embed.html#ring-queue?input=${input}" width="640" height="420" title="ring-queue" allow="clipboard-write"></iframe>`,
      '<p style="height: 2000px">Below the frame.</p></body></html>',
    ].join('\n'));
    const server = await serve(notes, { plain: true });
    const page = await browser.newPage();
    page.problems = [];
    page.on('pageerror', (e) => page.problems.push(`page: ${e.message}`));
    page.on('console', (m) => {
      if (m.type() === 'error' || m.type() === 'warn') page.problems.push(`console: ${m.text()}`);
    });
    try {
      await page.setViewport({ width: 1000, height: 700 });
      await page.goto(`http://127.0.0.1:${server.address().port}/notes.html`);
      const frame = await (await page.waitForSelector('iframe')).contentFrame();
      await frame.waitForSelector('.xterm-rows');
      const dialogue = dialogueOf(arg.source, 'ring-queue');
      const typed = dialogue.steps.slice(0, 2);
      const shown = typed.map((s) => `${s.output}${s.typed}\n`).join('') + dialogue.steps[2].output;
      await waitForScreen(frame, shown, 'the link\'s lines typed in the frame');
      const look = await frame.evaluate(() => {
        const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
        const seen = (e) => !!e && e.checkVisibility();
        return {
          title: document.getElementById('title').textContent,
          list: seen(document.getElementById('programs')),
          links: [...document.querySelectorAll('[data-program]')].filter(seen).length,
          header: !!document.querySelector('header'),
          frame: [innerWidth, innerHeight],
          terminal: box('terminal'),
          panel: seen(document.getElementById('source-code')) || seen(document.getElementById('data')),
          screen: document.querySelector('.xterm-screen').getBoundingClientRect().toJSON(),
          scrolls: document.documentElement.scrollHeight > innerHeight,
        };
      });
      assert.equal(look.title, 'ring-queue');
      assert.deepEqual([look.list, look.links, look.header], [false, 0, false], 'no list, no header');
      assert.equal(look.panel, false, 'the source and the data wait behind the toggle');
      // The terminal fills the frame below its bar: the screen's rows as many as fit.
      assert.equal(look.scrolls, false, 'the frame does not scroll');
      assert.ok(look.terminal.bottom <= look.frame[1] && look.terminal.bottom >= look.frame[1] - 16, `the terminal ends at the frame's foot: ${JSON.stringify(look)}`);
      assert.ok(look.screen.height >= look.terminal.height - 60, `the rows fill the terminal: ${JSON.stringify(look)}`);
      // Its 80 columns fit the frame's width, narrower than they were designed for.
      assert.ok(look.screen.left >= look.terminal.left && look.screen.right <= look.terminal.right &&
        look.terminal.right <= look.frame[0], `the columns fit the frame: ${JSON.stringify(look)}`);
      // The page around it did not move, and keeps its focus.
      assert.equal(await page.evaluate(() => scrollY), 0);
      assert.equal(await page.evaluate(() => document.activeElement.tagName), 'BODY');

      // One toggle: the source with the read it waits at, the ring and the manual (a tab
      // away) in the terminal's place, and back.
      await frame.click('#view');
      await until('the source and the data shown', async () => {
        const seen = await frame.evaluate(() => ({
          terminal: document.getElementById('terminal').checkVisibility(),
          source: document.getElementById('source-code').checkVisibility(),
          waiting: document.querySelector('#source-code li.waiting')?.textContent ?? '',
          ring: document.querySelector('#data .ring')?.checkVisibility() ?? false,
        }));
        return {
          ok: !seen.terminal && seen.source && seen.waiting.includes('scan(') && seen.ring,
          why: JSON.stringify(seen),
        };
      });
      await frame.click('#tab-manual');
      await until('the manual shown', async () => ({
        ok: await frame.evaluate(() => document.getElementById('manual').checkVisibility() &&
          document.getElementById('manual').textContent.includes('RING-QUEUE(1)') &&
          !document.getElementById('terminal').checkVisibility()),
        why: 'not shown in the terminal\'s place',
      }));
      await frame.click('#view');
      assert.equal(await frame.evaluate(() => document.getElementById('terminal').checkVisibility()), true);
      // The learner goes on from where the link left off.
      await page.keyboard.type('4\n');
      await waitForStatus(frame, 'exit status 0');
      await until('the goodbye', async () => ({ ok: (await screen(frame)).includes('BYE BYE'), why: 'not shown' }));
      assert.equal(await frame.$eval('#course', (a) => a.getAttribute('href')), 'index.html#ring-queue');
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
      server.close();
      fs.rmSync(notes, { recursive: true, force: true });
    }
  });
});

// The accessibility checker (axe-core, one of the test tools) finds nothing wrong with the page in
// the states a learner sees: the welcome; a program on a desktop, its data drawn beside the
// terminal; a phone's Terminal, Source and Manual tabs; and the embed with its panel shown.
describe('the page to an accessibility checker', () => {
  const checker = fs.readFileSync(path.join(path.resolve(arg.modules), 'axe-core', 'axe.min.js'),
    'utf8');
  // The checker runs through the devtools protocol, which the page's policy does not restrict.
  async function faults(page) {
    await page.evaluate(checker);
    return page.evaluate(async () => (await window.axe.run(document)).violations.map((v) =>
      `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
  }
  const present = (page, selector) => until(`${selector} on the page`, async () =>
    ({ ok: await page.$(selector) !== null, why: 'not yet' }));
  const phone = { width: 390, height: 844, isMobile: true, hasTouch: true };

  test('the welcome, and ring-queue with its ring drawn, on a desktop', async () => {
    // A window low enough that the box under the terminal scrolls.
    const page = await open('', { width: 1280, height: 720 });
    await present(page, '[data-program]');
    assert.deepEqual(await faults(page), [], 'the welcome');
    await page.click('a[data-program="ring-queue"]');
    const menu = dialogueOf(arg.source, 'ring-queue').steps[0].output;
    await typeAfter(page, menu, '1\n');
    await typeAfter(page, `${menu}1\n\nEnter the Element\n`, 'a\n');
    await present(page, '#data .ring .live');
    assert.deepEqual(await faults(page), [], 'ring-queue');
    await close(page);
  });

  test('rpn-eval on a phone, its Terminal, Source and Manual tabs', async () => {
    const page = await open('#rpn-eval', phone);
    const prompt = 'Enter the postfix expression\n:';
    await waitForScreen(page, prompt, 'the first prompt');
    await page.keyboard.type('ab+\n');
    await waitForScreen(page, `${prompt}ab+\n3\nEnter the Value of a\n`, 'the first value asked');
    await page.keyboard.type('2\n');
    await present(page, '#data .stack .cell.live');
    assert.deepEqual(await faults(page), [], 'the terminal');
    for (const tab of ['source', 'manual']) {
      await page.tap(`#tab-${tab}`);
      await present(page, `#${tab}:not([hidden])`);
      assert.deepEqual(await faults(page), [], `the ${tab}`);
    }
    await close(page);
  });

  test('the embed, its terminal and then its source and data', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 900, height: 600 });
    await page.goto(`${origin}/embed.html#ring-queue?input=1%0Aa%0A`);
    await until('the element inserted', async () => {
      const rows = await screen(page);
      return { ok: rows.includes('Enter Ur Choice'), why: rows.join('\n') }; // the second menu's
    });
    assert.deepEqual(await faults(page), [], 'the terminal');
    await page.click('#view');
    await present(page, '#panel:not([hidden])');
    assert.deepEqual(await faults(page), [], 'the source and data');
    await page.close();
  });
});

// The site's offline copy: a page of ORIGIN whose service worker has taken it over.
async function visitKept(origin, hash) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1000 });
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(`page: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warn') page.problems.push(`console: ${m.text()}`);
  });
  await page.goto(`${origin}/index.html${hash}`);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
  return page;
}

// The devtools protocol's network emulation, offline or back online, for the page and for the
// service worker that answers its requests, which the page's own emulation does not cover.
async function setOffline(page, offline, origin) {
  await page.setOfflineMode(offline);
  const workers = browser.targets().filter((t) => t.type() === 'service_worker' && t.url().startsWith(origin));
  assert.ok(workers.length > 0, 'a service worker runs for the site');
  for (const target of workers) {
    const session = await target.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions',
      { offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  }
}

// The names of the site's caches and, for each, its requests' paths and its bytes.
function keptCopies(page) {
  return page.evaluate(async () => {
    const all = {};
    for (const name of await self.caches.keys()) {
      const cache = await self.caches.open(name);
      const kept = { paths: [], bytes: 0 };
      for (const request of await cache.keys()) {
        const url = new URL(request.url);
        kept.paths.push(url.pathname.slice(1) + url.search);
        kept.bytes += (await (await cache.match(request)).arrayBuffer()).byteLength;
      }
      all[name] = kept;
    }
    return all;
  });
}

const versionOf = (page) => page.$eval('meta[name="site-version"]', (e) => e.content);

describe('the site kept for use with no network', () => {
  test('after one visit, with the network off, a reload runs fibonacci', async (t) => {
    const requests = [];
    const server = await serve(arg.site, { log: (req) => requests.push(req.url) });
    const here = `http://127.0.0.1:${server.address().port}`;
    const page = await visitKept(here, '');
    try {
      // The whole site is kept, every program in it, under the build's name.
      const version = await versionOf(page);
      assert.match(version, /^[0-9a-f]{16}$/);
      const kept = await keptCopies(page);
      assert.deepEqual(Object.keys(kept), [`console-course-${version}`]);
      const { paths, bytes } = kept[`console-course-${version}`];
      for (const name of programs) {
        for (const file of [`programs/${name}.js`, `programs/${name}.wasm`, `manual/${name}.html`]) {
          assert.ok(paths.includes(file) || paths.includes(`${file}?v=${version}`), `${file} is kept`);
        }
      }
      for (const file of ['index.html', 'app.js', 'worker.js', 'xterm/xterm.mjs', 'manifest.webmanifest']) {
        assert.ok(paths.includes(file), `${file} is kept`);
      }
      t.diagnostic(`the offline copy: ${paths.length} files, ${bytes} bytes`);
      // It can be installed as an app.
      const session = await page.createCDPSession();
      assert.deepEqual((await session.send('Page.getInstallabilityErrors')).installabilityErrors, []);

      await setOffline(page, true, here);
      requests.length = 0;
      await page.goto(`${here}/index.html#fibonacci`);
      await page.reload();
      const dialogue = dialogueOf(arg.source, 'fibonacci');
      let shown = '';
      for (const step of dialogue.steps) {
        shown += step.output;
        await waitForScreen(page, shown, 'fibonacci\'s prompt, offline');
        await page.keyboard.type(`${step.typed}\n`);
        shown += `${step.typed}\n`;
      }
      await waitForScreen(page, shown + dialogue.rest, 'fibonacci\'s numbers, offline');
      await waitForStatus(page, 'exit status 0');
      assert.ok((await page.$eval('#manual', (e) => e.textContent)).includes('FIBONACCI(1)'), 'its manual, offline');
      // The browser's own check for a new sw.js is not under the emulation; nothing else
      // reached the server.
      assert.deepEqual(requests.filter((url) => url !== '/sw.js'), [], 'nothing reached the server');
      await setOffline(page, false, here);
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
      server.close();
    }
  });

  test('after a rebuild with a changed program, the new one runs, online and then offline', async () => {
    // A site of its own, assembled from the built programs by the build's own step, then
    // assembled again with fibonacci's first prompt changed in its module.
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'console-web-rebuild-'));
    const bin = path.join(work, 'bin');
    const out = path.join(work, 'site');
    const data = path.join(work, 'data');
    fs.cpSync(path.join(arg.site, 'programs'), bin, { recursive: true });
    // The layouts of the programs' variables, named as the build's step writes them.
    fs.mkdirSync(data);
    for (const file of fs.readdirSync(bin).filter((f) => f.endsWith('.data.json'))) {
      fs.renameSync(path.join(bin, file), path.join(data, file.replace(/\.data\.json$/, '.json')));
    }
    // The widget as the site holds it, laid out as its package is.
    const widget = path.join(work, 'modules', '@xterm', 'xterm');
    for (const [from, to] of [['xterm.mjs', 'lib/xterm.mjs'], ['xterm.css', 'css/xterm.css'], ['LICENSE', 'LICENSE']]) {
      fs.mkdirSync(path.dirname(path.join(widget, to)), { recursive: true });
      fs.copyFileSync(path.join(arg.site, 'xterm', from), path.join(widget, to));
    }
    const assemble = () => execFileSync(process.execPath, [
      path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'tools', 'assemble-site.mjs'),
      '--manifest', path.join(arg.source, 'programs.json'), '--programs', bin,
      '--manual', path.join(arg.site, 'manual'), '--sources', path.join(arg.site, 'source'),
      '--data', data, '--modules', path.join(work, 'modules'), '--out', out,
    ]);
    assemble();
    const server = await serve(out);
    const here = `http://127.0.0.1:${server.address().port}`;
    const prompt = dialogueOf(arg.source, 'fibonacci').steps[0].output;
    const word = /[a-z]{5,}/.exec(prompt)[0];
    const changed = prompt.replace(word, word.toUpperCase());
    const page = await visitKept(here, '#fibonacci');
    try {
      await waitForScreen(page, prompt, 'the first build\'s prompt');
      const first = await versionOf(page);

      const wasm = path.join(bin, 'fibonacci.wasm');
      const bytes = fs.readFileSync(wasm);
      const text = Buffer.from(prompt.trim());
      const at = bytes.indexOf(text);
      assert.ok(at >= 0 && bytes.indexOf(text, at + 1) < 0, 'the prompt once in the module');
      Buffer.from(changed.trim()).copy(bytes, at);
      fs.writeFileSync(wasm, bytes);
      assemble();

      await page.reload();
      await waitForScreen(page, changed, 'the new build\'s prompt, at the first reload');
      const second = await versionOf(page);
      assert.notEqual(second, first);
      // The new copy replaces the old one.
      await until('the old copy deleted', async () => {
        const names = await page.evaluate(() => caches.keys());
        return { ok: names.join() === `console-course-${second}`, why: `the caches are ${names}` };
      }, 10000);
      await setOffline(page, true, here);
      await page.reload();
      await waitForScreen(page, changed, 'the new build\'s prompt, offline');
      await page.keyboard.type('5\n');
      await waitForStatus(page, 'exit status 0');
      await setOffline(page, false, here);
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
      server.close();
      fs.rmSync(work, { recursive: true, force: true });
    }
  });

  test('a browser without service workers runs the site as before', async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });
    page.problems = [];
    page.on('pageerror', (e) => page.problems.push(`page: ${e.message}`));
    page.on('console', (m) => {
      if (m.type() === 'error' || m.type() === 'warn') page.problems.push(`console: ${m.text()}`);
    });
    const server = await serve(arg.site);
    try {
      await page.goto(`http://127.0.0.1:${server.address().port}/index.html#natural-sum`);
      assert.equal(await page.evaluate(() => 'serviceWorker' in navigator), false);
      const dialogue = dialogueOf(arg.source, 'natural-sum');
      await waitForScreen(page, dialogue.steps[0].output, 'the prompt');
      await page.keyboard.type(`${dialogue.steps[0].typed}\n`);
      await waitForStatus(page, 'exit status 0');
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
      server.close();
    }
  });
});
