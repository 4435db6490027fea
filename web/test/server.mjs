// web/serve.mjs, the page's own server: nothing outside the site, requests it cannot read,
// and files revalidated rather than sent again.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

import { serve } from '../serve.mjs';
import {
  arg,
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
    const sent = [];
    const log = (req, res) => res.on('finish', () => sent.push(`${res.statusCode} ${req.url}`));
    server.on('request', log);
    await page.click('#again');
    await waitForScreen(page, 'Enter value of x\n:', 'the prompt again');
    await page.keyboard.type('-5\n');
    await waitForStatus(page, 'exit status 0');
    server.off('request', log);
    assert.deepEqual(loaded.filter((l) => l.startsWith('200 network')), [], loaded.join('\n'));
    assert.deepEqual(sent.filter((l) => l.startsWith('200 /programs/')), [], sent.join('\n'));
    await close(page);
  });
});
