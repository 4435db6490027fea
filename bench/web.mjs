#!/usr/bin/env node
// The web edition's sizes and times, measured (a benchmark: it reports, it asserts nothing).
//
//   node bench/web.mjs [--build DIR] [--soft PROGRAM] [--runs N] [--json FILE]
//                      [--pastes-only | --prompts-only | --arithmetic-only]
//
// DIR is the web build (build/web of this source tree by default). It reports
//   - the site's transfer size, each file gzip'd as a server would send it, and the
//     programs' share of it (target: at most 1 MB together);
//   - each program's NAME.wasm and NAME.js, as they are and gzip'd;
//   - the time from choosing a program on the page to its first prompt on the screen, in
//     headless chromium (target: 100 ms): the first choice of each program after the page has
//     loaded, and choosing it again, each 0.3 s after the last;
//   - two big pastes into ring-queue in chromium: 100,000 lines of "3" (about 10 MB of menus
//     back) and 8 MB of 1 KiB lines, each followed by "4" to end it: the time until the program
//     has read all of it and ended, until the screen has shown all of it, and the worst lag of
//     a 10 ms page timer meanwhile (target: 100 ms);
//   - ode-solver "0 1 0.0001 1000" (ten million steps) on the page, from Enter to its exit
//     status, and under node, each against the native build with the software extended type
//     (PROGRAM, build/soft/bin/ode-solver by default, brought up to date with the soft preset)
//     timed in the same run: the page's arithmetic against the same arithmetic natively (best
//     of 3 each).
//   - stepping under node (build/web/node/steps/NAME): ode-solver "0 1 0.001 1000" (10^6
//     Runge-Kutta steps) and a ring-queue dialogue of 20,001 menu choices, each beside the same
//     program without steps: the time, the steps a second and the trace's bytes; and the same
//     two on the page with "Step through" on: the time until the exit status, the steps a
//     second, and the bytes of steps that the page keeps.
// --pastes-only runs the pastes alone; --prompts-only the sizes and the first prompts alone;
// --arithmetic-only the ode-solver rows alone; --steps-only the stepping rows alone.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import zlib from 'node:zlib';

import { serve } from '../web/serve.mjs';
import { dialogueOf, programsOf, rendered } from '../web/test/dialogues.mjs';

const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const defaultSoft = path.join(source, 'build', 'soft', 'bin', 'ode-solver');
const { values: arg } = parseArgs({
  options: {
    build: { type: 'string', default: path.join(source, 'build', 'web') },
    soft: { type: 'string', default: defaultSoft },
    runs: { type: 'string', default: '5' },
    json: { type: 'string' },
    'pastes-only': { type: 'boolean', default: false },
    'prompts-only': { type: 'boolean', default: false },
    'arithmetic-only': { type: 'boolean', default: false },
    'steps-only': { type: 'boolean', default: false },
  },
});
// A relative --build is taken from where the benchmark was started.
arg.build = path.resolve(arg.build);
const runs = Number(arg.runs);
const site = path.join(arg.build, 'site');
const programs = programsOf(arg.build);
const results = {};

const gzipped = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

function sizes() {
  const files = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else files.push(p);
    }
  };
  walk(site);
  let raw = 0, gz = 0, programsRaw = 0, programsGz = 0;
  for (const f of files) {
    const r = fs.statSync(f).size, g = gzipped(f);
    raw += r;
    gz += g;
    if (path.basename(path.dirname(f)) === 'programs') {
      programsRaw += r;
      programsGz += g;
    }
  }
  console.log('Site (every file gzip\'d at level 9)');
  console.log(`  all ${files.length} files        ${kib(raw).padStart(11)}  gzip'd ${kib(gz).padStart(10)}`);
  console.log(`  the programs        ${kib(programsRaw).padStart(11)}  gzip'd ${kib(programsGz).padStart(10)}` +
    `   (target: 1024 KiB)`);
  console.log('');
  console.log('Each program, bytes     wasm   gzip\'d       js   gzip\'d');
  const each = {};
  for (const name of programs) {
    const w = path.join(site, 'programs', `${name}.wasm`), j = path.join(site, 'programs', `${name}.js`);
    each[name] = { wasm: fs.statSync(w).size, wasmGzip: gzipped(w), js: fs.statSync(j).size, jsGzip: gzipped(j) };
    const e = each[name];
    console.log(`  ${name.padEnd(16)} ${String(e.wasm).padStart(7)} ${String(e.wasmGzip).padStart(8)}` +
      ` ${String(e.js).padStart(7)} ${String(e.jsGzip).padStart(8)}`);
  }
  console.log('');
  results.site = { files: files.length, bytes: raw, gzip: gz, programsBytes: programsRaw, programsGzip: programsGz, each };
}

function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of ['/usr/bin', ...(process.env.PATH || '').split(':')]) {
    const file = path.join(dir, 'chromium');
    if (fs.existsSync(file)) return file;
  }
  throw new Error('no chromium');
}

// In the page: choose the program by its link and wait until the terminal's rows show the
// expected text (the first prompt), each row without its trailing blanks.
function chooseAndWait(name, want) {
  return new Promise((resolve) => {
    const link = document.querySelector(`a[data-program="${name}"]`);
    const t0 = performance.now();
    const shown = () => {
      const rows = [...document.querySelectorAll('.xterm-rows > div')]
        .map((row) => row.textContent.replace(/[\s\u00a0]+$/, ''));
      while (rows.length && rows.at(-1) === '') rows.pop();
      return rows.join('\n') === want;
    };
    const observer = new MutationObserver(() => {
      if (!shown()) return;
      observer.disconnect();
      resolve(performance.now() - t0);
    });
    observer.observe(document.getElementById('terminal'), { subtree: true, childList: true, characterData: true });
    link.click();
  });
}

// In the page: paste `lines` copies of `line` and then "4\n" into the terminal, with a 10 ms
// timer running. Resolves to the time until the run ended (the program has read all), the time
// until the screen stopped changing, and the timer's worst lag over both (or null figures when
// the run had not ended after `limit` ms).
function pasteAndWait(line, lines, limit) {
  return new Promise((resolve) => {
    const text = line.repeat(lines) + '4\n';
    const status = document.getElementById('status');
    let worst = 0, last = performance.now(), ended = null, changed = 0;
    const t0 = performance.now();
    const tick = () => {
      const now = performance.now();
      worst = Math.max(worst, now - last - 10);
      last = now;
      if (ended === null && status.dataset.kind !== 'running') ended = now - t0;
      if (ended !== null && now - changed > 500) {
        observer.disconnect();
        resolve({ readMs: ended, shownMs: changed - t0, worstLagMs: worst, status: status.textContent });
      } else if (now - t0 > limit) {
        observer.disconnect();
        resolve({ readMs: null, shownMs: null, worstLagMs: worst, status: status.textContent });
      } else {
        setTimeout(tick, 10);
      }
    };
    const observer = new MutationObserver(() => { changed = performance.now(); });
    observer.observe(document.getElementById('terminal'), { subtree: true, childList: true, characterData: true });
    setTimeout(tick, 10);
    const area = document.querySelector('.xterm-helper-textarea');
    const data = new DataTransfer();
    data.setData('text/plain', text);
    area.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  });
}

async function pastes(browser, origin) {
  const rows = [
    ['100,000 lines of "3"', '3\n', 100000],
    ['8 MB of 1 KiB lines', '3'.padEnd(1023) + '\n', 8192],
  ];
  console.log('A paste into ring-queue, then "4", in chromium (target: worst lag 100 ms)');
  console.log('  paste                    program read all   screen done   worst timer lag');
  results.pastes = {};
  for (const [title, line, lines] of rows) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 1000 });
    await page.goto(`${origin}/index.html#ring-queue`, { waitUntil: 'load' });
    await page.waitForFunction(() => document.querySelector('.xterm-rows').textContent.includes('Enter ur Choice'));
    await new Promise((r) => setTimeout(r, 300));
    const r = await page.evaluate(pasteAndWait, line, lines, 120000);
    const ms = (x) => (x === null ? 'not ended' : `${x.toFixed(0)} ms`);
    console.log(`  ${title.padEnd(24)} ${ms(r.readMs).padStart(16)} ${ms(r.shownMs).padStart(13)} ${r.worstLagMs.toFixed(0).padStart(14)} ms` +
      (r.status === 'exit status 0' ? '' : `  (${r.status})`));
    results.pastes[title] = r;
    await page.close();
  }
  console.log('');
}

async function inChromium() {
  // The test tools, which the web tests install (ctest -R web.test_tools).
  const modules = path.join(arg.build, 'web', 'npm-test', 'node_modules');
  if (!fs.existsSync(path.join(modules, 'puppeteer-core'))) {
    throw new Error(`no puppeteer-core in ${modules}: run ctest --preset web -R web.test_tools first`);
  }
  const puppeteer = createRequire(path.join(modules, 'index.js'))('puppeteer-core');
  const server = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'console-web-bench-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium(), headless: true, args, userDataDir: profile, protocolTimeout: 600000,
  });
  const keepAlive = setInterval(() => {}, 1000);
  try {
    const origin = `http://127.0.0.1:${server.address().port}`;
    if (arg['arithmetic-only']) {
      await odeSolverOnPage(browser, origin);
      return;
    }
    if (arg['steps-only']) {
      await steppingOnPage(browser, origin);
      return;
    }
    if (!arg['pastes-only']) await firstPrompts(browser, server);
    if (!arg['pastes-only'] && !arg['prompts-only']) await odeSolverOnPage(browser, origin);
    if (!arg['prompts-only']) await pastes(browser, origin);
    if (!arg['pastes-only'] && !arg['prompts-only']) await steppingOnPage(browser, origin);
  } finally {
    clearInterval(keepAlive);
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function firstPrompts(browser, server) {
  {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 1000 });
    const loadStart = Date.now();
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`, { waitUntil: 'load' });
    const loaded = Date.now() - loadStart;
    // A person chooses a program some time after the page has come up, and the next one some
    // time after the last: the page starts its spare worker in between.
    await new Promise((r) => setTimeout(r, 500));
    const first = {}, again = {};
    for (const name of programs) {
      const dialogue = dialogueOf(arg.build, name);
      const want = rendered(dialogue.steps.length ? dialogue.steps[0].output : dialogue.rest).join('\n');
      await new Promise((r) => setTimeout(r, 300));
      first[name] = await page.evaluate(chooseAndWait, name, want);
      again[name] = [];
      for (let k = 0; k < runs; k++) {
        await new Promise((r) => setTimeout(r, 300));
        again[name].push(await page.evaluate(chooseAndWait, name, want));
      }
    }
    console.log(`First prompt on the screen after choosing a program, in chromium (page loaded in ${loaded} ms)`);
    console.log('  program           first choice   chosen again (median of ' + runs + ')');
    for (const name of programs) {
      console.log(`  ${name.padEnd(16)} ${first[name].toFixed(1).padStart(9)} ms ${median(again[name]).toFixed(1).padStart(12)} ms`);
    }
    const all = programs.flatMap((n) => again[n]);
    console.log(`  median over all: first choice ${median(Object.values(first)).toFixed(1)} ms, ` +
      `again ${median(all).toFixed(1)} ms; slowest first choice ${Math.max(...Object.values(first)).toFixed(1)} ms ` +
      '(target: 100 ms)');
    console.log('');
    results.firstPrompt = { pageLoadMs: loaded, first, again };

    await page.close();
  }
}

// ode-solver's ten million steps, typed into the page: the time from Enter to the exit status
// shown.
async function odeSolverOnPage(browser, origin) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1000 });
  await page.goto(`${origin}/index.html`, { waitUntil: 'load' });
  await new Promise((r) => setTimeout(r, 500));
  const onPage = [], native = [];
  const want = rendered(dialogueOf(arg.build, 'ode-solver').steps[0].output).join('\n');
  for (let k = 0; k < Math.min(runs, 3); k++) {
    await new Promise((r) => setTimeout(r, 300));
    await page.evaluate(chooseAndWait, 'ode-solver', want);
    await page.keyboard.type('0 1 0.0001 1000');
    const t0 = Date.now();
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('status').textContent === 'exit status 0',
      { polling: 20, timeout: 120000 });
    onPage.push((Date.now() - t0) / 1000);
    // The native program between the page's runs, so that both meet the machine as it is.
    native.push(timed(arg.soft, [], '0 1 0.0001 1000\n').seconds);
  }
  results.odeSolverOnPage = { seconds: onPage, nativeSoftSeconds: native };
  await page.close();
}

// The stepping rows on the page: each dialogue typed (or pasted) with "Step through" on, the
// time from its last Enter to the exit status shown.
async function steppingOnPage(browser, origin) {
  const rows = [
    ['ode-solver', '0 1 0.001 1000\n', 'ode-solver, 10^6 steps'],
    ['ring-queue', '1\na\n2\n'.repeat(6667) + '4\n', 'ring-queue, 20,001 choices'],
  ];
  results.steppingOnPage = {};
  const lines = [];
  for (const [name, input, title] of rows) {
    const seconds = [];
    let steps = 0, kept = 0;
    for (let k = 0; k < Math.min(runs, 3); k++) {
      const page = await browser.newPage();
      await page.setViewport({ width: 1280, height: 1000 });
      await page.goto(`${origin}/index.html#${name}`, { waitUntil: 'load' });
      await page.waitForSelector('#stepping:not([hidden])');
      await page.click('#stepping');
      await page.waitForFunction(() => Number(document.getElementById('steps').dataset.steps) > 0, { polling: 20 });
      await page.click('#terminal');
      const t0 = Date.now();
      await page.evaluate((text) => {
        const area = document.querySelector('.xterm-helper-textarea');
        const data = new DataTransfer();
        data.setData('text/plain', text);
        area.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      }, input);
      await page.waitForFunction(() => document.getElementById('status').textContent === 'exit status 0',
        { polling: 20, timeout: 120000 });
      seconds.push((Date.now() - t0) / 1000);
      ({ steps, kept } = await page.$eval('#steps', (e) => ({ steps: Number(e.dataset.steps), kept: Number(e.dataset.kept) })));
      await page.close();
    }
    const best = Math.min(...seconds);
    lines.push(`  ${title.padEnd(28)} ${best.toFixed(2).padStart(6)} s ${String(steps).padStart(9)} ${(steps / best / 1e6).toFixed(1).padStart(8)} M ${String(kept).padStart(12)}`);
    results.steppingOnPage[name] = { seconds, steps, keptBytes: kept };
  }
  console.log(`Stepping on the page (chromium, best of ${Math.min(runs, 3)})`);
  console.log('  dialogue                      time       steps    steps/s   bytes kept');
  for (const line of lines) console.log(line);
  console.log('');
}

function timed(command, args, input) {
  const t0 = process.hrtime.bigint();
  const r = spawnSync(command, args, { input, encoding: 'utf8', maxBuffer: 1 << 28 });
  const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
  if (r.status !== 0) throw new Error(`${command}: status ${r.status}: ${r.stderr}`);
  return { seconds, out: r.stdout };
}

// The soft preset's ode-solver is brought up to date with the sources, as the web build is (a
// program given by --soft is taken as it is).
function buildSoft() {
  if (arg.soft === defaultSoft) {
    console.log(`(building ${arg.soft} with the soft preset)`);
    const soft = path.join(source, 'build', 'soft');
    if (!fs.existsSync(path.join(soft, 'CMakeCache.txt'))) {
      execFileSync('cmake', ['--preset', 'soft'], { cwd: source, stdio: 'ignore' });
    }
    execFileSync('cmake', ['--build', soft, '--target', 'ode-solver'], { cwd: source, stdio: 'ignore' });
  }
}

function odeSolver() {
  const input = '0 1 0.0001 1000\n';
  const node = [], native = [];
  let outNode, outNative;
  for (let k = 0; k < Math.min(runs, 3); k++) {
    const a = timed(path.join(arg.build, 'node', 'ode-solver'), [], input);
    const b = timed(arg.soft, [], input);
    node.push(a.seconds);
    native.push(b.seconds);
    outNode = a.out;
    outNative = b.out;
  }
  const best = Math.min(...native);
  console.log('ode-solver "0 1 0.0001 1000" (10^7 steps), best of ' + node.length +
    ', against the native build with the software extended type (target: page at most 1.9 times)');
  console.log(`  native, software extended type   ${best.toFixed(2)} s`);
  if (results.odeSolverOnPage) {
    const page = Math.min(...results.odeSolverOnPage.seconds);
    const beside = Math.min(...results.odeSolverOnPage.nativeSoftSeconds);
    console.log(`  on the page (chromium)           ${page.toFixed(2)} s   ${(page / beside).toFixed(2)} times` +
      ` (native ${beside.toFixed(2)} s between its runs)`);
  }
  console.log(`  under node (WebAssembly)         ${Math.min(...node).toFixed(2)} s   ${(Math.min(...node) / best).toFixed(2)} times`);
  console.log(`  same output: ${outNode === outNative ? 'yes' : 'NO'} (${outNode.trim().split('\n').at(-1)})`);
  results.odeSolver = { nodeSeconds: node, nativeSoftSeconds: native, sameOutput: outNode === outNative };
}

// Stepping against the programs without steps, under node.
function stepping() {
  const rows = [
    ['ode-solver', '0 1 0.001 1000\n', 'ode-solver, 10^6 steps'],
    ['ring-queue', '1\na\n2\n'.repeat(6667) + '4\n', 'ring-queue, 20,001 choices'],
  ];
  console.log('Stepping under node (best of 3)');
  console.log('  dialogue                      plain    with steps   steps      steps/s   trace bytes');
  results.stepping = {};
  for (const [name, input, title] of rows) {
    const trace = path.join(os.tmpdir(), `console-bench-steps-${process.pid}`);
    const plain = [], stepped = [];
    let run = 0, bytes = 0;
    for (let k = 0; k < Math.min(runs, 3); k++) {
      plain.push(timed(path.join(arg.build, 'node', name), [], input).seconds);
      const t0 = process.hrtime.bigint();
      const r = spawnSync(path.join(arg.build, 'node', 'steps', name), [], {
        input, encoding: 'utf8', maxBuffer: 1 << 28, env: { ...process.env, CONSOLE_STEPS_TRACE: trace },
      });
      stepped.push(Number(process.hrtime.bigint() - t0) / 1e9);
      if (r.status !== 0) throw new Error(`${name} with steps: status ${r.status}`);
      const [count, lines, ...changes] = fs.readFileSync(trace, 'utf8').trim().split('\n');
      run = Number(count);
      // As the module keeps them: two bytes a line kept, ten and the bytes for each change.
      // (a change of the output's position, "output STEP BYTES", has four).
      bytes = 2 * lines.split(' ').length + changes.reduce((n, c) => {
        const words = c.split(' ');
        return n + 10 + (words[0] === 'output' ? 4 : words[3].length / 2);
      }, 0);
      fs.rmSync(trace, { force: true });
    }
    const best = Math.min(...stepped);
    console.log(`  ${title.padEnd(28)} ${Math.min(...plain).toFixed(2).padStart(6)} s ${best.toFixed(2).padStart(9)} s` +
      ` ${String(run).padStart(9)} ${(run / best / 1e6).toFixed(1).padStart(8)} M ${String(bytes).padStart(12)}`);
    results.stepping[name] = { plainSeconds: plain, steppedSeconds: stepped, steps: run, traceBytes: bytes };
  }
  console.log('');
}

if (arg['steps-only']) {
  stepping();
  await inChromium();
} else {
  if (!arg['pastes-only'] && !arg['arithmetic-only']) sizes();
  if (!arg['pastes-only'] && !arg['prompts-only']) buildSoft();
  await inChromium();
  if (!arg['pastes-only'] && !arg['prompts-only']) odeSolver();
  if (!arg['pastes-only'] && !arg['prompts-only'] && !arg['arithmetic-only']) stepping();
}
if (arg.json) fs.writeFileSync(arg.json, JSON.stringify(results, null, 2) + '\n');
