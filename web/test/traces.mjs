// The steps of a run, as the stepping modules record them, against the source read by hand:
// for each dialogue the line of every step in order, and at chosen steps the statement that
// runs there (a fragment of its line in main.cpp).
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

// Each row: the program, what is typed, its exit status, the line of each step, and steps
// (counted from 1) with the statement they are at.
const rows = [
  {
    title: 'rpn-eval ab+ with 2 and 3: each push and pop, the switch, the final print',
    program: 'rpn-eval', input: 'ab+\n2\n3\n', status: 0,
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
    lines: [41,43,44,45,46,47,48,50,51,34,52,55,56,57,58,12,16,17,71,50,51,34,52,55,56,57,58,12,16,17,71,50,51,34,60,23,27,28,29,61,23,27,28,29,62,66],
    at: [[45, 'switch (p[i])'], [46, "case '/': push(x2 / x1)"]],
  },
  {
    title: 'expr-convert a+b*c: the operators pushed, then popped into post at the end',
    program: 'expr-convert', input: 'a+b*c\n', status: 0,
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
    lines: [76,12,13,14,15,77,78,63,64,65,69,79,80,81,22,26,28,29,30,89,12,13,14,15,90,91,63,64,65,69,79,80,81,22,26,28,29,30,89,12,13,14,15,90,91,63,64,65,69,79,80,81,22,26,28,29,30,89,12,13,14,15,90,91,63,64,65,69,79,80,82,83,36,40,41,42,89,12,13,14,15,90,91,63,64,65,69,79,80,82,83,36,40,41,42,89,12,13,14,15,90,91,63,64,65,69,79,80,82,84,85,47,48,52,53,54,52,89,12,13,14,15,90,91,63,64,65,69,79,93],
    at: [
      [18, 'cq[r] = e'], [19, 'r = (r + 1) % 10'], [73, 'if (f == r)'], [74, 'e = cq[f]'],
      [75, 'f = (f + 1) % 10'], [112, 'Integer i = f'], [114, 'while (i != r)'], [116, 'i = (i + 1) % 10'],
      [117, 'while (i != r)'], [130, 'BYE BYE'],
    ],
  },
];

function traced(program, input) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'console-steps-'));
  const file = path.join(dir, 'steps');
  const r = spawnSync(path.join(arg.launchers, 'steps', program), [], {
    input, env: { ...process.env, CONSOLE_STEPS_TRACE: file }, encoding: 'utf8',
  });
  const [run, ...lines] = fs.readFileSync(file, 'utf8').trim().split('\n').map(Number);
  fs.rmSync(dir, { recursive: true, force: true });
  return { status: r.status, run, lines };
}

for (const row of rows) {
  test(row.title, () => {
    const source = fs.readFileSync(path.join(arg.source, 'programs', row.program, 'main.cpp'), 'utf8').split('\n');
    const got = traced(row.program, row.input);
    assert.equal(got.status, row.status, 'the exit status');
    assert.equal(got.run, row.lines.length, 'the steps counted');
    assert.deepEqual(got.lines, row.lines);
    for (const [n, fragment] of row.at) {
      const line = got.lines[n - 1];
      assert.ok(source[line - 1].includes(fragment), `step ${n} is at line ${line}, "${source[line - 1].trim()}", not at "${fragment}"`);
    }
  });
}
