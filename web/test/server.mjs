// web/serve.mjs, the page's own server: nothing outside the site, requests it cannot read,
// and files revalidated rather than sent again.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

import { serve } from '../serve.mjs';
import {
  arg,
  server as siteServer,
  open,
  close,
  waitForScreen,
  waitForStatus,
} from './harness.mjs';

describe('the page\'s own server', () => {
  let dir, server, port;
  before(async () => {
    // The site and, beside it, a folder whose name begins with the site's.
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'console-web-serve-'));
    fs.mkdirSync(path.join(dir, 'site'));
    fs.mkdirSync(path.join(dir, 'site-secret'));
    fs.copyFileSync(path.join(arg.site, 'index.html'), path.join(dir, 'site', 'index.html'));
    fs.writeFileSync(path.join(dir, 'site-secret', 'key.txt'), 'secret\n');
    fs.symlinkSync(path.join(dir, 'site-secret', 'key.txt'), path.join(dir, 'site', 'key.txt'));
    server = await serve(path.join(dir, 'site'));
    port = server.address().port;
  });
  after(() => {
    server?.close();
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  });

  // The status line of the answer to a request sent as it stands.
  const ask = (request) => new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.write(request));
    let data = '';
    socket.on('data', (d) => {
      data += d;
      if (data.includes('\r\n\r\n')) socket.end();
    });
    socket.on('close', () => resolve(data));
    socket.on('error', reject);
  });
  const get = (target) => ask(`GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);

  const rows = [
    ['/index.html', 200], ['/', 200], ['/%E0', 400], ['/%', 400], ['/a%00b', 400],
    ['/..%2Fsite-secret%2Fkey.txt', 403], ['/../site-secret/key.txt', 403], ['/%2E%2E/site-secret/key.txt', 403],
    ['/..\\site-secret\\key.txt', 403], ['/key.txt', 404], ['/nosuch', 404], ['*', 400],
  ];
  for (const [target, status] of rows) {
    test(`GET ${target}: ${status}`, async () => {
      const answer = await get(target);
      assert.match(answer, new RegExp(`^HTTP/1.1 ${status} `));
      assert.doesNotMatch(answer, /secret/);
    });
  }

  // What HTTP says of the conditions and targets a client may send, and the headers every
  // answer carries: each row a request's target and headers, and what must come back.
  const headerRows = [
    ['If-None-Match: * matches the file', '/index.html', { 'If-None-Match': '*' }, 304],
    ['a weak tag matches its file', '/index.html', (tag) => ({ 'If-None-Match': `W/${tag}` }), 304],
    ['a tag among others matches', '/index.html', (tag) => ({ 'If-None-Match': `"x", ${tag}` }), 304],
    ['another tag does not', '/index.html', { 'If-None-Match': '"other"' }, 200],
    ['a date in the future is ignored', '/index.html',
      { 'If-Modified-Since': new Date(Date.now() + 86400e3).toUTCString() }, 200],
    ['the date of the file itself matches', '/index.html', (tag, modified) => ({ 'If-Modified-Since': modified }), 304],
  ];
  for (const [what, target, headers, status] of headerRows) {
    test(`${what}: ${status}`, async () => {
      const first = await fetch(`http://127.0.0.1:${port}${target}`);
      const given = typeof headers === 'function'
        ? headers(first.headers.get('etag'), first.headers.get('last-modified')) : headers;
      const answer = await fetch(`http://127.0.0.1:${port}${target}`, { headers: given });
      assert.equal(answer.status, status);
      assert.equal(answer.headers.get('x-content-type-options'), 'nosniff');
    });
  }

  test('a target in absolute form is served; the answers say nosniff', async () => {
    const answer = await ask(`GET http://127.0.0.1:${port}/index.html HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);
    assert.match(answer, /^HTTP\/1.1 200 /);
    assert.match(await get('/nosuch'), /\r\nX-Content-Type-Options: nosniff\r\n/i);
  });

  test('the main page cannot be framed by another site; the embed can', async () => {
    fs.writeFileSync(path.join(dir, 'site', 'embed.html'), '<!DOCTYPE html>\n');
    const main = await fetch(`http://127.0.0.1:${port}/index.html`);
    assert.match(main.headers.get('content-security-policy'), /; frame-ancestors 'self'$/);
    assert.equal(main.headers.get('x-frame-options'), 'SAMEORIGIN');
    const embed = await fetch(`http://127.0.0.1:${port}/embed.html`);
    assert.doesNotMatch(embed.headers.get('content-security-policy'), /frame-ancestors/);
    assert.equal(embed.headers.get('x-frame-options'), null);
  });

  test('a file asked for by another build\'s name is gone; by its own, served', async () => {
    const version = /<meta name="site-version" content="([^"]+)">/.exec(
      fs.readFileSync(path.join(dir, 'site', 'index.html'), 'utf8'))[1];
    assert.equal((await fetch(`http://127.0.0.1:${port}/index.html?v=${version}`)).status, 200);
    assert.equal((await fetch(`http://127.0.0.1:${port}/index.html?v=0123456789abcdef`)).status, 410);
  });

  test('a request it cannot read gets 400, and the server goes on', async () => {
    assert.match(await ask('NONSENSE\r\n\r\n'), /^HTTP\/1.1 400 /);
    assert.match(await get('/index.html'), /^HTTP\/1.1 200 /);
  });

  test('a file sent once is not sent again unchanged', async () => {
    const first = await fetch(`http://127.0.0.1:${port}/index.html`);
    assert.equal(first.headers.get('cache-control'), 'no-cache');
    const tag = first.headers.get('etag');
    assert.ok(tag && first.headers.get('last-modified'));
    const again = await fetch(`http://127.0.0.1:${port}/index.html`, { headers: { 'If-None-Match': tag } });
    assert.equal(again.status, 304);
  });

  test('a program run a second time loads nothing again', async () => {
    const page = await open('#signum');
    await waitForScreen(page, 'Enter value of x\n:', 'the prompt');
    await page.keyboard.type('5\n');
    await waitForStatus(page, 'exit status 0');
    // What the page got, from the browser's cache or through the site's service worker (which
    // asks the network, where the browser's cache makes it a revalidation), and what the server
    // sent: no program a second time.
    const loaded = [];
    page.on('response', (r) => {
      const from = r.fromCache() ? 'cache' : r.fromServiceWorker() ? 'service worker' : 'network';
      if (r.url().includes('/programs/')) loaded.push(`${r.status()} ${from} ${r.url()}`);
    });
    // The site's copy for use offline is made once, at the first visit: what it fetches then is
    // no run's.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    const sent = [];
    const log = (req, res) => res.on('finish', () => sent.push(`${res.statusCode} ${req.url}`));
    siteServer.on('request', log);
    await page.click('#again');
    await waitForScreen(page, 'Enter value of x\n:', 'the prompt again');
    await page.keyboard.type('-5\n');
    await waitForStatus(page, 'exit status 0');
    siteServer.off('request', log);
    assert.ok(loaded.length > 0, 'the run again loaded its program');
    assert.deepEqual(loaded.filter((l) => l.startsWith('200 network')), [], loaded.join('\n'));
    assert.deepEqual(sent.filter((l) => l.startsWith('200 /programs/')), [], sent.join('\n'));
    await close(page);
  });
});

// serve.mjs as a command, in a process of its own whose memory can be read, under the loads a
// careless or hostile client can put on it.
describe('serve.mjs under many and slow clients, and as a command', () => {
  const script = path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'serve.mjs');
  let child, port;
  before(async () => {
    child = spawn(process.execPath, [script, arg.site, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    const line = await new Promise((resolve) => child.stdout.once('data', (d) => resolve(String(d))));
    port = Number(/:(\d+)\/\s*$/.exec(line)[1]);
  });
  after(() => child?.kill());

  const rss = () => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${child.pid}/status`, 'utf8'))[1]) * 1024;
  // An ordinary request's time to its whole answer, in ms.
  async function ordinary() {
    const start = performance.now();
    const answer = await fetch(`http://127.0.0.1:${port}/index.html`);
    await answer.text();
    assert.equal(answer.status, 200);
    return performance.now() - start;
  }
  const connect = () => new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => resolve(socket));
    socket.on('error', () => {});
    socket.once('error', reject);
  });

  test('2,000 connections that pipeline 20 requests each and never read: under 300 MB, and an ordinary request answered within a second', async () => {
    const sockets = [];
    const request = 'GET /xterm/xterm.mjs HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n'.repeat(20);
    let worst = 0;
    let slowest = 0;
    try {
      for (let i = 0; i < 2000; i++) {
        const socket = await connect();
        socket.pause(); // never reads
        socket.write(request);
        sockets.push(socket);
      }
      for (let i = 0; i < 10; i++) {
        slowest = Math.max(slowest, await ordinary());
        worst = Math.max(worst, rss());
        await new Promise((r) => setTimeout(r, 300));
      }
    } finally {
      for (const socket of sockets) socket.destroy();
    }
    console.log(`# 2,000 pipelining sockets: the server's memory at most ${(worst / 1048576).toFixed(0)} MB, ` +
      `an ordinary request at most ${slowest.toFixed(0)} ms`);
    assert.ok(worst < 300 * 1048576, `the server took ${(worst / 1048576).toFixed(0)} MB`);
    assert.ok(slowest < 1000, `an ordinary request took ${slowest.toFixed(0)} ms`);
  });

  test('3,000 requests sent in part are closed within seconds; an ordinary one is answered meanwhile', async () => {
    const sockets = [];
    for (let i = 0; i < 3000; i++) {
      const socket = await connect();
      socket.write('GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n');
      socket.gone = new Promise((resolve) => socket.once('close', resolve));
      sockets.push(socket);
    }
    try {
      assert.ok(await ordinary() < 1000);
      const start = performance.now();
      await Promise.race([
        Promise.all(sockets.map((s) => s.gone)),
        new Promise((r) => setTimeout(r, 15000)),
      ]);
      const open = sockets.filter((s) => !s.destroyed && s.readyState !== 'closed').length;
      console.log(`# 3,000 half-sent requests: closed after ${((performance.now() - start) / 1000).toFixed(1)} s, ${open} still open`);
      assert.equal(open, 0, `${open} of them still open after 15 s`);
    } finally {
      for (const socket of sockets) socket.destroy();
    }
  });

  // The command's own words: its usage, and one line with status 2 for what it cannot do.
  const commandRows = [
    [['--help'], 0, /^usage: node web\/serve\.mjs/, /--port/],
    [['--port', 'x'], 2, /^$/, /^serve\.mjs: no such port: x\n$/],
    [['--frobnicate'], 2, /^$/, /^serve\.mjs: unknown option --frobnicate/],
    [['/nonexistent-site'], 2, /^$/, /^serve\.mjs: \/nonexistent-site is no site/],
  ];
  for (const [args, status, out, err] of commandRows) {
    test(`serve.mjs ${args.join(' ')}: status ${status}`, () => {
      const r = spawnSync(process.execPath, [script, ...args], { encoding: 'utf8' });
      assert.equal(r.status, status);
      assert.match(r.stdout, out);
      assert.match(r.stdout + r.stderr, err);
      assert.doesNotMatch(r.stderr, /\n\s+at /, 'no stack trace');
    });
  }

  test('a port in use is one line, status 2', () => {
    const r = spawnSync(process.execPath, [script, arg.site, '--port', String(port)], { encoding: 'utf8' });
    assert.equal(r.status, 2);
    assert.equal(r.stderr, `serve.mjs: port ${port} of 127.0.0.1 is in use: try another with --port\n`);
  });
});
