// Every program's dialogue (the example of its manual page) typed key by key after each prompt
// has appeared, with the screen, the screen reader's copy and the exit status; then the keys and
// the ends of a run: a fault, an own error, Run again, Ctrl-D, Backspace, Ctrl-C, a paste, a long
// run, another program chosen, a link to a program, a plain static server, the list.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';

import { serve } from '../serve.mjs';
import { dialogueOf, rendered } from './dialogues.mjs';
import {
  arg,
  programs,
  origin,
  browser,
  open,
  close,
  screen,
  spoken,
  shows,
  until,
  waitForScreen,
  statusOf,
  waitForStatus,
  ctrl,
  paste,
  copiedTranscript,
} from './harness.mjs';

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
        return { ok: head.includes(`${name} —`), why: `the manual shows ${head.slice(0, 80)}` };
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

  // The manuals beside the terminal speak of the page, as the Windows zip's speak of Windows:
  // no shell, no pipe, no "$" prompt, no NAME(1) reference to a page the site has not.
  test('each program\'s manual on the page speaks of the page', async () => {
    for (const name of programs) {
      const html = await (await fetch(`${origin}/manual/${name}.html`)).text();
      const text = html.replace(/<[^>]*>/g, '').replace(/&#x([0-9a-f]+);/gi, (m, h) => String.fromCodePoint(parseInt(h, 16)));
      for (const [what, pattern] of [['a shell', /\bshell\b/i], ['a pipe', /\bpip(e|ed|ing)\b/i], ['a $ prompt', /\$/], ['a NAME(1) reference', /\(1\)/]]) {
        const m = pattern.exec(text);
        assert.equal(m, null, `${name}'s manual speaks of ${what}: ${m && text.slice(Math.max(0, m.index - 60), m.index + 40)}`);
      }
      assert.ok(text.includes(`${name} —`), `${name}'s manual names it`);
    }
  });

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

  test('a run long enough to step out to the page three times ends as the native program does', async () => {
    // 2,000,000 steps: some 30 million stores of a Real, past the three pauses (platform/web.cpp).
    const input = '0 1 0.0005 1000\n';
    const native = execFileSync(path.join(arg.source, 'web', 'host', 'bin', 'ode-solver'), { input, encoding: 'utf8' });
    const prompt = '\nEnter the values of x,y,h,xn\n';
    assert.ok(native.startsWith(prompt) && native.includes('X=1000.'), native);
    const page = await open('#ode-solver');
    await waitForScreen(page, prompt, 'the prompt');
    await page.keyboard.type(input);
    await waitForStatus(page, 'exit status 0', 60000);
    const shown = prompt + input + native.slice(prompt.length);
    await waitForScreen(page, shown, 'the native program\'s result');
    assert.equal(await copiedTranscript(page), `$ ode-solver\n${shown}[exit status 0]\n`);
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
      ok: (await page.$eval('#manual', (e) => e.textContent)).includes('reverse-digits —'), why: 'not shown',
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
