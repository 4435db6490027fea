// The dialogues the browser test types: each program's example from its manual.txt (a
// session as the screen shows it, what the user types in braces at the end of its line), with
// the exit status of the transcript case that the example is.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

// The programs of programs/list.txt, in its order.
export function programsOf(source) {
  return fs.readFileSync(path.join(source, 'programs', 'list.txt'), 'utf8').split('\n')
    .filter((line) => /^ +[a-z0-9-]+$/.test(line)).map((line) => line.trim());
}

// Output spelled as cases.txt spells it: \t, \\ and \xHH; a lone backslash at the end of the
// last line stands for no newline.
function unspell(s) {
  return s.replace(/\\(t|r|\\|x[0-9a-fA-F]{2})/g, (_, e) =>
    e === 't' ? '\t' : e === 'r' ? '\r' : e === '\\' ? '\\' : String.fromCharCode(parseInt(e.slice(1), 16)));
}

// A line of a table's block: its text and a newline, or its text alone when it ends in a lone
// backslash.
function blockLine(line) {
  const lone = /\\+$/.exec(line);
  return lone && lone[0].length % 2 === 1 ? unspell(line.slice(0, -1)) : unspell(line) + '\n';
}

// The case of NAME's cases.txt that its manual's example is, as man/manual.sh finds it:
// {stdout, status}.
function exampleCase(source, name) {
  const said = execFileSync('sh', [path.join(source, 'man', 'manual.sh'), 'example', source, name],
    { encoding: 'utf8' });
  const m = /cases\.txt line (\d+)/.exec(said);
  if (!m) throw new Error(`${name}: ${said}`);
  const lines = fs.readFileSync(path.join(source, 'programs', name, 'cases.txt'), 'utf8').split('\n');
  const found = { stdout: '', status: 0 };
  let block = null;
  for (let k = Number(m[1]); k < lines.length; k++) {
    const line = lines[k];
    if (line.startsWith('===') && k > Number(m[1])) break;
    if (/^(===|<<<|>>>)/.test(line)) {
      const status = /^>>> status (\d+)$/.exec(line);
      if (status) found.status = Number(status[1]);
      block = line === '>>> stdout' ? 'stdout' : null;
    } else if (block) {
      found[block] += blockLine(line);
    }
  }
  return found;
}

// {steps: [{output, typed}], rest, status}: the output before each line the user types, the
// line, and the output after the last, byte for byte; the exit status.
export function dialogueOf(source, name) {
  const file = path.join(source, 'programs', name, 'manual.txt');
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  const at = lines.indexOf('@example');
  if (at < 0) throw new Error(`${file}: no @example`);
  let example = lines.slice(at + 1);
  const end = example.findIndex((l) => l.startsWith('@'));
  if (end >= 0) example = example.slice(0, end);

  const steps = [];
  let output = '';
  for (const line of example) {
    const typed = /^(.*)\{([^{}]*)\}$/.exec(line);
    if (typed) {
      steps.push({ output: output + unspell(typed[1]), typed: typed[2] });
      output = '';
    } else {
      output += blockLine(line);
    }
  }
  // What follows the last line typed is the case's, whose end the page's example may trim.
  const c = exampleCase(source, name);
  const before = steps.map((s) => s.output).join('');
  if (!c.stdout.startsWith(before)) throw new Error(`${name}: the example is not its case's output`);
  return { steps, rest: c.stdout.slice(before.length), status: c.status };
}

// Text as a terminal of 80 columns shows it: lines with tabs to every eighth column, without
// trailing blanks, and without the empty lines at the end.
export function rendered(text) {
  const rows = text.split('\n').map((line) => {
    let row = '';
    for (const c of line) {
      if (c === '\t') row += ' '.repeat(8 - (row.length % 8));
      else if (c !== '\r') row += c;
    }
    return row.trimEnd();
  });
  while (rows.length && rows.at(-1) === '') rows.pop();
  return rows;
}
