// The steps of a run, as the programs' copies with their steps record them, against the source
// read by hand: for each dialogue the line of every step in order, at chosen steps the
// statement that runs there (a fragment of its line in main.cpp), and the values of variables
// at file scope and of the locals in scope as they stand when that step's statement is about
// to run.
//
//   node traces.mjs --launchers BUILD/node --source SOURCE_TREE
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

const { values: arg } = parseArgs({ options: { launchers: { type: 'string' }, source: { type: 'string' } } });

// Each row: the program, what is typed, its exit status, the line of each step, steps
// (counted from 1) with the statement they are at, and steps with a variable (an element of an
// array with its index) and its value there, `locals` the same for local variables, and
// `output` steps with the text that the output so far ends with there ('' for none yet).
// `types` reads the variables: 'int16' for an Integer, 'char' for a char, 'bool', and
// [type, N] for an array.
const rows = [
  {
    title: 'rpn-eval ab+ with 2 and 3: each push and pop, the switch, the final print',
    program: 'rpn-eval', input: 'ab+\n2\n3\n', status: 0,
    types: { top: 'int16', stack: ['int16', 20], p: ['char', 20], n: 'int16', i: 'int16', a: 'int16', x1: 'int16', x2: 'int16', a_read: 'bool', y: 'int16', x: 'int16' },
    output: [
      [1, ''], [3, ''], [4, 'Enter the postfix expression\n:'], [7, 'expression\n:3'],
      [12, ':3\nEnter the Value of a\n'], [54, 'Enter the Value of b\n'],
    ],
    locals: [
      [40, 'p', 'ab+)'], [40, 'n', 3], [40, 'i', 2], [40, 'x1', 3], [40, 'x2', 0], [40, 'a_read', true],
      [39, 'y', 3], [46, 'x1', 3], [46, 'x2', 2], [47, 'x', 5],
    ],
    values: [
      [1, 'top', -1], [17, 'top', -1], [18, 'top', 0], [18, 'stack[0]', 0], [19, 'stack[0]', 2],
      [30, 'top', 1], [31, 'stack[1]', 3], [39, 'top', 0], [44, 'top', -1], [49, 'top', 0],
      [49, 'stack[0]', 2], [50, 'stack[0]', 5], [54, 'stack[0]', 5],
    ],
    lines: [41,43,44,45,46,47,48,50,51,34,52,55,56,57,58,12,16,17,71,50,51,34,52,55,56,57,58,12,16,17,71,50,51,34,60,23,27,28,29,61,23,27,28,29,62,63,12,16,17,63,71,50,74,77],
    at: [
      [9, 'if (isoper(p[i]) == 0)'], [17, 'top = top + 1'], [18, 'stack[top] = x'],
      [35, 'x1 = pop()'], [38, 'top = top - 1'], [45, 'switch (p[i])'], [46, "case '+': push(x2 + x1)"],
      [48, 'top = top + 1'], [49, 'stack[top] = x'], [50, "case '+': push(x2 + x1); break"],
      [54, 'The Final Answer'],
    ],
  },
  {
    title: 'rpn-eval ab/ with 1 and 0: the steps end at the statement that faulted',
    program: 'rpn-eval', input: 'ab/\n1\n0\n', status: 3,
    types: { top: 'int16', stack: ['int16', 20] },
    values: [[46, 'top', -1], [46, 'stack[0]', 1], [46, 'stack[1]', 0]],
    lines: [41,43,44,45,46,47,48,50,51,34,52,55,56,57,58,12,16,17,71,50,51,34,52,55,56,57,58,12,16,17,71,50,51,34,60,23,27,28,29,61,23,27,28,29,62,66],
    at: [[45, 'switch (p[i])'], [46, "case '/': push(x2 / x1)"]],
  },
  {
    title: 'expr-convert a+b*c: the operators pushed, then popped into post at the end',
    program: 'expr-convert', input: 'a+b*c\n', status: 0,
    types: { top: 'int16', i: 'int16', j: 'int16', in: ['char', 20], stack: ['char', 20], post: ['char', 20], c: 'char', n: 'int16', x: 'char' },
    locals: [[70, 'c', '*'], [72, 'x', '*'], [72, 'n', 5], [44, 'c', '*']],
    values: [
      [3, 'in', 'a+b*c'], [5, 'in', 'a+b*c)'], [9, 'stack', '('], [27, 'stack', '(+'], [51, 'stack', '(+*'],
      [51, 'top', 2], [68, 'post', 'abc'], [71, 'top', 1], [73, 'post', 'abc*'], [84, 'post', 'abc*+'],
      [91, 'top', -1], [97, 'j', 6],
    ],
    lines: [67,69,70,71,73,39,43,44,74,75,76,77,100,74,75,78,13,79,19,23,13,84,39,43,44,100,74,75,76,77,100,74,75,78,13,79,19,23,13,19,23,60,51,54,51,55,84,39,43,44,100,74,75,76,77,100,74,75,78,13,85,87,90,91,19,23,92,28,32,33,34,93,94,91,19,23,92,28,32,33,34,93,94,91,19,23,96,28,32,33,34,97,100,74,102,103,105],
    at: [
      [5, 'push(\'(\')'], [11, 'post[j] = in[i]'], [18, 'while (isoper(tos()) == 1'],
      [22, 'push(in[i])'], [42, 'prior(char x, char y)'], [47, 'push(in[i])'], [63, 'do {'],
      [67, 'x = pop()'], [70, 'top = top - 1'], [72, 'post[j] = x'], [92, 'while (i == n && top != -1)'],
      [97, 'The Postfix'],
    ],
  },
  {
    title: 'ring-queue: three inserts, two deletes and the display, f and r moving inside them',
    program: 'ring-queue', input: '1\n10\n1\n20\n1\n30\n2\n2\n3\n4\n', status: 0,
    types: { f: 'int16', r: 'int16', cq: ['char', 10], e: 'char', ch: 'int16', i: 'int16' },
    output: [[76, '\nEnter Ur Choice\n:'], [77, '\nThe Deleted Element is 1\n'], [130, '\nEnter Ur Choice\n:']],
    locals: [[18, 'e', '1'], [75, 'e', '1'], [94, 'e', '2'], [115, 'i', 2], [116, 'i', 2], [117, 'i', 3]],
    values: [
      [18, 'r', 0], [19, 'cq', '1'], [20, 'r', 1], [57, 'r', 2], [58, 'r', 3], [58, 'cq', '123'],
      [75, 'f', 0], [76, 'f', 1], [95, 'f', 2], [112, 'f', 2], [130, 'r', 3],
    ],
    lines: [76,12,13,14,15,77,78,63,64,65,69,79,80,81,22,26,28,29,30,89,12,13,14,15,90,91,63,64,65,69,79,80,81,22,26,28,29,30,89,12,13,14,15,90,91,63,64,65,69,79,80,81,22,26,28,29,30,89,12,13,14,15,90,91,63,64,65,69,79,80,82,83,36,40,41,42,89,12,13,14,15,90,91,63,64,65,69,79,80,82,83,36,40,41,42,89,12,13,14,15,90,91,63,64,65,69,79,80,82,84,85,47,48,52,53,54,52,89,12,13,14,15,90,91,63,64,65,69,79,93],
    at: [
      [18, 'cq[r] = e'], [19, 'r = (r + 1) % 10'], [73, 'if (f == r)'], [74, 'e = cq[f]'],
      [75, 'f = (f + 1) % 10'], [112, 'Integer i = f'], [114, 'while (i != r)'], [116, 'i = (i + 1) % 10'],
      [117, 'while (i != r)'], [130, 'BYE BYE'],
    ],
  },
];

// A run with its steps; with at, the locals at that step as well; with from, the steps kept
// from that one on.
function traced(program, input, at, from) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'console-steps-'));
  const file = path.join(dir, 'steps');
  const env = { ...process.env, CONSOLE_STEPS_TRACE: file };
  if (at !== undefined) env.CONSOLE_STEPS_AT = String(at);
  if (from !== undefined) env.CONSOLE_STEPS_FROM = String(from);
  const r = spawnSync(path.join(arg.launchers, 'steps', program), [], { input, env, encoding: 'latin1', maxBuffer: 1 << 28 });
  const [run, lines, ...rest] = fs.readFileSync(file, 'utf8').trim().split('\n');
  fs.rmSync(dir, { recursive: true, force: true });
  const changes = rest.filter((l) => /^\d/.test(l)), locals = rest.filter((l) => l.startsWith('local '));
  const output = rest.filter((l) => l.startsWith('output ')).map((l) => l.split(' ').slice(1).map(Number));
  return {
    status: r.status,
    stdout: r.stdout,
    // The bytes of the output printed before step n.
    printedAt: (n) => output.reduce((at, [step, bytes]) => (step <= n ? bytes : at), 0),
    run: Number(run),
    lines: lines ? lines.split(' ').map(Number) : [],
    locals: new Map(locals.map((l) => {
      const [, name, hex] = l.split(' ');
      return [name, Buffer.from(hex, 'hex')];
    })),
    changes: changes.map((c) => {
      const [step, index, offset, hex] = c.split(' ');
      return { step: Number(step), index: Number(index), offset: Number(offset), bytes: Buffer.from(hex, 'hex') };
    }),
  };
}

// The watched variables' bytes at step n: their first values and every change up to step n.
function bytesAt(got, watched, n) {
  const bytes = watched.map(() => Buffer.alloc(0));
  for (const c of got.changes) {
    if (c.step > n) break;
    const b = bytes[c.index];
    const grown = Buffer.alloc(Math.max(b.length, c.offset + c.bytes.length));
    b.copy(grown);
    c.bytes.copy(grown, c.offset);
    bytes[c.index] = grown;
  }
  return bytes;
}

// A variable ("top", "stack[1]", or a char array as the text up to its first NUL) read from
// its bytes.
function valueOf(bytes, type, element) {
  const [of, count] = Array.isArray(type) ? type : [type, 1];
  const size = of === 'int16' ? 2 : 1;
  const read = (k) => (of === 'int16' ? bytes.readInt16LE(k * size) : of === 'bool' ? bytes[k] !== 0 : String.fromCharCode(bytes[k]));
  if (element !== undefined) return read(element);
  if (count === 1) return read(0);
  if (of === 'char') {
    const end = bytes.indexOf(0);
    return bytes.subarray(0, end < 0 ? bytes.length : end).toString('latin1');
  }
  return Array.from({ length: count }, (_, k) => read(k));
}

for (const row of rows) {
  test(row.title, () => {
    const source = fs.readFileSync(path.join(arg.source, 'programs', row.program, 'main.cpp'), 'utf8').split('\n');
    const got = traced(row.program, row.input);
    assert.equal(got.status, row.status, 'the exit status');
    assert.equal(got.run, row.lines.length, 'the steps counted');
    assert.deepEqual(got.lines, row.lines);
    const watched = JSON.parse(fs.readFileSync(path.join(arg.launchers, '..', 'web', 'steps', `${row.program}.json`), 'utf8')).watched;
    for (const [n, name, want] of row.values) {
      const [, variable, element] = /^(\w+)(?:\[(\d+)\])?$/.exec(name);
      const bytes = bytesAt(got, watched, n)[watched.indexOf(variable)];
      const value = valueOf(bytes, row.types[variable], element === undefined ? undefined : Number(element));
      assert.deepEqual(value, want, `${name} at step ${n}`);
    }
    for (const [n, want] of row.output || []) {
      const shown = got.stdout.slice(0, got.printedAt(n));
      if (want === '') assert.equal(shown, '', `nothing printed before step ${n}`);
      else assert.ok(shown.endsWith(want), `the output before step ${n} ends ${JSON.stringify(shown.slice(-40))}`);
    }
    for (const [n, name, want] of row.locals || []) {
      const locals = traced(row.program, row.input, n).locals;
      assert.ok(locals.has(name), `${name} is in scope at step ${n} (there: ${[...locals.keys()].join(', ')})`);
      assert.deepEqual(valueOf(locals.get(name), row.types[name]), want, `the local ${name} at step ${n}`);
    }
    for (const [n, fragment] of row.at) {
      const line = got.lines[n - 1];
      assert.ok(source[line - 1].includes(fragment), `step ${n} is at line ${line}, "${source[line - 1].trim()}", not at "${fragment}"`);
    }
  });
}

// Past what one trace keeps (2^20 steps, or 4 MB of changes), the steps are had again by running the same input
// with a window that opens later: it must agree with any other window where they overlap, in
// the lines, the variables and the output.
test('a long run past the trace\'s bound: windows that open later agree with each other and with the start', () => {
  const input = '1\na\n2\n'.repeat(66666) + '4\n'; // 199,999 lines
  const types = { f: 'int16', r: 'int16', cq: ['char', 10] };
  const watched = JSON.parse(fs.readFileSync(path.join(arg.launchers, '..', 'web', 'steps', 'ring-queue.json'), 'utf8')).watched;
  const from1 = traced('ring-queue', input);
  const run = from1.run;
  assert.ok(run > 2 * (1 << 20), `${run} steps, past the bound twice`);
  // A window ends at 2^20 steps, or earlier where the next step's changes might not fit.
  const first = from1.lines.length;
  assert.ok(first > 1 << 19 && first <= 1 << 20, `the first window keeps ${first} steps`);
  const late = traced('ring-queue', input, undefined, run - 999);
  const later = traced('ring-queue', input, undefined, run - 499);
  assert.equal(late.run, run);
  assert.equal(late.lines.length, 1000, 'the window up to the last step');
  assert.deepEqual(later.lines, late.lines.slice(500), 'the two windows\' lines where they overlap');
  assert.equal(late.lines.at(-1), 93, 'the last step is the good-bye');
  const at = (t, n, name) => valueOf(bytesAt(t, watched, n)[watched.indexOf(name)], types[name]);
  for (const n of [run - 499, run - 250, run]) {
    for (const name of ['f', 'r', 'cq']) assert.deepEqual(at(later, n, name), at(late, n, name), `${name} at step ${n}`);
    assert.equal(later.printedAt(n), late.printedAt(n), `the output before step ${n}`);
  }
  assert.equal(at(late, run, 'f'), at(late, run, 'r'), 'every element inserted was deleted');
  // And a window that opens early agrees with the trace from the start.
  const early = traced('ring-queue', input, undefined, 1000);
  assert.deepEqual(early.lines.slice(0, 5000), from1.lines.slice(999, 5999));
  for (const n of [1000, 1001, 3000]) {
    for (const name of ['f', 'r', 'cq']) assert.deepEqual(at(early, n, name), at(from1, n, name), `${name} at step ${n}`);
    assert.equal(early.printedAt(n), from1.printedAt(n), `the output before step ${n}`);
  }
});
