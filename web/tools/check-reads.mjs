// Checks a program's module for the one thing that suspending it cannot survive:
//
//   node check-reads.mjs --wasm-dis WASM_DIS --wasm NAME.debug.wasm
//
// A program is suspended inside one of two imports: console_web_read, where it waits for
// input, and console_web_pause, where a long computation steps out to the page. The module is
// built with ASYNCIFY_IGNORE_INDIRECT: asyncify instruments only the functions that reach those
// imports by direct calls, and takes every call through a pointer to return without
// suspending. A read (or a pause) reached through a pointer would therefore suspend a stack
// that cannot be rewound, and the program would break at its first wait. This finds each
// function whose address is taken (in the module's table, or by ref.func) and fails, naming it
// and the way it reaches the import, when any of them can reach either.
//
// WASM_DIS is binaryen's disassembler; NAME.debug.wasm the module linked with its names (the
// debug one, from the same objects as the shipped module).
import { execFileSync } from 'node:child_process';
import { parseArgs } from 'node:util';

const { values: arg } = parseArgs({
  options: { 'wasm-dis': { type: 'string' }, wasm: { type: 'string' } },
});
if (!arg['wasm-dis'] || !arg.wasm) {
  console.error('usage: node check-reads.mjs --wasm-dis WASM_DIS --wasm NAME.debug.wasm');
  process.exit(2);
}

const text = execFileSync(arg['wasm-dis'], [arg.wasm], { encoding: 'utf8', maxBuffer: 1 << 28 });
const suspending = ['console_web_read', 'console_web_pause'];

// $names as the text writes them: letters, digits and punctuation, with \XX for the rest.
const name = String.raw`\$((?:[^\s()\\]|\\[0-9a-f]{2})+)`;
const shown = (n) => n.replace(/\\([0-9a-f]{2})/g, (_, h) => String.fromCharCode(parseInt(h, 16)));

// The imports as the module names them. A program that reads and stores nothing has neither,
// and nothing to suspend. (The check's own test, a read through a pointer, fails if the read
// is ever renamed and this passes everything.)
const imported = suspending
  .map((field) => new RegExp(String.raw`^ \(import "env" "${field}" \(func ${name}`, 'm').exec(text))
  .filter((m) => m)
  .map((m) => m[1]);
if (!imported.length) process.exit(0);

// Each defined function and the functions it calls directly.
const calls = new Map();
for (const body of text.split(/\n (?=\(func )/).slice(1)) {
  const head = new RegExp(String.raw`^\(func ${name}`).exec(body);
  if (!head) continue;
  const callees = new Set();
  for (const m of body.matchAll(new RegExp(String.raw`\((?:call|return_call) ${name}`, 'g'))) callees.add(m[1]);
  calls.set(head[1], callees);
}

// Those that reach an import that suspends, each with the callee it reaches it through.
const via = new Map(imported.map((f) => [f, null]));
for (let grew = true; grew;) {
  grew = false;
  for (const [f, callees] of calls) {
    if (via.has(f)) continue;
    for (const c of callees) {
      if (via.has(c)) {
        via.set(f, c);
        grew = true;
        break;
      }
    }
  }
}

// The functions whose address is taken.
const pointed = new Set();
for (const line of text.matchAll(/^ \(elem .*$/gm)) {
  for (const m of line[0].matchAll(new RegExp(name, 'g'))) pointed.add(m[1]);
}
for (const m of text.matchAll(new RegExp(String.raw`\(ref\.func ${name}`, 'g'))) pointed.add(m[1]);

const bad = [...pointed].filter((f) => via.has(f));
for (const f of bad) {
  const chain = [];
  for (let g = f; g !== null; g = via.get(g)) chain.push(shown(g));
  console.error(`check-reads: ${arg.wasm}: ${shown(f)} is called through a pointer and can ` +
    `suspend the program (${chain.join(' -> ')}): a program cannot wait there`);
}
process.exit(bad.length ? 1 : 0);
