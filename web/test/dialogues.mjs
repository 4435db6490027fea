// The dialogues the browser test types: each program's example from its manual page.
import fs from 'node:fs';
import path from 'node:path';

// The programs of programs/list.txt, in its order.
export function programsOf(source) {
  return fs.readFileSync(path.join(source, 'programs', 'list.txt'), 'utf8').split('\n')
    .filter((line) => /^ +[a-z0-9-]+$/.test(line)).map((line) => line.trim());
}

// The characters of the escapes an example may hold (see tests/support/page_example.hpp,
// whose reader the transcript tests hold the example to).
const named = { ha: '^', ti: '~', aq: "'", dq: '"', ga: '`' };

// One line of the display, after its bar: {text, typed}, the text the program shows and what
// the user types at the end of the line (bold), or null where nothing is typed.
function exampleLine(line, where) {
  let text = '';
  let typed = null;
  let bold = false;
  for (let k = 0; k < line.length;) {
    const c = line[k++];
    if (c !== '\\') {
      if (bold) typed += c;
      else if (typed !== null) throw new Error(`${where}: the typed text must end its line`);
      else text += c;
      continue;
    }
    let m;
    const rest = line.slice(k);
    let ch = null;
    if ((m = /^f[BRP]/.exec(rest))) {
      bold = m[0] === 'fB';
      if (bold) typed = '';
    } else if ((m = /^[e&-]/.exec(rest))) {
      ch = { e: '\\', '-': '-', '&': '' }[m[0]];
    } else if ((m = /^\((..)/.exec(rest)) && named[m[1]]) {
      ch = named[m[1]];
    } else {
      throw new Error(`${where}: an escape the example cannot hold: \\${rest.slice(0, 3)}`);
    }
    k += m[0].length;
    if (ch !== null) {
      if (bold) typed += ch;
      else text += ch;
    }
  }
  return { text, typed };
}

// {steps: [{output, typed}], rest, status}: the screen's text before each line the user types
// (tabs shown as the blanks a terminal shows), the line, the screen's text after the last one,
// and the exit status, from the example of NAME's manual page: a session at a terminal, from
// the shell's "$ NAME" to its next "$". The transcript tests hold the example to the case of
// the table marked as it, which ends with status 0 and writes nothing on standard error.
export function dialogueOf(source, name) {
  const file = path.join(source, 'programs', name, `${name}.1`);
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  let k = lines.indexOf('.Sh EXAMPLES');
  while (k >= 0 && k < lines.length && !lines[k].startsWith('.Bd -literal')) k++;
  if (k < 0 || k === lines.length) throw new Error(`${file}: no example`);
  const shown = [];
  for (k++; k < lines.length && lines[k] !== '.Ed'; k++) {
    const m = /^\\\(br(?: (.*))?$/.exec(lines[k]);
    if (!m) throw new Error(`${file}:${k + 1}: a line of the example without its bar`);
    shown.push(exampleLine(m[1] ?? '', `${file}:${k + 1}`));
  }
  const first = shown.shift();
  const last = shown.pop();
  if (first?.text !== '$ ' || first.typed !== name || last?.typed !== null || !last.text.endsWith('$')) {
    throw new Error(`${file}: the example is not a session from "$ ${name}" to the next "$"`);
  }
  const steps = [];
  let output = '';
  for (const line of shown) {
    if (line.typed === null) {
      output += `${line.text}\n`;
    } else {
      steps.push({ output: output + line.text, typed: line.typed });
      output = '';
    }
  }
  return { steps, rest: output + last.text.slice(0, -1), status: 0 };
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
