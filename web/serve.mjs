#!/usr/bin/env node
// A small static file server for the site:
//   node web/serve.mjs [SITE] [--port N] [--host ADDRESS]
// SITE defaults to build/web/site beside this script's folder, the port to 8080 (0 picks a
// free one), the address to 127.0.0.1, this machine only. Any plain static server does as
// well; this one also sends the page's Content-Security-Policy as a header, which puts the
// workers under it too.
//
// It serves the files of SITE and nothing else: a path with a "..", a NUL or a malformed
// escape is refused, and a file that resolves (through a symbolic link) outside SITE is not
// found. Each file goes with its ETag and Last-Modified and "Cache-Control: no-cache", so a
// browser keeps it and asks again only whether it changed: a program run a second time is not
// downloaded again.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

// The policy of the page's meta element, read from the site's index.html.
function policyOf(root) {
  const html = fs.readFileSync(path.join(root, 'index.html'), 'utf8');
  const m = /http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(html);
  return m ? m[1] : null;
}

// The path below root that a request's path names, as a list of names, or a status when it
// names none: 400 for a malformed path, 403 for one that tries to climb out.
function namesOf(target) {
  if (!target.startsWith('/')) return 400;
  const pathname = target.split(/[?#]/, 1)[0];
  let decoded;
  try {
    decoded = decodeURIComponent(pathname);
  } catch {
    return 400;
  }
  if (decoded.includes('\0')) return 400;
  const names = decoded.split(/[/\\]/).filter((name) => name !== '' && name !== '.');
  if (names.some((name) => name === '..')) return 403;
  if (decoded.endsWith('/') || names.length === 0) names.push('index.html');
  return names;
}

// True when file, resolved, is root or lies within it, compared name by name.
function within(root, file) {
  const relative = path.relative(root, file);
  return relative === '' || (!path.isAbsolute(relative) && relative.split(path.sep)[0] !== '..');
}

// Serves root; resolves to the server once it listens. A plain server sends no policy and no
// type for wasm, as a server that knows nothing of this site would.
export function serve(root, { port = 0, host = '127.0.0.1', log = null, plain = false } = {}) {
  root = fs.realpathSync(path.resolve(root));
  const policy = plain ? null : policyOf(root);

  function answer(req, res) {
    const reply = (status, headers = {}, body = '') => {
      if (log) log(req, status);
      res.writeHead(status, headers).end(req.method === 'HEAD' ? undefined : body);
    };
    const refuse = (status) => reply(status, { 'Content-Type': 'text/plain; charset=utf-8' },
      `${http.STATUS_CODES[status].toLowerCase()}\n`);
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.setHeader('Allow', 'GET, HEAD');
      return refuse(405);
    }
    const names = namesOf(req.url || '');
    if (typeof names === 'number') return refuse(names);
    let file;
    let stat;
    try {
      file = fs.realpathSync(path.join(root, ...names));
      if (!within(root, file)) return refuse(404);
      stat = fs.statSync(file);
    } catch {
      return refuse(404);
    }
    if (!stat.isFile()) return refuse(404);

    const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const type = plain && path.extname(file) === '.wasm' ? null : types[path.extname(file)];
    const headers = {
      'Content-Type': type || 'application/octet-stream',
      ETag: tag,
      'Last-Modified': stat.mtime.toUTCString(),
      'Cache-Control': 'no-cache',
    };
    if (policy) headers['Content-Security-Policy'] = policy;
    const since = Date.parse(req.headers['if-modified-since'] || '');
    const match = req.headers['if-none-match'];
    if (match ? match.split(',').map((t) => t.trim()).includes(tag)
      : !Number.isNaN(since) && Math.floor(stat.mtimeMs / 1000) <= Math.floor(since / 1000)) {
      return reply(304, headers);
    }
    fs.readFile(file, (error, body) => {
      if (error) return refuse(404);
      headers['Content-Length'] = body.length;
      return reply(200, headers, body);
    });
  }

  const server = http.createServer((req, res) => {
    try {
      answer(req, res);
    } catch {
      if (!res.headersSent) res.writeHead(500).end();
      else res.destroy();
    }
  });
  // A request the parser cannot read gets its 400, and the server goes on.
  server.on('clientError', (error, socket) => {
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
    else socket.destroy();
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    if (at < 0) return fallback;
    const value = args[at + 1];
    args.splice(at, 2);
    return value;
  };
  const port = Number(option('--port', '8080'));
  const host = option('--host', '127.0.0.1');
  const here = path.dirname(fileURLToPath(import.meta.url));
  const root = args[0] || path.join(here, '..', 'build', 'web', 'site');
  const server = await serve(root, { port, host });
  const shown = host.includes(':') ? `[${host}]` : host;
  console.log(`Serving ${root} at http://${shown}:${server.address().port}/`);
}
