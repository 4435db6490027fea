// Assembles the site: node assemble-site.mjs --manifest PROGRAMS_JSON --programs BIN
// --manual DIR --sources DIR --data DIR --modules NODE_MODULES --out SITE
//
// SITE is made anew: the page's own files from web/site, the terminal widget from the npm
// packages, each program's NAME.js and NAME.wasm from BIN, its manual fragment NAME.html from
// --manual, its highlighted source NAME.html from --sources and the layout of its variables
// NAME.json from --data (as programs/NAME.data.json), and index.html and embed.html made of
// their own markup and the parts they share (site/parts.html), with the programs listed in
// their groups, each with its summary, so that the list is on the page before any script runs. The programs, their groups and summaries are those of
// the build's manifest (cmake/programs.cmake writes it). Last, the build's name and the list of
// files to keep offline are written into the site.
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { stampSite } from './offline.mjs';

const { values: arg } = parseArgs({
  options: Object.fromEntries(
    ['manifest', 'programs', 'manual', 'sources', 'data', 'modules', 'out'].map((k) => [k, { type: 'string' }])),
});
for (const k of ['manifest', 'programs', 'manual', 'sources', 'data', 'modules', 'out']) {
  if (!arg[k]) throw new Error(`assemble-site: --${k} is missing`);
}

// The manifest's programs in their groups, in its order.
function readManifest(file) {
  const groups = [];
  for (const { name, group, summary } of JSON.parse(fs.readFileSync(file, 'utf8'))) {
    if (groups.at(-1)?.title !== group) groups.push({ title: group, programs: [] });
    groups.at(-1).programs.push({ name, summary });
  }
  return groups;
}

const escape = (s) => s.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);

const groups = readManifest(arg.manifest);
const list = groups.map((g) => [
  '<section class="group">',
  `<h2>${escape(g.title)}</h2>`,
  '<ul>',
  ...g.programs.map(({ name: n, summary }) =>
    `<li><a href="#${n}" data-program="${n}"><span class="name">${n}</span> ` +
    `<span class="summary">${escape(summary)}.</span></a></li>`),
  '</ul>',
  '</section>',
].join('\n')).join('\n');

// The site is assembled in a folder of its own beside SITE and put in SITE's place only when
// whole, so that a server never serves half a site (a service worker fetched then would keep
// a site that never was).
const site = path.resolve(arg.out);
const out = `${site}.assembling`;
fs.rmSync(out, { recursive: true, force: true });
for (const dir of ['', 'programs', 'manual', 'source', 'xterm']) fs.mkdirSync(path.join(out, dir), { recursive: true });

const pageDir = path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'site');

// The markup the pages share (site/parts.html): each part between <!-- part NAME --> and
// <!-- end -->, its headings written h@0 for the level of the first, h@1 for one below.
const partsFile = path.join(pageDir, 'parts.html');
const parts = new Map();
for (const [, name, body] of fs.readFileSync(partsFile, 'utf8').matchAll(/^<!-- part ([a-z-]+) -->\n([\s\S]*?)^<!-- end -->$/gm)) {
  parts.set(name, body);
}
function withParts(html, page) {
  return html.replace(/^<!-- part ([a-z-]+)(?: ([1-6]))? -->\n/gm, (mark, name, level) => {
    const body = parts.get(name);
    if (body === undefined) throw new Error(`${page}: no part ${name} in ${partsFile}`);
    return body.replace(/(<\/?h)@(\d)/g, (at, tag, below) => {
      if (!level) throw new Error(`${page}: the part ${name} has headings: give its level`);
      const n = Number(level) + Number(below);
      if (n > 6) throw new Error(`${page}: the part ${name} at level ${level} goes below h6`);
      return tag + n;
    });
  });
}

for (const file of fs.readdirSync(pageDir)) {
  const from = path.join(pageDir, file);
  if (file === 'parts.html') continue;
  if (file.endsWith('.html')) {
    // index.html and embed.html: their shared parts, and the programs where the page marks them.
    const html = withParts(fs.readFileSync(from, 'utf8'), from);
    if (!html.includes('<!-- programs -->')) throw new Error(`${from}: no <!-- programs --> mark`);
    if (html.includes('<!-- part ')) throw new Error(`${from}: a part mark not on a line of its own`);
    fs.writeFileSync(path.join(out, file), html.replace('<!-- programs -->', list));
  } else {
    fs.copyFileSync(from, path.join(out, file));
  }
}

// The widget without its source map line: the site serves no maps.
const xterm = path.join(arg.modules, '@xterm', 'xterm');
fs.writeFileSync(path.join(out, 'xterm', 'xterm.mjs'),
  fs.readFileSync(path.join(xterm, 'lib', 'xterm.mjs'), 'utf8').replace(/\n\/\/# sourceMappingURL=.*\s*$/, '\n'));
fs.copyFileSync(path.join(xterm, 'css', 'xterm.css'), path.join(out, 'xterm', 'xterm.css'));
fs.copyFileSync(path.join(xterm, 'LICENSE'), path.join(out, 'xterm', 'LICENSE'));

for (const { name } of groups.flatMap((g) => g.programs)) {
  for (const ext of ['.js', '.wasm']) {
    fs.copyFileSync(path.join(arg.programs, name + ext), path.join(out, 'programs', name + ext));
  }
  fs.copyFileSync(path.join(arg.manual, name + '.html'), path.join(out, 'manual', name + '.html'));
  fs.copyFileSync(path.join(arg.sources, name + '.html'), path.join(out, 'source', name + '.html'));
  fs.copyFileSync(path.join(arg.data, name + '.json'), path.join(out, 'programs', name + '.data.json'));
}

stampSite(out);
const old = `${site}.old`;
fs.rmSync(old, { recursive: true, force: true });
if (fs.existsSync(site)) fs.renameSync(site, old);
fs.renameSync(out, site);
fs.rmSync(old, { recursive: true, force: true });
