#!/usr/bin/env node
// A small static file server for the site:
//   node web/serve.mjs [SITE] [--port N] [--host ADDRESS]
// SITE defaults to build/web/site beside this script's folder, the port to 8080 (0 picks a
// free one), the address to 127.0.0.1, this machine only. Any plain static server does as
// well; this one also sends the page's Content-Security-Policy as a header, which puts the
// workers under it too, and with it frame-ancestors 'self' for every page but embed.html, so
// that no page of another site can frame the course and take what is typed for it.
//
// It serves the files of SITE and nothing else: a path with a "..", a NUL or a malformed
// escape is refused, and a file that resolves (through a symbolic link) outside SITE is not
// found. Each file goes with its ETag and Last-Modified and "Cache-Control: no-cache", so a
// browser keeps it and asks again only whether it changed: a program run a second time is not
// downloaded again. A program asked for by another build's name (programs/NAME.js?v=HASH, the
// HASH of another site-version) is gone (410): the page of that build says that a new version
// is ready, rather than run another build's program.
//
// Many or slow clients cannot sink it: files are streamed, each only once its answer is the
// next its connection sends, and no faster than the client reads; a connection may have a few
// requests in flight, and the server a bounded number of connections; a request must arrive
// whole within seconds, and an idle connection is closed.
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

// The bounds (see the comment at the top).
export const limits = {
  connections: 4096,       // open at once; more are closed as they come
  inFlight: 8,             // requests of one connection not yet answered; more close it
  headersMs: 5000,         // for a request's head to arrive
  requestMs: 10000,        // for a whole request
  idleMs: 5000,            // a kept-alive connection with no request, or a stalled one
  chunk: 16 * 1024,        // read from a file at a time
};

// The policy of the page's meta element, read from the site's index.html.
function policyOf(root) {
  const html = fs.readFileSync(path.join(root, 'index.html'), 'utf8');
  const m = /http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(html);
  return m ? m[1] : null;
}

// The site's build name, from index.html's <meta name="site-version">; '' for none. Read
// again whenever index.html changes, as when the site is built anew under a running server.
function versionReader(root) {
  let seen = null;
  let version = '';
  return () => {
    try {
      const stat = fs.statSync(path.join(root, 'index.html'));
      const key = `${stat.mtimeMs}:${stat.size}`;
      if (key !== seen) {
        const html = fs.readFileSync(path.join(root, 'index.html'), 'utf8');
        version = /<meta name="site-version" content="([^"]*)">/.exec(html)?.[1] || '';
        seen = key;
      }
    } catch {
      version = '';
      seen = null;
    }
    return version;
  };
}

// The path below root that a request's target names, as a list of names, or a status when it
// names none: 400 for a malformed path, 403 for one that tries to climb out. The target may be
// in absolute form (http://host/path), as a proxy would send it.
function namesOf(target) {
  const absolute = /^https?:\/\/[^/?#]*/i.exec(target);
  if (absolute) target = target.slice(absolute[0].length) || '/';
  if (target.startsWith('?')) target = `/${target}`;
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

// The build named by a target's ?v=HASH, or null.
function buildOf(target) {
  const query = target.split('#', 1)[0].split('?').slice(1).join('?');
  return new URLSearchParams(query).get('v');
}

// True when file, resolved, is root or lies within it, compared name by name.
function within(root, file) {
  const relative = path.relative(root, file);
  return relative === '' || (!path.isAbsolute(relative) && relative.split(path.sep)[0] !== '..');
}

// True when an If-None-Match header matches the entity tag: "*", or one of its tags compared
// weakly (W/"x" is "x"), as HTTP says for a GET.
function noneMatch(header, tag) {
  const weak = (t) => t.trim().replace(/^W\//, '');
  return header.split(',').some((t) => t.trim() === '*' || weak(t) === weak(tag));
}

// Serves root; resolves to the server once it listens. A plain server sends no policy, no type
// for wasm and no 410 for another build, as a server that knows nothing of this site would.
export function serve(root, { port = 0, host = '127.0.0.1', log = null, plain = false } = {}) {
  root = fs.realpathSync(path.resolve(root));
  const policy = plain ? null : policyOf(root);
  const version = plain ? () => '' : versionReader(root);

  function answer(req, res) {
    const reply = (status, headers = {}, body = '') => {
      if (log) log(req, status);
      headers['X-Content-Type-Options'] = 'nosniff';
      res.writeHead(status, headers).end(req.method === 'HEAD' ? undefined : body);
    };
    const refuse = (status) => reply(status, { 'Content-Type': 'text/plain; charset=utf-8' },
      `${http.STATUS_CODES[status].toLowerCase()}\n`);
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.setHeader('Allow', 'GET, HEAD');
      return refuse(405);
    }
    const target = req.url || '';
    const names = namesOf(target);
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
    const build = buildOf(target);
    const current = version();
    if (build && current && build !== current) return refuse(410);

    const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const extension = path.extname(file);
    const type = plain && extension === '.wasm' ? null : types[extension];
    const headers = {
      'Content-Type': type || 'application/octet-stream',
      ETag: tag,
      'Last-Modified': stat.mtime.toUTCString(),
      'Cache-Control': 'no-cache',
    };
    if (policy) {
      // Every page may be framed by the site itself; only the embed by any page.
      const framed = extension === '.html' && path.basename(file) !== 'embed.html';
      headers['Content-Security-Policy'] = framed ? `${policy}; frame-ancestors 'self'` : policy;
      if (framed) headers['X-Frame-Options'] = 'SAMEORIGIN';
    }
    const match = req.headers['if-none-match'];
    const since = Date.parse(req.headers['if-modified-since'] || '');
    // A date in the future is no date the file could have had: it is ignored.
    const sinceValid = !Number.isNaN(since) && since <= Date.now();
    if (match ? noneMatch(match, tag)
      : sinceValid && Math.floor(stat.mtimeMs / 1000) <= Math.floor(since / 1000)) {
      return reply(304, headers);
    }
    headers['Content-Length'] = stat.size;
    headers['X-Content-Type-Options'] = 'nosniff';
    // The file is opened and read only once this answer is the one its connection sends next
    // (a pipelined request waits for those before it), and read as fast as the client takes it.
    const send = () => {
      if (req.method === 'HEAD') {
        if (log) log(req, 200);
        res.writeHead(200, headers).end();
        return;
      }
      const stream = fs.createReadStream(file, { highWaterMark: limits.chunk });
      stream.once('open', () => {
        if (log) log(req, 200);
        res.writeHead(200, headers);
        stream.pipe(res);
      });
      stream.once('error', () => {
        if (res.headersSent) res.destroy();
        else refuse(404);
      });
      res.once('close', () => stream.destroy());
    };
    if (res.socket) send();
    else res.once('socket', send);
  }

  const server = http.createServer({
    headersTimeout: limits.headersMs,
    requestTimeout: limits.requestMs,
    keepAliveTimeout: limits.idleMs,
    connectionsCheckingInterval: 500,
  }, (req, res) => {
    // A connection that piles up requests it does not wait for is closed.
    const socket = req.socket;
    socket.inFlight = (socket.inFlight || 0) + 1;
    res.once('close', () => { socket.inFlight -= 1; });
    if (socket.inFlight > limits.inFlight) {
      socket.destroy();
      return;
    }
    try {
      answer(req, res);
    } catch {
      if (!res.headersSent) res.writeHead(500).end();
      else res.destroy();
    }
  });
  server.maxConnections = limits.connections;
  // A connection that neither sends nor takes anything for a while is closed.
  server.setTimeout(limits.idleMs + limits.requestMs, (socket) => socket.destroy());
  // A request the parser cannot read gets its 400, and the server goes on.
  server.on('clientError', (error, socket) => {
    if (error.code === 'ERR_HTTP_REQUEST_TIMEOUT' || error.code === 'ECONNRESET') {
      socket.destroy();
    } else if (socket.writable) {
      socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
    } else {
      socket.destroy();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve(server);
    });
  });
}

const usage = `usage: node web/serve.mjs [SITE] [--port N] [--host ADDRESS]
Serves the course's site (SITE, by default build/web/site) at http://ADDRESS:N/, on
127.0.0.1 port 8080 unless told otherwise (--port 0 picks a free port; --host 0.0.0.0 serves
every address of this machine, for a class). Offline use and the clipboard need the page opened
over https or at localhost.`;

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const fail = (message) => {
    console.error(`serve.mjs: ${message}`);
    process.exit(2);
  };
  const args = process.argv.slice(2);
  if (args.includes('--help') || args.includes('-h')) {
    console.log(usage);
    process.exit(0);
  }
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    if (at < 0) return fallback;
    const value = args[at + 1];
    if (value === undefined) fail(`${name} needs a value (--help for the usage)`);
    args.splice(at, 2);
    return value;
  };
  const portText = option('--port', '8080');
  const host = option('--host', '127.0.0.1');
  if (!/^\d+$/.test(portText) || Number(portText) > 65535) fail(`no such port: ${portText}`);
  const unknown = args.find((a) => a.startsWith('-'));
  if (unknown) fail(`unknown option ${unknown} (--help for the usage)`);
  if (args.length > 1) fail('one site at a time (--help for the usage)');
  const here = path.dirname(fileURLToPath(import.meta.url));
  const root = args[0] || path.join(here, '..', 'build', 'web', 'site');
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    fail(`${root} is no site: it has no index.html (cmake --build --preset web builds one)`);
  }
  let server;
  try {
    server = await serve(root, { port: Number(portText), host });
  } catch (error) {
    if (error.code === 'EADDRINUSE') fail(`port ${portText} of ${host} is in use: try another with --port`);
    if (error.code === 'EADDRNOTAVAIL' || error.code === 'ENOTFOUND') fail(`this machine has no address ${host}`);
    if (error.code === 'EACCES') fail(`port ${portText} needs privileges: try one above 1023`);
    fail(error.message);
  }
  const shown = host.includes(':') ? `[${host}]` : host;
  console.log(`Serving ${root} at http://${shown}:${server.address().port}/`);
}
