// Going through a run statement by statement on the page: the step's line in the source, the
// data and the locals there, the terminal as it stood, Back and Step, the reads, typing at an
// earlier step, a fault, a link to a step, and a trace past what the page keeps.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  browser,
  origin,
  open,
  close,
  screen,
  shows,
  until,
  waitForScreen,
  waitForStatus,
  typeAfter,
  menu,
  startLagMeter,
  worstLag,
} from './harness.mjs';

// What the page shows of the step it is at: the position, the source line marked (its number
// and text), the data table's values and the locals' (by name), the screen's rows and what was
// last said politely.
function shown(page) {
  return page.evaluate(() => {
    const li = document.querySelector('#source-code li.step');
    const table = (rows) => Object.fromEntries([...rows].map((tr) => [tr.dataset.name, tr.querySelector('td.value').textContent]));
    return {
      step: Number(document.getElementById('steps').dataset.step),
      steps: Number(document.getElementById('steps').dataset.steps),
      position: document.getElementById('step-position').textContent,
      line: li ? Number(li.dataset.line) : null,
      text: li ? li.textContent.trim() : '',
      data: table(document.querySelectorAll('#data table.variables tbody tr')),
      localsAt: document.getElementById('locals').hidden ? 0 : Number(document.getElementById('locals').dataset.step),
      locals: table(document.querySelectorAll('#locals tbody tr')),
      rows: [...document.querySelectorAll('.xterm-rows > div')].map((row) => row.textContent.replace(/[\s\u00a0]+$/, '')),
      said: document.getElementById('step-said').textContent,
    };
  });
}

// Goes to step n by the slider, as a drag or its arrow keys would, and waits until it is shown.
async function goTo(page, n) {
  await page.evaluate((n) => {
    const slider = document.getElementById('step-slider');
    slider.value = String(n);
    slider.dispatchEvent(new Event('input', { bubbles: true }));
  }, n);
  return until(`step ${n}`, async () => {
    const s = await shown(page);
    return { ok: s.step === n && s.line !== null, why: `at step ${s.step} (${s.position}), line ${s.line}` };
  });
}

async function key(page, name, shift = false) {
  if (shift) await page.keyboard.down('Shift');
  await page.keyboard.press(name);
  if (shift) await page.keyboard.up('Shift');
}

// Whether the screen's text ends with text (blank rows and blanks at the ends aside).
const endsWith = (rows, text) => rows.join('\n').trimEnd().endsWith(text.trimEnd());

// Types line once the screen's text ends with prompt.
async function typeAt(page, prompt, line) {
  await until(`the prompt before ${JSON.stringify(line)}`, async () => {
    const rows = await screen(page);
    return { ok: endsWith(rows, prompt), why: `the screen is\n${rows.join('\n').trimEnd()}` };
  });
  await page.keyboard.type(line);
}

// The page with stepping on for name, the lines typed after their prompts, until status.
async function stepped(name, dialogue, status) {
  const page = await open(`#${name}`);
  await page.waitForSelector('#stepping:not([hidden])');
  await page.click('#stepping');
  await page.click('#terminal');
  for (const [prompt, line] of dialogue) await typeAt(page, prompt, `${line}\n`);
  if (status) await waitForStatus(page, status);
  return page;
}

const rpn = [['Enter the postfix expression\n:', 'ab+'], ['Enter the Value of a', '2'], ['Enter the Value of b', '3']];

describe('a run, statement by statement', () => {
  test('rpn-eval ab+ with 2 and 3: the pushes and pops, with the stack, top and the locals at each', async () => {
    const page = await stepped('rpn-eval', rpn, 'exit status 0');
    const end = await shown(page);
    assert.equal(end.steps, 54);
    assert.equal(end.step, 54);
    // step, a fragment of the statement marked, the data (top and the stack's cells shown),
    // the locals, and the end of the screen's text there
    const rows = [
      [4, 'read("%s", p)', { top: '-1' }, {}, 'Enter the postfix expression\n:'],
      [17, 'top = top + 1', { top: '-1' }, { x: '2' }, 'Enter the Value of a\n2'],
      [18, 'stack[top] = x', { top: '0', stack: /^0, / }, { x: '2' }, null],
      [19, 'i = i + 1', { top: '0', stack: /^2, 0, / }, { i: '0', a: '2' }, null],
      [31, 'i = i + 1', { top: '1', stack: /^2, 3, / }, { i: '1', a: '3' }, 'Enter the Value of b\n3'],
      [35, 'x1 = pop()', { top: '1' }, { x1: /./ }, null],
      [38, 'top = top - 1', { top: '1' }, { y: '3' }, null],
      [40, 'x2 = pop()', { top: '0' }, { x1: '3', i: '2', p: '"ab+)"' }, null],
      [46, "case '+': push(x2 + x1)", { top: '-1' }, { x1: '3', x2: '2' }, null],
      [49, 'stack[top] = x', { top: '0', stack: /^2, 3, / }, { x: '5' }, null],
      [50, "case '+': push(x2 + x1); break", { top: '0', stack: /^5, 3, / }, { x1: '3', x2: '2' }, null],
      [54, 'The Final Answer', { top: '0' }, {}, 'The Final Answer is 5\n\n'],
    ];
    for (const [n, fragment, data, locals, tail] of rows) {
      await goTo(page, n);
      let s;
      await until(`the locals at step ${n}`, async () => {
        s = await shown(page);
        return { ok: s.localsAt === n, why: `the locals are of step ${s.localsAt}` };
      });
      assert.ok(s.text.includes(fragment), `step ${n} marks "${s.text}", not "${fragment}"`);
      for (const [name, want] of Object.entries(data)) {
        if (want instanceof RegExp) assert.match(s.data[name], want, `${name} at step ${n}`);
        else assert.equal(s.data[name], want, `${name} at step ${n}`);
      }
      for (const [name, want] of Object.entries(locals)) {
        if (want instanceof RegExp) assert.match(s.locals[name] ?? '', want, `the local ${name} at step ${n}`);
        else assert.equal(s.locals[name], want, `the local ${name} at step ${n}`);
      }
      if (tail !== null) assert.ok(endsWith(s.rows, tail), `the screen at step ${n}:\n${s.rows.join('\n').trimEnd()}`);
      assert.equal(s.position, `step ${n} of 54${n === 54 ? ' (live)' : ''}`);
    }
    // What the step changed, said politely.
    await goTo(page, 50);
    await until('the change said', async () => {
      const s = await shown(page);
      return { ok: s.said === 'line 63: stack[0] = 5', why: `said "${s.said}"` };
    });
    await close(page);
  });
});
