// The dialogues the browser test types: each program's example from its manual page, as
// page-check read it (page-check dialogues, the same reader the transcript tests hold the
// examples to), and the programs of the build's manifest. DIR is the build tree, which holds
// both: programs.json and dialogues.json.
import fs from 'node:fs';
import path from 'node:path';

const cache = new Map();
function load(dir, file) {
  const key = path.join(dir, file);
  if (!cache.has(key)) cache.set(key, JSON.parse(fs.readFileSync(key, 'utf8')));
  return cache.get(key);
}

// The programs, in the list's order.
export function programsOf(dir) {
  return load(dir, 'programs.json').map((p) => p.name);
}

// {steps: [{output, typed}], rest, status}: the screen's text before each line the user types
// (tabs shown as the blanks a terminal shows), the line, the screen's text after the last one,
// and the exit status, from the example of NAME's manual page: a session at a terminal, from
// the shell's "$ NAME" to its next "$".
export function dialogueOf(dir, name) {
  const dialogue = load(dir, 'dialogues.json')[name];
  if (!dialogue) throw new Error(`${path.join(dir, 'dialogues.json')}: no dialogue of ${name}`);
  return dialogue;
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
