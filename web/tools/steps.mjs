// The steps of a program: a copy of its main.cpp with a step before each of its statements, for
// the build that lets the page go through a run statement by statement.
//
//   node steps.mjs --compile-commands FILE --source main.cpp --out STEPPING.cpp
//                  [--lines LINES.json] [--like PATH]
//
// FILE is the build's compile_commands.json: main.cpp (or PATH, for a file that the build does
// not compile itself) is parsed with its own command, by clang's syntax-tree dump (`-fsyntax-only
// -Xclang -ast-dump=json`), and the choice of where a step goes is made from that tree, never
// from the text: every statement of every function that main.cpp defines gets
// `CONSOLE_STEP(L);` in front of it, L being its line, written on that same line so that no
// line of the file moves (the prints' and reads' own lines and the debug information stay those
// of main.cpp). Then:
//   - a loop steps in its condition, once each time round, as `(CONSOLE_STEP(L), condition)`;
//     a `for` also steps once before it starts and a `do` once at `do`;
//   - a branch that is a single statement (`if (c) return;`, `else x = 1;`, `else if`) gets
//     braces around its step and itself, on the same lines;
//   - a `case` or `default` steps at the statement after its colon;
//   - a declaration that only default-constructs its variables (`Integer n, i;`) runs nothing
//     and has no step; one with an initialiser has one.
// Code of the library (the headers' inline functions) has no step: a call into it is one step.
// After the last line, where no line moves, the copy registers the variables that main.cpp
// declares at file scope (all but the const ones) with CONSOLE_WATCH, so that the trace also
// has their values at each step.
//
// Every statement of main.cpp must be one of the kinds above: a kind met for the first time
// stops the tool, naming its line, so that no statement can silently go without a step. The
// copy is then compiled with the same command (syntax only, with console/steps.hpp), so that a
// step placed where it does not compile stops the tool too. A step passes the local variables
// in scope, their names and values (CONSOLE_STEP_LOCALS), for the trace to show them. LINES.json
// gets {"steps": N, "lines": [...], "watched": [...]}: the number of steps, the line of each,
// and the variables registered.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

// What makes the steps steps, in the source tree this tool is in.
const stepsHeader = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'console', 'steps.hpp');

const { values: arg } = parseArgs({
  options: {
    'compile-commands': { type: 'string' }, source: { type: 'string' }, out: { type: 'string' },
    lines: { type: 'string' }, like: { type: 'string' },
  },
});
if (!arg['compile-commands'] || !arg.source || !arg.out) {
  console.error('usage: node steps.mjs --compile-commands FILE --source main.cpp --out STEPPING.cpp ' +
    '[--lines LINES.json] [--like PATH]');
  process.exit(2);
}

// The build's command for the file, as an argument list without its output and its -c: run in
// its directory, with the file to read in place of the one it compiles.
const like = fs.realpathSync(arg.like || arg.source);
const entry = JSON.parse(fs.readFileSync(arg['compile-commands'], 'utf8'))
  .find((e) => fs.existsSync(path.resolve(e.directory, e.file)) && fs.realpathSync(path.resolve(e.directory, e.file)) === like);
if (!entry) {
  console.error(`steps: ${like}: not in ${arg['compile-commands']}`);
  process.exit(2);
}
const words = entry.arguments || entry.command.match(/(?:[^\s"']+|"[^"]*"|'[^']*')+/g).map((w) => w.replace(/^["']|["']$/g, ''));
const command = [];
for (let k = 0; k < words.length; k++) {
  if (words[k] === '-o') k++;
  else if (words[k] === '-c' || words[k] === '-g' || path.resolve(entry.directory, words[k]) === path.resolve(entry.directory, entry.file)) continue;
  else command.push(words[k]);
}
const run = (args) => execFileSync(command[0], [...command.slice(1), ...args],
  { cwd: entry.directory, encoding: 'utf8', maxBuffer: 1 << 30, stdio: ['ignore', 'pipe', 'inherit'] });

const source = fs.readFileSync(arg.source);
const text = source.toString('latin1'); // offsets are bytes
let ast;
try {
  ast = JSON.parse(run(['-fsyntax-only', '-Xclang', '-ast-dump=json', path.resolve(arg.source)]));
} catch {
  console.error(`steps: ${arg.source}: does not compile with its build command`);
  process.exit(1);
}
const lineOf = (offset) => {
  let line = 1;
  for (let i = 0; i < offset; i++) if (text.charCodeAt(i) === 10) line++;
  return line;
};

// The dump names a location's file only where it changes from the location printed before, so
// the file of a node is known by walking the dump in its order.
let file = null;
function seen(loc) {
  if (!loc) return;
  if (loc.spellingLoc) seen(loc.spellingLoc);
  if (loc.expansionLoc) seen(loc.expansionLoc);
  if (loc.file) file = loc.file;
}
function walk(node) {
  if (!node || typeof node !== 'object') return;
  seen(node.loc);
  if (node.range) seen(node.range.begin);
  for (const child of node.inner || []) walk(child);
  if (node.range) seen(node.range.end);
}
const ownFile = (f) => f !== null && fs.existsSync(f) && fs.realpathSync(f) === fs.realpathSync(arg.source);

const inserts = []; // [offset, text], applied from the last
const steps = [];
const fail = (node, why) => {
  const at = node.range && node.range.begin.offset !== undefined ? lineOf(node.range.begin.offset) : '?';
  console.error(`steps: ${arg.source}:${at}: ${why}`);
  process.exit(1);
};
const begin = (node) => node.range.begin.offset;
// The offset just past a statement, its semicolon included: the dump's range ends at the start
// of its last token, and an expression statement's semicolon is not in it.
function end(node) {
  const inner = node.inner || [];
  // These end with their last branch or body, which may be a statement with a semicolon.
  if (node.kind === 'IfStmt') return end(inner[node.hasElse ? 2 : 1]);
  if (['WhileStmt', 'ForStmt', 'SwitchStmt', 'CaseStmt', 'DefaultStmt'].includes(node.kind)) {
    return end(inner[inner.length - 1]);
  }
  let at = node.range.end.offset + node.range.end.tokLen;
  if (node.kind === 'CompoundStmt') return at;
  const rest = /^(\s|\/\/[^\n]*\n|\/\*[\s\S]*?\*\/)*;/.exec(text.slice(at));
  if (rest) at += rest[0].length;
  return at;
}
// The local variables in scope, outermost first: the function's parameters, then each block's
// variables once their declaration has run.
const scopes = [];
// A step at line, with the names of the locals in scope and their values.
function call(line) {
  const locals = scopes.flat();
  if (!locals.length) return `CONSOLE_STEP(${line})`;
  return `CONSOLE_STEP_LOCALS(${line}, "${locals.join(',')}", ${locals.map((v) => `CONSOLE_LOCAL(${v})`).join(', ')})`;
}
function stepBefore(node) {
  const line = lineOf(begin(node));
  inserts.push([begin(node), `${call(line)}; `]);
  steps.push(line);
}
function stepIn(condition, line) {
  inserts.push([begin(condition), `(${call(line)}, `]);
  inserts.push([condition.range.end.offset + condition.range.end.tokLen, ')']);
  steps.push(line);
}
const declared = (decl) => (decl.inner || []).filter((v) => v.kind === 'VarDecl' && v.name).map((v) => v.name);

// Only default-constructs: no initialiser, or a constructor call without arguments.
const runsNothing = (decl) => (decl.inner || []).every((v) => v.kind !== 'VarDecl' || !v.init ||
  (v.init === 'call' && v.inner && v.inner.length === 1 && v.inner[0].kind === 'CXXConstructExpr' &&
    (v.inner[0].inner || []).every((a) => a.kind === 'CXXDefaultArgExpr')));

const expression = (kind) => /Expr$|Operator$|^ExprWithCleanups$/.test(kind);

// A branch or a loop's body: a block is walked, a single statement braced with its step.
function branch(node) {
  if (node.kind === 'CompoundStmt') return statements(node);
  if (node.kind === 'NullStmt') return;
  inserts.push([begin(node), '{ ']);
  statement(node);
  inserts.push([end(node), ' }']);
}

const stepped = new Set(); // the blocks whose statements have their steps
function statements(block) {
  stepped.add(block.id);
  scopes.push([]);
  for (const s of block.inner || []) {
    statement(s);
    if (s.kind === 'DeclStmt') scopes[scopes.length - 1].push(...declared(s));
  }
  scopes.pop();
}

// A block that the walk above did not reach (a lambda's body, inside an expression) would run
// without steps: none may be left.
function everyBlock(node) {
  if (!node || typeof node !== 'object') return;
  if (node.kind === 'CompoundStmt' && !stepped.has(node.id)) fail(node, 'a block of statements that is not stepped yet (a lambda\'s?)');
  for (const child of node.inner || []) everyBlock(child);
}

function statement(node) {
  const k = node.kind;
  const inner = node.inner || [];
  if (k === 'CompoundStmt') return statements(node);
  if (k === 'NullStmt') return;
  if (k === 'DeclStmt') {
    if (!runsNothing(node)) stepBefore(node);
    return;
  }
  if (k === 'IfStmt') {
    if (node.hasInit || node.hasVar) fail(node, 'an if with a declaration or an initialiser is not stepped yet');
    stepBefore(node);
    branch(inner[1]);
    if (node.hasElse) branch(inner[2]);
    return;
  }
  if (k === 'WhileStmt') {
    if (node.hasVar) fail(node, 'a while with a declaration is not stepped yet');
    stepIn(inner[0], lineOf(begin(node)));
    branch(inner[1]);
    return;
  }
  if (k === 'DoStmt') {
    stepBefore(node);
    branch(inner[0]);
    stepIn(inner[1], lineOf(inner[1].range.begin.offset));
    return;
  }
  if (k === 'ForStmt') {
    // inner: init, condition variable, condition, increment, body (absent ones as {}).
    const [init, , cond, , body] = inner;
    if (init && init.kind) stepBefore(node);
    scopes.push(init && init.kind === 'DeclStmt' ? declared(init) : []);
    if (cond && cond.kind) stepIn(cond, lineOf(begin(node)));
    branch(body);
    scopes.pop();
    return;
  }
  if (k === 'SwitchStmt') {
    if (node.hasInit || node.hasVar) fail(node, 'a switch with a declaration or an initialiser is not stepped yet');
    stepBefore(node);
    statement(inner[inner.length - 1]);
    return;
  }
  if (k === 'CaseStmt' || k === 'DefaultStmt') {
    const sub = inner[inner.length - 1];
    if (sub.kind === 'CaseStmt' || sub.kind === 'DefaultStmt' || sub.kind === 'CompoundStmt') statement(sub);
    else if (sub.kind !== 'NullStmt') stepBefore(sub), subParts(sub);
    return;
  }
  if (k === 'ReturnStmt' || k === 'BreakStmt' || k === 'ContinueStmt' || expression(k)) {
    stepBefore(node);
    return;
  }
  fail(node, `a statement of a kind not stepped yet: ${k}`);
}

// A case's statement after its step: its own branches and bodies (a case's `if` or loop).
function subParts(node) {
  const inner = node.inner || [];
  if (node.kind === 'IfStmt') {
    branch(inner[1]);
    if (node.hasElse) branch(inner[2]);
  } else if (['WhileStmt', 'ForStmt', 'DoStmt', 'SwitchStmt'].includes(node.kind)) {
    fail(node, 'a loop or a switch right after a case label is not stepped yet');
  }
}

const watched = [];
let opens = null; // where main.cpp's first declaration begins, after its includes
for (const decl of ast.inner || []) {
  const before = file;
  seen(decl.loc);
  if (decl.range) seen(decl.range.begin);
  const own = ownFile(file);
  file = before;
  walk(decl);
  if (own && decl.range && opens === null) opens = begin(decl);
  if (own && decl.kind === 'VarDecl' && !/^const /.test(decl.type.qualType)) watched.push(decl.name);
  if (!own || decl.kind !== 'FunctionDecl') continue;
  const body = (decl.inner || []).find((n) => n.kind === 'CompoundStmt');
  if (body) {
    scopes.push((decl.inner || []).filter((n) => n.kind === 'ParmVarDecl' && n.name).map((n) => n.name));
    statements(body);
    scopes.pop();
    everyBlock(body);
    // A main in a namespace is a function like any other: it returns 0 as main does when it
    // runs off its end, on the line of its closing brace.
    if (decl.name === 'main') inserts.push([body.range.end.offset, 'return 0; ']);
  }
}

if (!steps.length) {
  console.error(`steps: ${arg.source}: no statement found: not the dump of this file?`);
  process.exit(1);
}
// The copy's own declarations in a namespace of their own, so that the module can carry the
// program as it is beside its copy with steps (web/CMakeLists.txt).
inserts.push([opens, 'namespace console_stepped { ']);
// From the last offset; at one offset the first insert made ends up in front ("{ " before the
// step it encloses).
inserts.forEach((insert, k) => insert.push(k));
inserts.sort((a, b) => b[0] - a[0] || b[2] - a[2]);
let out = text;
for (const [at, what] of inserts) out = out.slice(0, at) + what + out.slice(at);
out += out.endsWith('\n') ? '' : '\n';
if (watched.length) out += `CONSOLE_WATCH(${watched.map((v) => `CONSOLE_VARIABLE(${v})`).join(', ')});\n`;
out += '} // namespace console_stepped\n';
out += 'extern "C" int console_stepped_main() { return console_stepped::main(); }\n';
fs.writeFileSync(arg.out, Buffer.from(out, 'latin1'));
try {
  run(['-fsyntax-only', '-include', stepsHeader, path.resolve(arg.out)]);
} catch {
  console.error(`steps: ${arg.out}: the copy with its steps does not compile`);
  fs.rmSync(arg.out);
  process.exit(1);
}
if (arg.lines) fs.writeFileSync(arg.lines, JSON.stringify({ steps: steps.length, lines: steps, watched }) + '\n');
