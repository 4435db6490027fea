// The page's views: a phone and the keyboard alone, the layout at the sizes it is read at, and
// beside the terminal the source line it waits at, the print of a chosen line of output and the
// data as the program's memory holds it.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { dialogueOf, rendered } from './dialogues.mjs';
import {
  arg,
  programs,
  browser,
  origin,
  open,
  close,
  screen,
  shows,
  until,
  waitForScreen,
  statusOf,
  waitForStatus,
  typeAfter,
  menu,
} from './harness.mjs';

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
    assert.match(await page.$eval('.keys', (e) => e.textContent), /Esc then Tab leaves it forward, Shift\+Tab\s+backward/);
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

  // A row of output clicked low in it is that row's; each line a loop prints is that print's; a
  // read no longer marked once it has its line, while the program computes.
  test('a click anywhere in a row chooses it; a loop\'s lines are its print\'s; a read is unmarked once read', async () => {
    const page = await open('#fibonacci');
    const source = sourceOf('fibonacci');
    await waitForScreen(page, dialogueOf(arg.source, 'fibonacci').steps[0].output, 'the prompt');
    await page.keyboard.type('6\n');
    await waitForStatus(page, 'exit status 0');
    const { rows } = await until('the numbers shown', async () => {
      const rows = await screen(page);
      return { ok: rows.some((r) => r.trim() === '8'), rows, why: rows.join('\n') };
    });
    const box = await page.$eval('.xterm-screen', (e) => {
      const r = e.getBoundingClientRect();
      return [r.left, r.top, r.height];
    });
    const chosenAt = async (row, within) => {
      await page.mouse.click(box[0] + 20, box[1] + (row + within) * (box[2] / rows.length));
      return page.$$eval('#source-code li.chosen', (lis) => lis.map((li) => Number(li.dataset.line)));
    };
    const prompt = rows.findIndex((r) => r.includes('Enter the value for n'));
    const first = await chosenAt(prompt, 0.3);
    assert.equal(first.length, 1);
    assert.match(source[first[0] - 1], /print\("/);
    assert.deepEqual(await chosenAt(prompt, 0.85), first, 'low in the row, the same row');
    // The numbers after the first two: one print, in a loop, for every line.
    const numbers = rows.map((r, k) => [r, k]).filter(([r]) => /^-?\d+$/.test(r.trim())).map(([, k]) => k);
    assert.equal(numbers.length, 6, rows.join('\n'));
    const loop = await chosenAt(numbers[2], 0.5);
    assert.equal(loop.length, 1);
    assert.match(source[loop[0] - 1], /print\("%d\\n", k\)/);
    for (const k of numbers.slice(3)) assert.deepEqual(await chosenAt(k, 0.5), loop, `row ${k}`);
    // So are the loop's last lines of a long run, whose output took many writes: the print
    // goes on from one write into the next.
    await page.click('#again');
    await waitForScreen(page, dialogueOf(arg.source, 'fibonacci').steps[0].output, 'the prompt again');
    await page.keyboard.type('20000\n');
    await waitForStatus(page, 'exit status 0');
    const last = (await until('the last numbers shown', async () => {
      const now = await screen(page);
      const k = now.findLastIndex((r) => /^-?\d+$/.test(r.trim()));
      return { ok: k > 0 && now.filter((r) => /^-?\d+$/.test(r.trim())).length > 10, k, why: now.join('\n') };
    })).k;
    assert.deepEqual(await chosenAt(last, 0.5), loop, 'the last number of 20,000');
    await close(page);

    const ode = await open('#ode-solver');
    await waitForScreen(ode, '\nEnter the values of x,y,h,xn\n', 'the prompt');
    await until('the read marked', async () => ({
      ok: (await ode.$$('#source-code li.waiting')).length === 1, why: 'no read marked',
    }));
    await ode.keyboard.type('0 1 0.0001 1000\n');
    await until('the read unmarked while it computes', async () => ({
      ok: (await ode.$$('#source-code li.waiting')).length === 0 && (await statusOf(ode)) === 'running',
      why: `${(await ode.$$('#source-code li.waiting')).length} marked, ${await statusOf(ode)}`,
    }));
    await close(ode);
  });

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
    assert.match(await page.$eval('#manual', (e) => e.textContent), /ode-solver —/);
    await close(page);
  });
});

// The page for every hand and eye: a list that holds still under the pointer, the browser's
// clipboard keys, the manual's own links, a phone's readable text, the terminal kept in view,
// names as the launcher takes them, copying where the clipboard is refused, the keyboard's way
// out of the terminal and into each panel, and what a screen reader is told.
describe('the page for every hand and eye', () => {
  const boxes = (page) => page.$$eval('nav a', (links) => links.map((a) => {
    const r = a.getBoundingClientRect();
    return [r.top, r.height].map(Math.round).join();
  }));

  test('at 1440×900 nothing in the list moves under the pointer or the focus', async () => {
    const page = await open('#fibonacci', { width: 1440, height: 900 });
    await waitForScreen(page, dialogueOf(arg.source, 'fibonacci').steps[0].output, 'the prompt');
    const still = await boxes(page);
    for (const name of programs) {
      await page.hover(`a[data-program="${name}"]`);
      assert.deepEqual(await boxes(page), still, `hovering ${name}`);
      await page.focus(`a[data-program="${name}"]`);
      assert.deepEqual(await boxes(page), still, `focusing ${name}`);
    }
    // The row under the pointer is the row clicked.
    const target = await page.$eval('a[data-program="case-swap"]', (a) => {
      const r = a.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    });
    await page.hover('a[data-program="matrix-product"]');
    await page.mouse.click(...target);
    await until('case-swap opened', async () => {
      const title = await page.$eval('#title', (e) => e.textContent);
      return { ok: title === 'case-swap', why: `${title} opened` };
    });
    await close(page);
  });

  test('Ctrl+V pastes; Ctrl+C copies a selection and the program goes on; without one it stops', async () => {
    const page = await open('#case-swap');
    const prompt = dialogueOf(arg.source, 'case-swap').steps[0].output;
    await waitForScreen(page, prompt, 'the prompt');
    await page.evaluate(() => navigator.clipboard.writeText('pasted'));
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyV', { commands: ['Paste'] });
    await page.keyboard.up('Control');
    await waitForScreen(page, `${prompt}pasted`, 'the clipboard pasted, no ^V');
    await page.evaluate(() => navigator.clipboard.writeText(''));
    await page.evaluate(() => document.querySelector('#terminal').dispatchEvent(new Event('select-all')));
    await page.evaluate(() => window.term?.selectAll?.());
    // Select the prompt's row by dragging over it, then copy.
    const row = await page.$eval('.xterm-rows > div', (e) => {
      const r = e.getBoundingClientRect();
      return [r.left + 2, r.top + r.height / 2, r.left + 120];
    });
    await page.mouse.move(row[0], row[1]);
    await page.mouse.down();
    await page.mouse.move(row[2], row[1], { steps: 5 });
    await page.mouse.up();
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC', { commands: ['Copy'] });
    await page.keyboard.up('Control');
    await new Promise((r) => setTimeout(r, 200));
    assert.equal(await statusOf(page), 'running', 'Ctrl+C with a selection stops nothing');
    assert.ok((await page.evaluate(() => navigator.clipboard.readText())).length > 0, 'the selection copied');
    await page.mouse.click(row[0], row[1] + 200); // a click clears the selection
    await page.focus('.xterm-helper-textarea');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    await waitForStatus(page, 'stopped by Ctrl-C');
    assert.match(await page.$eval('.keys', (e) => e.textContent), /Ctrl\+V pastes; with text selected,\s+Ctrl\+C copies it/);
    await close(page);
  });

  test('a link inside the manual scrolls the manual and leaves the run and its address alone', async () => {
    const page = await open('#signum', { width: 390, height: 844 });
    await waitForScreen(page, 'Enter value of x\n:', 'the prompt');
    await page.click('#tab-manual');
    await page.waitForSelector('#manual a[href="#DESCRIPTION"]');
    await page.$eval('#manual a[href="#DESCRIPTION"]', (a) => a.click());
    await new Promise((r) => setTimeout(r, 200));
    assert.equal(new URL(page.url()).hash, '#signum');
    assert.equal(await statusOf(page), 'running');
    assert.equal(await page.$eval('#title', (e) => e.textContent), 'signum');
    await close(page);
  });

  for (const [width, name] of [[390, 'expr-convert'], [320, 'rpn-eval']]) {
    test(`at ${width}×844 the terminal's text is at least 12 px and nothing widens the page (${name})`, async () => {
      const page = await open(`#${name}`, { width, height: 844 });
      await waitForScreen(page, dialogueOf(arg.source, name).steps[0].output, 'the prompt');
      const dialogue = dialogueOf(arg.source, name);
      await page.keyboard.type(`${dialogue.steps[0].typed}\n`);
      await new Promise((r) => setTimeout(r, 300));
      const font = await page.$eval('.xterm-rows', (e) => parseFloat(getComputedStyle(e).fontSize));
      assert.ok(font >= 12, `the terminal's font is ${font} px`);
      const wide = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(wide <= width, `the page is ${wide} px wide`);
      await close(page);
    });
  }

  test('narrowed or zoomed, a running program\'s line being typed stays in view; a button\'s label moves nothing', async () => {
    const page = await open('#fibonacci', { width: 1100, height: 800 });
    const prompt = dialogueOf(arg.source, 'fibonacci').steps[0].output;
    await waitForScreen(page, prompt, 'the prompt');
    const inView = () => page.evaluate(() => {
      const r = document.querySelector('.xterm-helper-textarea').getBoundingClientRect();
      return r.top >= 0 && r.top < innerHeight;
    });
    for (const [w, h] of [[900, 800], [720, 450], [390, 844]]) {
      await page.setViewport({ width: w, height: h });
      await new Promise((r) => setTimeout(r, 300));
      assert.ok(await inView(), `the line being typed in view at ${w}×${h}`);
    }
    await page.setViewport({ width: 1100, height: 800 });
    await new Promise((r) => setTimeout(r, 300));
    const where = () => page.$eval('#terminal', (e) => Math.round(e.getBoundingClientRect().top));
    const before = await where();
    await page.click('#link');
    await new Promise((r) => setTimeout(r, 100));
    assert.equal(await where(), before, 'the terminal did not move');
    await close(page);
  });

  for (const [given, name] of [['Fibonacci', 'fibonacci'], [String(programs.indexOf('fibonacci') + 1), 'fibonacci'], ['SIGNUM?input=5%0A', 'signum']]) {
    test(`#${given} opens ${name}, as the launcher takes it`, async () => {
      const page = await open(`#${given}`);
      await until(`${name} opened`, async () => {
        const title = await page.$eval('#title', (e) => e.textContent);
        return { ok: title === name, why: `the title is ${title}` };
      });
      assert.equal(new URL(page.url()).hash.split('?')[0], `#${name}`);
      await close(page);
    });
  }

  test('where the clipboard is refused, the link is shown selected to copy by hand', async () => {
    const page = await open('#fibonacci');
    await waitForScreen(page, dialogueOf(arg.source, 'fibonacci').steps[0].output, 'the prompt');
    await page.evaluate(() => {
      Object.defineProperty(navigator, 'clipboard', { value: { writeText: () => Promise.reject(new Error('refused')) } });
    });
    await page.click('#link');
    await page.waitForSelector('#copy-box:not([hidden])');
    const box = await page.$eval('#copy-box textarea', (e) => ({
      value: e.value, selected: e.selectionEnd - e.selectionStart, focused: document.activeElement === e,
    }));
    assert.match(box.value, /#fibonacci$/);
    assert.equal(box.selected, box.value.length);
    assert.ok(box.focused);
    await close(page);
  });

  test('the keyboard: a ring on the terminal, Esc then Tab out of it, Tab on when nothing runs, each tab into its panel', async () => {
    const page = await open('#signum', { width: 390, height: 844 });
    await waitForScreen(page, 'Enter value of x\n:', 'the prompt');
    const ring = () => page.$eval('#terminal', (e) => getComputedStyle(e).outlineStyle);
    const active = () => page.evaluate(() => document.activeElement.className || document.activeElement.id);
    await page.focus('.xterm-helper-textarea');
    assert.equal(await ring(), 'solid', 'a ring while it has the focus');
    await page.keyboard.press('Tab');
    assert.equal(await active(), 'xterm-helper-textarea', 'Tab types a tab');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Tab');
    assert.notEqual(await active(), 'xterm-helper-textarea', 'Esc then Tab leaves forward');
    assert.equal(await ring(), 'none', 'no ring without the focus');
    await page.focus('.xterm-helper-textarea');
    await page.keyboard.type('5\n');
    await waitForStatus(page, 'exit status 0');
    await page.keyboard.press('Tab');
    assert.notEqual(await active(), 'xterm-helper-textarea', 'with nothing running Tab moves on');
    for (const [tab, panel] of [['#tab-source', 'source-code'], ['#tab-manual', 'manual']]) {
      await page.click(tab);
      await page.focus(tab);
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), panel, `Tab from ${tab}`);
    }
    await close(page);
  });

  test('a screen reader hears the state now: no wait after the exit, nothing of the last run', async () => {
    const page = await open('#ring-queue');
    await waitForScreen(page, menu, 'the menu');
    await new Promise((r) => setTimeout(r, 600));
    assert.match(await page.$eval('#view-status', (e) => e.textContent), /^Waiting at line/);
    await page.keyboard.type('4\n');
    await waitForStatus(page, 'exit status 0');
    await new Promise((r) => setTimeout(r, 600));
    assert.doesNotMatch(await page.$eval('#view-status', (e) => e.textContent), /Waiting/);
    await page.click('a[data-program="fibonacci"]');
    await waitForScreen(page, dialogueOf(arg.source, 'fibonacci').steps[0].output, 'fibonacci');
    await new Promise((r) => setTimeout(r, 300));
    assert.doesNotMatch(await page.$eval('.live-region', (e) => e.textContent), /BYE|Enter ur Choice/, 'nothing of ring-queue');
    // A flood: what is read out at its end is its last lines.
    await page.keyboard.type('32767\n');
    await waitForStatus(page, 'exit status 0', 30000);
    await new Promise((r) => setTimeout(r, 800));
    const heard = await page.$eval('.live-region', (e) => e.textContent);
    assert.match(heard, /-?\d+\s*$/, `the last lines read: ${heard.slice(-200)}`);
    assert.doesNotMatch(heard, /^\s*(Enter|0\s+1\s+1\b)/, `not the flood's first lines: ${heard.slice(0, 200)}`);
    await close(page);
  });
});
