// The site's service worker keeps the site's own files alone: the scores service's answers (on
// another origin, or under the site's own origin beside its files) always come from the network,
// fresh, and never land in its cache.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { serve } from './server.mjs';
import * as s from './support.mjs';

let browser;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rivetfall-scores-'));
before(async () => { browser = await s.launch(); });
after(async () => {
  await browser?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// A stand-in for the service: every answer counts up, so that a kept one shows.
async function countingService() {
  let count = 0;
  const server = http.createServer((req, res) => {
    count += 1;
    res.writeHead(200, {
      'Content-Type': 'application/json',
      'Access-Control-Allow-Origin': '*',
      'Cache-Control': 'max-age=3600', // the worker must not take this as leave to keep it
    });
    res.end(JSON.stringify({ entries: [{ rank: 1, name: 'Ace', value: count }] }));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

test('the service worker never keeps the scores service\'s answers', async (t) => {
  const dir = path.join(work, 'site');
  fs.cpSync(s.site, dir, { recursive: true });
  // Beside the site's files on its own origin, as a host that proxies the service would put it.
  fs.mkdirSync(path.join(dir, 'v1/leaderboards'), { recursive: true });
  const beside = path.join(dir, 'v1/leaderboards/steam_1');
  fs.writeFileSync(beside, '{"entries":[],"n":1}');
  const site = await serve(dir);
  t.after(() => site.close());
  const service = await countingService();
  t.after(() => service.close());

  const context = await browser.createBrowserContext();
  t.after(() => context.close());
  const page = await s.phonePage(context);
  await s.openGame(page, site.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  if (!(await page.evaluate(() => !!navigator.serviceWorker.controller))) {
    await page.reload({ waitUntil: 'load' });
    await page.evaluate(() => window.rivetfall.ready);
  }
  assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the worker controls the page');

  const answers = [];
  page.on('response', (r) => answers.push(r));
  const other = `${service.url}/v1/leaderboards/steam_1?period=all&limit=10`;
  const read = (url) => page.evaluate((u) => fetch(u, { cache: 'no-store' }).then((r) => r.json()), url);
  const first = await read(other);
  const second = await read(other);
  assert.notEqual(first.entries[0].value, second.entries[0].value, 'the second answer is fresh');
  const own = new URL('v1/leaderboards/steam_1?period=all', site.url).href;
  assert.equal((await read(own)).n, 1);
  fs.writeFileSync(beside, '{"entries":[],"n":2}');
  assert.equal((await read(own)).n, 2, 'a path beside the site is not the site\'s');
  for (const r of answers.filter((a) => a.url().includes('/v1/')))
    assert.equal(r.fromServiceWorker(), false, `${r.url()} came from the worker`);

  // Nothing of it is in the worker's cache, and without the network it is gone.
  const kept = await page.evaluate(async () => {
    const urls = [];
    for (const name of await caches.keys())
      for (const req of await (await caches.open(name)).keys()) urls.push(req.url);
    return urls;
  });
  assert.ok(kept.length >= 4, kept.join(' '));
  assert.deepEqual(kept.filter((u) => u.includes('/v1/')), []);
  await page.setOfflineMode(true);
  const offline = await page.evaluate((u) => fetch(u).then(() => 'answered', () => 'failed'), other);
  assert.equal(offline, 'failed');
});
