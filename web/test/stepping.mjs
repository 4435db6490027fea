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
  until,
  waitForScreen,
  waitForStatus,
  startLagMeter,
  worstLag,
  bestLag,
  pasteMade,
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
    return { ok: s.step === n && s.line !== null && !s.position.includes('fetching'), why: `at step ${s.step} (${s.position}), line ${s.line}` };
  });
}

async function key(page, name, shift = false) {
  if (shift) await page.keyboard.down('Shift');
  await page.keyboard.press(name);
  if (shift) await page.keyboard.up('Shift');
}

// Whether the screen's text ends with text (blank rows and blanks at the ends aside).
const endsWith = (rows, text) => rows.join('\n').trimEnd().endsWith(text.trimEnd());

// Waits until the screen's text ends with text.
function waitForTail(page, text, what) {
  return until(what, async () => {
    const rows = await screen(page);
    return { ok: endsWith(rows, text), why: `the screen is\n${rows.join('\n').trimEnd()}` };
  });
}

// Types line once the screen's text ends with prompt.
async function typeAt(page, prompt, line) {
  await waitForTail(page, prompt, `the prompt before ${JSON.stringify(line)}`);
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
const ringQueue = [
  ['Enter ur Choice\n:', '1'], ['Enter the Element', '10'], ['Enter Ur Choice\n:', '1'], ['Enter the Element', '20'],
  ['Enter Ur Choice\n:', '1'], ['Enter the Element', '30'], ['Enter Ur Choice\n:', '2'], ['Enter Ur Choice\n:', '2'],
  ['Enter Ur Choice\n:', '3'], ['Enter Ur Choice\n:', '4'],
];

// Each row: a dialogue typed with stepping on, its steps, and at chosen steps a fragment of the
// statement marked, the data table's values there (a string, or a pattern), the locals' and
// the end of the screen's text (null: not looked at). Checked against the source by hand.
const traces = [
  {
    title: 'rpn-eval ab+ with 2 and 3: each push and pop, with the stack, top and the locals',
    program: 'rpn-eval', dialogue: rpn, status: 'exit status 0', steps: 54,
    at: [
      [4, 'read("%s", p)', { top: '-1' }, {}, 'Enter the postfix expression\n:'],
      [17, 'top = top + 1', { top: '-1' }, { x: '2' }, 'Enter the Value of a\n2'],
      [18, 'stack[top] = x', { top: '0', stack: /^0, / }, { x: '2' }, null],
      [14, 'a_read = true', { top: '-1' }, { s: 'complete', a: '2' }, null],
      [19, 'i = i + 1', { top: '0', stack: /^2, 0, / }, { i: '0', a: '2' }, null],
      [31, 'i = i + 1', { top: '1', stack: /^2, 3, / }, { i: '1', a: '3' }, 'Enter the Value of b\n3'],
      [35, 'x1 = pop()', { top: '1' }, { x1: /./ }, null],
      [38, 'top = top - 1', { top: '1' }, { y: '3' }, null],
      [40, 'x2 = pop()', { top: '0' }, { x1: '3', i: '2', p: '"ab+)"' }, null],
      [46, "case '+': push(x2 + x1)", { top: '-1' }, { x1: '3', x2: '2' }, null],
      [49, 'stack[top] = x', { top: '0', stack: /^2, 3, / }, { x: '5' }, null],
      [50, "case '+': push(x2 + x1); break", { top: '0', stack: /^5, 3, / }, { x1: '3', x2: '2' }, null],
      [54, 'The Final Answer', { top: '0' }, {}, 'The Final Answer is 5'],
    ],
    said: [[50, 'line 63: stack[0] = 5'], [18, 'line 17: top = 0'], [39, 'line 29: top = 0']],
  },
  {
    title: 'expr-convert a+b*c: the operators pushed, then popped into post',
    program: 'expr-convert', dialogue: [['Enetr the Infix expression\n:', 'a+b*c']], status: 'exit status 0', steps: 97,
    at: [
      [5, "push('(')", { top: '-1', in: /^a \+ b \* c \) / }, {}, null],
      [27, 'while (top != -1)', { top: '1', stack: /^\( \+ / }, {}, null],
      [51, 'i = i + 1', { top: '2', stack: /^\( \+ \* / }, {}, null],
      [67, 'x = pop()', { top: '2', post: /^a b c \\0/ }, {}, null],
      [70, 'top = top - 1', { top: '2' }, { c: "'*'" }, null],
      [72, 'post[j] = x', { top: '1' }, { x: "'*'", n: '5' }, null],
      [73, 'j = j + 1', { post: /^a b c \* \\0/ }, {}, null],
      [84, "while (tos() != '(')", { post: /^a b c \* \+ \\0/ }, {}, null],
      [97, 'The Postfix', { top: '-1', j: '6' }, {}, 'The Postfix exopression is abc*+'],
    ],
    said: [[73, 'line 94: post[3] = \'*\'']],
  },
  {
    title: 'ring-queue: three inserts, two deletes and the display, with f and r inside insert and del',
    program: 'ring-queue', dialogue: ringQueue, status: 'exit status 0', steps: 130,
    at: [
      [18, 'cq[r] = e', { r: '0', f: '0' }, { e: "'1'" }, null],
      [20, 'menu()', { r: '1', cq: /^1 / }, {}, null],
      [58, 'menu()', { r: '3', cq: /^1 2 3 / }, {}, null],
      [74, 'e = cq[f]', { f: '0', r: '3' }, {}, null],
      [75, 'f = (f + 1) % 10', { f: '0' }, { e: "'1'" }, null],
      [76, 'print("\\nThe Deleted Element is', { f: '1' }, { e: "'1'" }, 'Enter Ur Choice\n:2'],
      [77, 'menu()', { f: '1' }, {}, 'The Deleted Element is 1'],
      [95, 'print("\\nThe Deleted Element is', { f: '2' }, { e: "'2'" }, null],
      [116, 'i = (i + 1) % 10', { f: '2', r: '3' }, { i: '2' }, null],
      [130, 'BYE BYE', { f: '2', r: '3' }, {}, null],
    ],
    said: [[76, 'line 42: f = 1']],
  },
  {
    title: 'ode-solver 0 1 0.5 1: the Extended stopping point worked out, then two Runge-Kutta steps',
    program: 'ode-solver', dialogue: [['Enter the values of x,y,h,xn\n', '0 1 0.5 1']], status: 'exit status 0', steps: 47,
    at: [
      [9, 'p = p / 2.0', {}, { h: '0.5', a: '0.5', p: '1' }, null],
      [12, 'return p * (a == p ? 16777216.0', {}, { a: '0.5', p: '0.5' }, null],
      [13, 'bool stops_short', {}, { stop: '8388608', towards: '1', x0: '0', xn: '1' }, null],
      [17, 'return (y * y - x * x)', {}, { x: '0', y: '1' }, null],
      [30, 'while (x0 != xn)', {}, { x0: '0.5', k1: '0.5', stop: '8388608', stops_short: '0' }, null],
      [47, 'print("\\nX=%f\\tY=%f\\n", x0, y0)', {}, { x0: '1' }, null],
    ],
    said: [],
  },
];

describe('a run, statement by statement', () => {
  for (const row of traces) {
    test(row.title, async () => {
      const page = await stepped(row.program, row.dialogue, row.status);
      const end = await shown(page);
      assert.equal(end.steps, row.steps, 'the steps of the run');
      assert.equal(end.step, row.steps, 'the live state is the last step');
      for (const [n, fragment, data, locals, tail] of row.at) {
        await goTo(page, n);
        let s;
        await until(`the locals at step ${n}`, async () => {
          s = await shown(page);
          return { ok: s.localsAt === n || (s.localsAt === 0 && Object.keys(locals).length === 0), why: `the locals are of step ${s.localsAt}` };
        });
        assert.ok(s.text.includes(fragment), `step ${n} marks "${s.text}", not "${fragment}"`);
        for (const [name, want] of Object.entries(data)) {
          if (want instanceof RegExp) assert.match(s.data[name] ?? '', want, `${name} at step ${n}`);
          else assert.equal(s.data[name], want, `${name} at step ${n}`);
        }
        for (const [name, want] of Object.entries(locals)) {
          if (want instanceof RegExp) assert.match(s.locals[name] ?? '', want, `the local ${name} at step ${n}`);
          else assert.equal(s.locals[name], want, `the local ${name} at step ${n}`);
        }
        if (tail !== null) await waitForTail(page, tail, `the screen at step ${n}`);
        assert.equal(s.position, `step ${n} of ${row.steps}${n === row.steps ? ' (live)' : ''}`);
      }
      // What the statement before a step changed, said politely with its line.
      for (const [n, words] of row.said) {
        await goTo(page, n);
        await until(`what is said at step ${n}`, async () => {
          const s = await shown(page);
          return { ok: s.said === words, why: `said "${s.said}"` };
        });
      }
      await close(page);
    });
  }
});

// The page's state at a step once the terminal has been drawn: what Back and Step compare.
async function settled(page) {
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await new Promise((r) => setTimeout(r, 30));
  const s = await shown(page);
  return JSON.stringify([s.step, s.line, s.data, s.rows]);
}

describe('going through the steps', () => {
  test('Back and Step are each other\'s inverse over the whole run, by their keys', async () => {
    const page = await stepped('rpn-eval', rpn, 'exit status 0');
    await page.click('#step-slider');
    await goTo(page, 1);
    const forward = [await settled(page)];
    for (let n = 2; n <= 54; n++) {
      await key(page, 'F8');
      forward.push(await settled(page));
    }
    assert.equal((await shown(page)).step, 54, 'F8 steps to the end');
    const back = [await settled(page)];
    for (let n = 53; n >= 1; n--) {
      await key(page, 'F7');
      back.unshift(await settled(page));
    }
    for (let n = 1; n <= 54; n++) assert.equal(back[n - 1], forward[n - 1], `step ${n} reached forward and back`);
    // Every step is a different moment: no two neighbours the same.
    for (let n = 2; n <= 54; n++) assert.notEqual(forward[n - 1], forward[n - 2], `steps ${n - 1} and ${n}`);
    await close(page);
  });

  test('Next read and Previous read land on each read, then on the live state', async () => {
    const page = await stepped('rpn-eval', rpn, 'exit status 0');
    await goTo(page, 1);
    const reads = [[4, 'read("%s", p)'], [12, 'scan("%d", a)'], [24, 'scan("%d", a)'], [54, 'The Final Answer']];
    for (const [n, fragment] of reads) {
      await key(page, 'F8', true);
      const s = await shown(page);
      assert.equal(s.step, n, `Next read from the read before lands at step ${n}`);
      assert.ok(s.text.includes(fragment), `step ${n} marks "${s.text}"`);
    }
    for (const n of [24, 12, 4, 1]) {
      await key(page, 'F7', true);
      assert.equal((await shown(page)).step, n, `Previous read lands at step ${n}`);
    }
    await key(page, 'F9');
    assert.equal((await shown(page)).step, 54, 'F9 goes to the end');
    await close(page);
  });

  test('typing while an earlier step is shown returns to the live state first, and nothing typed is lost', async () => {
    const page = await stepped('rpn-eval', rpn.slice(0, 1));
    await typeAt(page, 'Enter the Value of a', '');
    for (let k = 0; k < 5; k++) await key(page, 'F7');
    const back = await shown(page);
    assert.equal(back.step, 7, 'five steps back from the read at step 12');
    // The screen is redrawn a frame or so after the step.
    await until('the prompt for a not printed yet at step 7', async () => {
      const rows = await screen(page);
      return { ok: !endsWith(rows, 'Enter the Value of a') && endsWith(rows, ':ab+\n3'), why: rows.join('\n').trimEnd() };
    });
    await page.keyboard.type('2\n');
    await typeAt(page, 'Enter the Value of b', '3\n');
    await waitForStatus(page, 'exit status 0');
    await waitForScreen(page, 'Enter the postfix expression\n:ab+\n3\nEnter the Value of a\n2\n\nEnter the Value of b\n3\n\n\nThe Final Answer is 5\n\n', 'the whole dialogue');
    assert.equal((await shown(page)).step, 54);
    await close(page);
  });

  test('a run that faults steps up to the statement that faulted, with the report there', async () => {
    const page = await stepped('rpn-eval', [['Enter the postfix expression\n:', 'ab/'], ['Enter the Value of a', '1'], ['Enter the Value of b', '0']], 'exit status 3');
    const end = await shown(page);
    assert.equal(end.steps, 46);
    assert.ok(end.text.includes("case '/': push(x2 / x1)"), `the last step marks "${end.text}"`);
    await waitForTail(page, 'Enter the Value of b\n0\nDivide error', 'the report at the last step');
    await goTo(page, 45);
    await waitForTail(page, 'Enter the Value of b\n0', 'the screen before the fault');
    assert.ok(!endsWith(await screen(page), 'Divide error'), 'no report before the step that faulted');
    await goTo(page, 46);
    await waitForTail(page, 'Enter the Value of b\n0\nDivide error', 'the report again at the last step');
    await close(page);
  });

  test('a link to a step opens there, on the page and in a frame, and the link button gives one', async () => {
    const input = encodeURIComponent('ab+\n2\n3\n');
    for (const file of ['index.html', 'embed.html']) {
      const page = await browser.newPage();
      await page.goto(`${origin}/${file}#rpn-eval?input=${input}&step=50`);
      await until(`${file}: step 50`, async () => {
        const s = await shown(page);
        return { ok: s.step === 50 && s.steps === 54, why: `at ${s.position}` };
      });
      const s = await shown(page);
      assert.match(s.data.stack ?? '', /^5, 3, /, `${file}: the stack at step 50`);
      assert.equal(await page.$eval('#stepping', (e) => e.getAttribute('aria-pressed')), 'true');
      await page.close();
    }
    const page = await stepped('rpn-eval', rpn, 'exit status 0');
    await goTo(page, 33);
    await page.click('#link');
    await until('the link copied', async () => ({
      ok: (await page.$eval('#link', (e) => e.textContent)) === 'Link copied', why: 'not copied',
    }));
    const link = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(link, `${origin}/index.html#rpn-eval?input=${input}&step=33`);
    await close(page);
  });
});

describe('turning stepping on and off', () => {
  // Each row types into ring-queue with stepping off, up to its menu again: line by line after
  // the prompts, or pasted at once.
  const rows = [
    {
      title: 'turned on during a run, the run starts again with what was typed, its steps recorded from the first',
      type: async (page) => {
        await typeAt(page, 'Enter ur Choice\n:', '1\n');
        await typeAt(page, 'Enter the Element', 'a\n');
      },
      steps: 20,
    },
    {
      title: 'turned on after a paste of 6,000 lines, the paste is typed again at once, as it was pasted',
      type: async (page) => {
        await waitForTail(page, 'Enter ur Choice\n:', 'the menu');
        // Its last choice displays the queue, which the screen shows only once the paste is read.
        await pasteMade(page, (n) => `${'1\na\n2\n'.repeat(n)}1\nz\n3\n`, 1999);
        await until('the paste read to its end', async () => {
          const rows = await screen(page);
          return { ok: rows.some((r) => /^\|\s+z\s+\|/.test(r)), why: rows.join('\n').trimEnd() };
        }, 60000);
      },
      steps: 75000,
    },
  ];
  for (const row of rows) {
    test(row.title, async () => {
      const page = await open('#ring-queue');
      await page.waitForSelector('#stepping:not([hidden])');
      await page.click('#terminal');
      await row.type(page);
      await waitForTail(page, 'Enter Ur Choice\n:', 'the menu again');
      const before = await screen(page);
      assert.equal(await page.$eval('#step-controls', (e) => e.hidden), true, 'no step controls while stepping is off');
      await page.click('#stepping');
      // The same screen, typed again, at the live state of the run again.
      await until('the run again with its steps', async () => {
        const s = await shown(page);
        return { ok: s.steps > row.steps && s.step === s.steps && JSON.stringify(s.rows) === JSON.stringify(before), why: `${s.position}\n${s.rows.join('\n').trimEnd()}` };
      });
      await goTo(page, 18);
      assert.ok((await shown(page)).text.includes('cq[r] = e'), 'the insert of a among the steps');
      // Off: the live state, the controls gone, and the run goes on as it was.
      await page.click('#stepping');
      assert.equal(await page.$eval('#step-controls', (e) => e.hidden), true);
      await until('the live screen again', async () => {
        const rows = await screen(page);
        return { ok: JSON.stringify(rows) === JSON.stringify(before), why: rows.join('\n').trimEnd() };
      });
      await page.click('#terminal');
      await page.keyboard.type('4\n');
      await waitForStatus(page, 'exit status 0');
      await close(page);
    });
  }
});

describe('long runs', () => {
  test('a ring-queue paste of 200,000 lines: past what the page keeps, Back still works, from the end and from the start', async () => {
    const page = await stepped('ring-queue', []);
    await waitForTail(page, 'Enter ur Choice\n:', 'the menu');
    await pasteMade(page, (n) => `${'1\na\n2\n'.repeat(n)}4\n`, 66666); // 199,999 lines
    await waitForStatus(page, 'exit status 0', 120000);
    await worstLag(page);
    const end = await shown(page);
    assert.ok(end.steps > 2 * (1 << 20), `${end.steps} steps`);
    const kept = await page.$eval('#steps', (e) => ({ bytes: Number(e.dataset.kept), first: Number(e.dataset.first) }));
    assert.ok(kept.first > 1, `the first steps are no longer kept (the first kept is ${kept.first})`);
    assert.ok(kept.bytes <= 16 * 1024 * 1024, `${kept.bytes} bytes of steps kept`);
    const { JSHeapUsedSize: heap } = await page.metrics();
    assert.ok(heap < 160 * 1024 * 1024, `the page's heap is ${(heap / 1048576).toFixed(0)} MB`);
    // From the end, Back: the good-bye's step, then the last del's return to the menu.
    assert.ok(end.text.includes('BYE BYE'), `the last step marks "${end.text}"`);
    await key(page, 'F7');
    const back = await shown(page);
    assert.equal(back.step, end.steps - 1);
    assert.ok(back.text.includes('while'), `one step back marks "${back.text}"`);
    // And the first steps, no longer kept, had again by running the same input.
    await goTo(page, 1);
    const first = await shown(page);
    assert.ok(first.text.includes('menu()'), `step 1 marks "${first.text}"`);
    assert.deepEqual([first.data.f, first.data.r], ['0', '0']);
    await goTo(page, 18);
    assert.ok((await shown(page)).text.includes('cq[r] = e'));
    await goTo(page, end.steps - 1);
    assert.deepEqual(await shown(page).then((s) => [s.line, s.data]), [back.line, back.data], 'the same step again from the start');
    await close(page);
  });

  test('ode-solver\'s ten million steps recorded as it runs: the page is never held up, and Back works from its end', () => bestLag(async () => {
    const page = await stepped('ode-solver', []);
    await waitForTail(page, 'Enter the values of x,y,h,xn', 'the prompt');
    await startLagMeter(page);
    await page.keyboard.type('0 1 0.001 1000\n');
    await waitForStatus(page, 'exit status 0', 120000);
    const lag = await worstLag(page);
    const end = await shown(page);
    assert.ok(end.steps > 10000000, `${end.steps} steps`);
    await key(page, 'F7');
    assert.equal((await shown(page)).step, end.steps - 1);
    await goTo(page, 2);
    assert.equal((await shown(page)).step, 2);
    await close(page);
    return lag;
  }));
});
