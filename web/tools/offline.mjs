// The last step of assembling the site: what its service worker (sw.js) needs to keep the site
// for use with no network. The build's name is a hash of every file of the site as assembled;
// it is written into sw.js with the list of files to keep, and into each page's
// <meta name="site-version">, by which the page asks for its programs (programs/NAME.js?v=HASH)
// so that a copy kept from another build can never serve them.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const versionMark = '<meta name="site-version" content="">';
const siteMark = "const site = { version: '', files: [] };";

// The site's files under root, relative, with / between folders, in a fixed order.
function filesOf(root, dir = '') {
  return fs.readdirSync(path.join(root, dir), { withFileTypes: true })
    .flatMap((e) => {
      const file = path.posix.join(dir, e.name);
      return e.isDirectory() ? filesOf(root, file) : [file];
    })
    .sort();
}

// The hash of the files: each one's name and length, then its bytes.
export function siteHash(root) {
  const hash = crypto.createHash('sha256');
  for (const file of filesOf(root)) {
    const bytes = fs.readFileSync(path.join(root, file));
    hash.update(`${file}\0${bytes.length}\0`);
    hash.update(bytes);
  }
  return hash.digest('hex').slice(0, 16);
}

// The files' names as the site asks for them: a program's module, script and layout of its
// variables (which must be those of that very module) by its build's name.
export function keptFiles(root, version) {
  return filesOf(root).filter((file) => file !== 'sw.js')
    .map((file) =>
      (/^programs\/[a-z0-9-]+\.(js|wasm|data\.json)$/.test(file) ? `${file}?v=${version}` : file));
}

// Stamps the assembled site in root; returns {version, files}.
export function stampSite(root) {
  const version = siteHash(root);
  const files = keptFiles(root, version);
  const worker = path.join(root, 'sw.js');
  const script = fs.readFileSync(worker, 'utf8');
  if (!script.includes(siteMark)) throw new Error(`${worker}: no line "${siteMark}"`);
  const filled = `const site = ${JSON.stringify({ version, files })};`;
  fs.writeFileSync(worker, script.replace(siteMark, filled));
  let pages = 0;
  for (const file of fs.readdirSync(root).filter((f) => f.endsWith('.html'))) {
    const page = path.join(root, file);
    const html = fs.readFileSync(page, 'utf8');
    if (!html.includes(versionMark)) continue;
    const stamped = `<meta name="site-version" content="${version}">`;
    fs.writeFileSync(page, html.replace(versionMark, stamped));
    pages += 1;
  }
  if (pages === 0) throw new Error(`${root}: no page has the mark ${versionMark}`);
  return { version, files };
}
