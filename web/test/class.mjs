// What a class uses the page for: links that type a dialogue, a program embedded in another
// page, and the site kept for use with no network and replaced by a new build.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { serve } from '../serve.mjs';
import { dialogueOf } from './dialogues.mjs';
import {
  arg,
  programs,
  browser,
  origin,
  open,
  close,
  screen,
  until,
  waitForScreen,
  statusOf,
  waitForStatus,
  ctrl,
  paste,
  menu,
  linkInput,
  noteOf,
} from './harness.mjs';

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
    // The bound counts characters: 2,049 emoji are 2,049 of them, however many code units.
    await page.goto(`${origin}/index.html#fibonacci?input=${encodeURIComponent(`5 ${'😀'.repeat(2049)}\n`)}`);
    await waitForStatus(page, 'exit status 0');
    assert.equal(await noteOf(page), '');
    await page.goto('about:blank');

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

describe('the main page in another site\'s frame', () => {
  // A page of another origin that frames the course nearly invisibly over its own input, served
  // as a plain server would serve the course, without the header that forbids such frames
  // (serve.mjs sends it: see its tests). The course must not take the focus, nor what is typed.
  test('it does not take the focus from the page around it', async () => {
    const plain = await serve(arg.site, { plain: true });
    const outer = fs.mkdtempSync(path.join(os.tmpdir(), 'console-web-outer-'));
    fs.writeFileSync(path.join(outer, 'outer.html'), [
      '<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>Outer</title><link rel="icon" href="data:,"></head><body>',
      '<label>Your password <input id="secret" autofocus></label>',
      `<iframe src="http://127.0.0.1:${plain.address().port}/index.html#signum" width="800" height="600" style="opacity: 0.01" title="x"></iframe>`,
      '</body></html>',
    ].join('\n'));
    const server = await serve(outer, { plain: true });
    const page = await browser.newPage();
    try {
      await page.goto(`http://127.0.0.1:${server.address().port}/outer.html`);
      const frame = await (await page.waitForSelector('iframe')).contentFrame();
      await waitForScreen(frame, 'Enter value of x\n:', 'the framed program\'s prompt');
      await new Promise((r) => setTimeout(r, 300));
      await page.keyboard.type('hunter2');
      assert.equal(await page.$eval('#secret', (e) => e.value), 'hunter2');
      await waitForScreen(frame, 'Enter value of x\n:', 'nothing typed into the frame');
    } finally {
      await page.close();
      server.close();
      plain.close();
      fs.rmSync(outer, { recursive: true, force: true });
    }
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
      assert.ok(look.screen.bottom <= look.terminal.bottom + 1, `the last row is whole within the terminal: ${JSON.stringify(look)}`);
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
          document.getElementById('manual').textContent.includes('ring-queue —') &&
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
// One session a worker, so that going back online undoes what going offline did.
const workerSessions = new Map();
async function setOffline(page, offline, origin) {
  await page.setOfflineMode(offline);
  const workers = browser.targets().filter((t) => t.type() === 'service_worker' && t.url().startsWith(origin));
  assert.ok(workers.length > 0, 'a service worker runs for the site');
  for (const target of workers) {
    if (!workerSessions.has(target)) {
      const created = await target.createCDPSession();
      await created.send('Network.enable');
      workerSessions.set(target, created);
    }
    const session = workerSessions.get(target);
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

// The builds whose copies the service worker keeps, newest first, once it has taken over.
const keptBuilds = (page) => page.evaluate(async () => {
  const listed = await (await caches.open('console-course-index')).match('builds.json');
  return listed ? listed.json() : [];
});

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
      assert.deepEqual(Object.keys(kept), [`console-course-${version}`, 'console-course-index']);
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
      assert.ok((await page.$eval('#manual', (e) => e.textContent)).includes('fibonacci —'), 'its manual, offline');
      // A program with data drawn: its layout kept too.
      await page.click('a[data-program="ring-queue"]');
      await waitForScreen(page, menu, 'ring-queue\'s menu, offline');
      await until('its data drawn, offline', async () => ({
        ok: await page.$eval('#data', (e) => !e.hidden), why: 'no data panel',
      }));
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
    // A second tab, left open on the first build.
    const old = await visitKept(here, '#fibonacci');
    // Builds the site again with fibonacci's prompt as given.
    const wasm = path.join(bin, 'fibonacci.wasm');
    const original = Buffer.from(prompt.trim());
    const at = fs.readFileSync(wasm).indexOf(original);
    const rebuild = (shown) => {
      const bytes = fs.readFileSync(wasm);
      Buffer.from(shown.trim()).copy(bytes, at);
      fs.writeFileSync(wasm, bytes);
      assemble();
    };
    // Runs the program of a tab again.
    // Ends a tab's run, which waits at fibonacci's prompt, and runs it again. A tab in the
    // background draws nothing: each is brought to the front to be used.
    const end = async (tab) => {
      await tab.bringToFront();
      await tab.keyboard.type('1\n');
      await waitForStatus(tab, 'exit status 0');
    };
    const again = async (tab, shown, what) => {
      await end(tab);
      await tab.click('#again');
      await waitForScreen(tab, shown, what);
    };
    try {
      await waitForScreen(page, prompt, 'the first build\'s prompt');
      await waitForScreen(old, prompt, 'the first build\'s prompt in the other tab');
      const first = await versionOf(page);
      assert.ok(at >= 0 && fs.readFileSync(wasm).indexOf(original, at + 1) < 0, 'the prompt once in the module');
      rebuild(changed);
      await page.bringToFront();

      await page.reload();
      await waitForScreen(page, changed, 'the new build\'s prompt, at the first reload');
      const second = await versionOf(page);
      assert.notEqual(second, first);
      // The new copy is kept beside the old one, for a tab still open on the first build.
      await until('the new copy kept and in use', async () => {
        const names = (await page.evaluate(() => caches.keys())).sort();
        const want = [`console-course-${first}`, `console-course-${second}`, 'console-course-index'].sort();
        const builds = await keptBuilds(page);
        return { ok: names.join() === want.join() && builds.join() === [second, first].join(),
          why: `the caches are ${names}, the builds kept ${builds}` };
      }, 10000);
      // The tab of the first build runs the first build's program, from its copy.
      await again(old, prompt, 'the first build\'s prompt again in its tab, online');
      await setOffline(page, true, here);
      await page.bringToFront();
      await page.reload();
      await waitForScreen(page, changed, 'the new build\'s prompt, offline');
      await page.keyboard.type('5\n');
      await waitForStatus(page, 'exit status 0');
      await again(old, prompt, 'the first build\'s prompt again in its tab, offline');
      await setOffline(page, false, here);
      assert.deepEqual(page.problems, []);

      // A third build: the first one's copy goes, and its tab says to reload.
      const third = changed.replace(/[a-z]{2,}/, (w) => w.toUpperCase());
      assert.notEqual(third, changed);
      rebuild(third);
      await page.bringToFront();
      await page.reload();
      await waitForScreen(page, third, 'the third build\'s prompt');
      const thirdVersion = await versionOf(page);
      await until('the first build\'s copy gone', async () => {
        const builds = await keptBuilds(page);
        return { ok: builds.join() === [thirdVersion, second].join(), why: `the builds kept are ${builds}` };
      }, 10000);
      await end(old);
      await old.click('#again');
      await until('the old tab\'s word', async () => {
        const status = await statusOf(old);
        return { ok: status === 'a new version of the course is ready: reload the page to run it', why: `its status is "${status}"` };
      });
      await old.reload();
      await waitForScreen(old, third, 'the third build\'s prompt in the old tab, reloaded');
    } finally {
      await old.close();
      await page.close();
      server.close();
      fs.rmSync(work, { recursive: true, force: true });
    }
  });

  // A site of its own, a copy of the built one changed by change(dir), served with its requests
  // logged.
  async function siteCopy(change) {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'console-web-copy-'));
    const site = path.join(work, 'site');
    fs.cpSync(arg.site, site, { recursive: true });
    change(site);
    const requests = [];
    const server = await serve(site, { log: (req) => requests.push(req.url) });
    return {
      here: `http://127.0.0.1:${server.address().port}`, requests,
      done: () => { server.close(); fs.rmSync(work, { recursive: true, force: true }); },
    };
  }
  const registered = (page) => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return { active: Boolean(registration?.active), caches: await caches.keys() };
  });

  test('a service worker the build has not stamped never installs', async () => {
    const source = path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'site', 'sw.js');
    const copy = await siteCopy((site) => fs.copyFileSync(source, path.join(site, 'sw.js')));
    const page = await browser.newPage();
    try {
      await page.goto(`${copy.here}/index.html#signum`);
      await waitForScreen(page, 'Enter value of x\n:', 'the prompt');
      await until('the install tried', async () => ({
        ok: copy.requests.includes('/sw.js'), why: 'no request for sw.js',
      }));
      await new Promise((r) => setTimeout(r, 1000));
      assert.deepEqual(await registered(page), { active: false, caches: [] });
    } finally {
      await page.close();
      copy.done();
    }
  });

  test('a failed copy keeps nothing and is not tried again at the next visit', async () => {
    const copy = await siteCopy((site) => fs.rmSync(path.join(site, 'manual', 'signum.html')));
    const page = await browser.newPage();
    try {
      await page.goto(`${copy.here}/index.html#fibonacci`);
      await until('the failure noted', async () => ({
        ok: await page.evaluate(() => localStorage.getItem('console-course-offline-failed') !== null),
        why: 'no failure noted',
      }), 10000);
      assert.deepEqual(await registered(page), { active: false, caches: [] });
      copy.requests.length = 0;
      await page.reload();
      await waitForScreen(page, dialogueOf(arg.source, 'fibonacci').steps[0].output, 'the prompt');
      await new Promise((r) => setTimeout(r, 1000));
      assert.deepEqual(copy.requests.filter((r) => r === '/sw.js' || r.startsWith('/manual/sig')), []);
    } finally {
      await page.close();
      copy.done();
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
