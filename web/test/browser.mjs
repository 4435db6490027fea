// The page in headless chromium, driven as a user drives it: every program's dialogue (the
// example of its manual page) typed key by key after each prompt has appeared, and the page's
// keys, faults, errors, paste, deep links and long runs.
//
//   node browser.mjs --site SITE --modules NODE_MODULES --source SRC
//
// SITE is served on 127.0.0.1 by serve.mjs; NODE_MODULES holds puppeteer-core; SRC is the top
// of the source tree (programs/list.txt and each program's manual page). Chromium is
// /usr/bin/chromium, or the first chromium on PATH, or CHROMIUM.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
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

// A fresh page at index.html#NAME (or none), whose console errors and failed requests, the
// Content-Security-Policy's reports among them, fail the test that opened it.
async function open(hash = '') {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1000 });
  page.problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warn') page.problems.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => page.problems.push(`page: ${e.message}`));
  page.on('requestfailed', (r) => page.problems.push(`request failed: ${r.url()}`));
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

  test('the page without a link lists the twenty programs in their groups', async () => {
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

// How the program works, beside its terminal: the source line it waits at, the print of a chosen
// line of output, and the data as its memory holds it.
describe('the source, the wait and the data', () => {
  const sourceOf = (name) => fs.readFileSync(path.join(arg.source, 'programs', name, 'main.cpp'), 'utf8').split('\n');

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
    const rows = await screen(page);
    assert.ok(rendered(`${rows.join('\n')}\n`).join('\n').endsWith(rendered(d.end).join('\n')), 'its last words');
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
      // The first row with text on it, clicked.
      const rows = await screen(page);
      const row = rows.findIndex((r) => r.trim() !== '');
      const box = await page.$eval('.xterm-screen', (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.height]; });
      await page.mouse.click(box[0] + 20, box[1] + (row + 0.5) * (box[2] / 26));
      const chosen = await until('the print of the chosen line', async () => {
        const c = await page.$$eval('#source-code li.chosen', (lis) => lis.map((li) => [Number(li.dataset.line), li.textContent.trim()]));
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
    const source = fs.readFileSync(path.join(arg.source, 'programs', 'ode-solver', 'main.cpp'), 'utf8');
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
