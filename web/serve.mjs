#!/usr/bin/env node
// A small static file server for the site, on this machine only:
//   node web/serve.mjs [SITE] [--port N]
// SITE defaults to build/web/site beside this script's folder, the port to 8080 (0 picks
// a free one). Any plain static server does as well; this one also sends the page's
// Content-Security-Policy as a header, which puts the workers under it too.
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
};

// The policy of the page's meta element, read from the site's index.html.
function policyOf(root) {
  const html = fs.readFileSync(path.join(root, 'index.html'), 'utf8');
  const m = /http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(html);
  return m ? m[1] : null;
}

// Serves root on 127.0.0.1; resolves to the server once it listens. A plain server sends no
// policy and no type for wasm, as a server that knows nothing of this site would.
export function serve(root, { port = 0, log = null, plain = false } = {}) {
  root = path.resolve(root);
  const policy = plain ? null : policyOf(root);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (!file.startsWith(root)) {
      res.writeHead(403).end();
      return;
    }
    if (file.endsWith(path.sep)) file = path.join(file, 'index.html');
    fs.readFile(file, (error, body) => {
      if (log) log(req, error ? 404 : 200);
      if (error) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      const type = plain && path.extname(file) === '.wasm' ? null : types[path.extname(file)];
      const headers = { 'Content-Type': type || 'application/octet-stream' };
      if (policy) headers['Content-Security-Policy'] = policy;
      res.writeHead(200, headers).end(body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const args = process.argv.slice(2);
  let port = 8080;
  const at = args.indexOf('--port');
  if (at >= 0) {
    port = Number(args[at + 1]);
    args.splice(at, 2);
  }
  const here = path.dirname(fileURLToPath(import.meta.url));
  const root = args[0] || path.join(here, '..', 'build', 'web', 'site');
  const server = await serve(root, { port });
  console.log(`Serving ${root} at http://127.0.0.1:${server.address().port}/`);
}
