// A program's source as the page shows it, highlighted here, at build time, so that the site
// ships HTML and no highlighter:
//
//   node highlight-source.mjs --modules NODE_MODULES --source MAIN_CPP --out NAME.html
//
// The fragment is a list of the source's lines, each with its number, so that the page can
// mark a line by its number: <li id="line-N" data-line="N"><code>...</code></li>. The text of
// the lines, joined by newlines, is the file's text as it stands.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { parseArgs } from 'node:util';

const { values: arg } = parseArgs({
  options: Object.fromEntries(['modules', 'source', 'out'].map((k) => [k, { type: 'string' }])),
});
for (const k of ['modules', 'source', 'out']) {
  if (!arg[k]) throw new Error(`highlight-source: --${k} is missing`);
}

const require = createRequire(path.join(path.resolve(arg.modules), 'index.js'));
const hljs = require('highlight.js/lib/core');
hljs.registerLanguage('cpp', require('highlight.js/lib/languages/cpp'));

const text = fs.readFileSync(arg.source, 'utf8');
const html = hljs.highlight(text.endsWith('\n') ? text.slice(0, -1) : text, { language: 'cpp' }).value;

// The highlighter's spans may run over several lines (a block comment); each line closes the
// spans still open at its end and opens them again on the next, so that every line stands alone.
const lines = [];
let open = [];
for (const line of html.split('\n')) {
  let out = open.join('');
  for (const m of line.matchAll(/<span[^>]*>|<\/span>|[^<]+/g)) {
    if (m[0].startsWith('<span')) open.push(m[0]);
    else if (m[0] === '</span>') open.pop();
    out += m[0];
  }
  lines.push(out + '</span>'.repeat(open.length));
}

const items = lines.map((l, k) => `<li id="line-${k + 1}" data-line="${k + 1}"><code>${l}</code></li>`);
fs.writeFileSync(arg.out, `<ol class="source hljs">\n${items.join('\n')}\n</ol>\n`);
