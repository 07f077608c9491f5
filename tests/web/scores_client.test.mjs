// The page as the scores service's client, against the real service (rivetfall-scores on a SQLite
// file of its own, the test site's origin allowed): the log-in kept in /save, a round played by
// touch uploaded and verified, its board on the service's screen; and with the service down, the
// round kept in the queue in the browser's storage while the frames go on, sent after a reload.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from './server.mjs';
import * as s from './support.mjs';

const service = process.env.RIVETFALL_SCORES ?? path.join(path.dirname(s.native), 'server/rivetfall-scores');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rivetfall-page-scores-'));

let site, browser;
before(async () => {
  site = await serve(s.site);
  browser = await s.launch();
});
after(async () => {
  await browser?.close();
  await site?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// `rivetfall-scores serve` on `db`, allowing the test site's pages; on a free port unless given.
async function startService(db, port = 0) {
  const origin = new URL(site.url).origin;
  const child = spawn(service, ['serve', '--db', `sqlite:${db}`, '--listen', `127.0.0.1:${port}`,
    '--allow-origin', origin, '--verify-threads', '1'], { stdio: ['ignore', 'pipe', 'pipe'] });
  let err = '';
  child.stderr.on('data', (b) => { err += b; });
  const bound = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (b) => {
      out += b;
      const m = /listening on [^:\s]+:(\d+)/.exec(out);
      if (m) resolve(Number(m[1]));
    });
    child.once('exit', (code) => reject(new Error(`rivetfall-scores ended (${code}): ${err}`)));
  });
  return {
    url: `http://127.0.0.1:${bound}`,
    port: bound,
    stop: () => new Promise((resolve) => {
      if (child.exitCode !== null) return resolve();
      child.once('exit', resolve);
      child.kill('SIGTERM');
    }),
  };
}

const scoresState = (page) => page.evaluate(() => window.rivetfall.scoresState());
async function untilScores(page, ok, what, timeout = 30000) {
  const end = Date.now() + timeout;
  let st = await scoresState(page);
  while (!(st && ok(st))) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; scores ${JSON.stringify(st)}`);
    await new Promise((r) => setTimeout(r, 100));
    st = await scoresState(page);
  }
  return st;
}

// The service's verdict on a round, once it has one.
async function verdict(url, id) {
  const end = Date.now() + 60000;
  for (;;) {
    const r = await (await fetch(`${url}/v1/rounds/${id}`)).json();
    if (r.status !== 'queued' || Date.now() > end) return r;
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

// The paths the browser's storage holds for the save folder (IDBFS's records).
const stored = (page) => page.evaluate(() => new Promise((resolve) => {
  const open = indexedDB.open('/save');
  open.onerror = () => resolve([]);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve([]); return; }
    const keys = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
    keys.onsuccess = () => { db.close(); resolve(keys.result.map(String).sort()); };
  };
}));

// The page's problems but the service's unanswered requests, which a service that is down makes.
const problems = (page, url) => page.problems.filter((p) =>
  !p.includes(url) && !/ERR_CONNECTION_REFUSED|Failed to load resource/.test(p));

// A round by touch: play, the tutorial's tap, then nothing until a robot passes the fence.
async function playRound(page) {
  await s.playUntilRound(page);
  return s.until(page, (d) => d.control_game.state === 'game over', { what: 'game over', timeout: 150000 });
}

// What the game last posted to a board (the save's value for it), from the games service's log.
const posted = (d, board) => d.log.games.filter((e) => e.op === 'score' && e.id === board).pop()?.value;

test('a round played by touch reaches the service and is verified; the service screen shows its board', async (t) => {
  const svc = await startService(path.join(work, 'one.sqlite'));
  t.after(() => svc.stop());
  const context = await browser.createBrowserContext();
  t.after(() => context.close());
  const page = await s.phonePage(context);
  await s.openGame(page, site.url, `?seed=3&scores=${encodeURIComponent(svc.url)}`);

  // The first launch makes a player and keeps its log-in in the save folder, for its owner alone.
  const first = await untilScores(page, (st) => st.available, 'the log-in');
  assert.match(first.name, /\S/);
  const login = await page.evaluate(() => {
    const f = '/save/scores_login.json';
    return { mode: Module.FS.stat(f).mode & 0o777, text: new TextDecoder().decode(Module.FS.readFile(f)) };
  });
  assert.equal(login.mode, 0o600);
  const token = JSON.parse(login.text).token;
  assert.ok(token && token.length >= 16, 'a token is kept');
  assert.ok(!page.url().includes(token) && !JSON.stringify(await scoresState(page)).includes(token),
    'the token is neither in the address nor in the page\'s state');

  await s.startSound(page);
  const over = await playRound(page);
  const sent = await untilScores(page, (st) => st.pending === 0 && st.lastRound !== '', 'the round\'s upload');
  const v = await verdict(svc.url, sent.lastRound);
  assert.equal(v.status, 'verified', JSON.stringify(v));
  // The player's lifetime values on the service, moved by the verified round alone, are the save's
  // totals that the game posted at the round's end.
  const d = await s.dump(page);
  for (const board of ['steam_2', 'steam_4']) {
    const b = await (await fetch(`${svc.url}/v1/leaderboards/${board}?period=all&limit=10`)).json();
    const mine = b.entries.find((e) => e.name === sent.name);
    assert.ok(mine, `${board}: ${JSON.stringify(b)}`);
    assert.ok(posted(d, board) !== undefined, `the game posted ${board}`);
    assert.equal(mine.value, posted(d, board), board);
  }

  // The game-over panel's challenge button opens the service's screen: the achievements' page for
  // 8 s, then 4 s each board and period, the total score's all-time page fourth, with the player's
  // row lit (a round of no points puts no one on the best score's).
  let at = await s.until(page, (d) => d.tick >= over.tick + 130 && s.instance(d, 'btn_go_challenge')?.visible === 1,
    { what: 'the panel' });
  await s.tapInstance(page, at, 'btn_go_challenge');
  at = await s.until(page, (d) => d.counts.achievements_screen === 1, { what: 'the service screen' });
  const opened = at.tick;
  await s.until(page, (d) => d.tick >= opened + (8 + 3 * 4 + 1) * 60, { what: 'the total score\'s page', timeout: 30000 });
  await s.shot(page, 'scores_board.png');
  const view = await page.evaluate(() => window.rivetfall.scoresState());
  assert.equal(view.available, true);
  assert.deepEqual(problems(page, svc.url), []);
});

test('with the service down the page plays on and keeps the round in its storage; after a reload with the service back, the queue goes out', async (t) => {
  const db = path.join(work, 'two.sqlite');
  let svc = await startService(db);
  const port = svc.port;
  t.after(() => svc.stop());
  const context = await browser.createBrowserContext();
  t.after(() => context.close());
  const page = await s.phonePage(context);
  const query = `?seed=5&scores=${encodeURIComponent(svc.url)}`;
  await s.openGame(page, site.url, query);
  const { name } = await untilScores(page, (st) => st.available, 'the log-in');
  await svc.stop();

  await s.startSound(page);
  await s.playUntilRound(page);
  // The frames go on as ever while the client's requests find nobody.
  const d0 = await s.dump(page), t0 = Date.now();
  await new Promise((r) => setTimeout(r, 5000));
  const d1 = await s.dump(page), rate = (d1.tick - d0.tick) / ((Date.now() - t0) / 1000);
  assert.ok(rate > 54 && rate < 63, `${rate.toFixed(1)} ticks a second`);
  await s.until(page, (d) => d.control_game.state === 'game over', { what: 'game over', timeout: 150000 });
  const waiting = await untilScores(page, (st) => !st.available && st.pending >= 1, 'the queue');
  const queued = await page.evaluate(() => Module.FS.readdir('/save/scores_queue').filter((n) => !n.startsWith('.')));
  assert.equal(queued.length, waiting.pending);
  assert.ok(queued.some((n) => n.endsWith('.round')), queued.join(' '));
  // In the browser's storage too, for the next visit.
  await page.waitForFunction(() => !window.rivetfall.saving());
  const kept = await stored(page);
  for (const n of queued) assert.ok(kept.includes(`/save/scores_queue/${n}`), `${n} in ${kept.join(' ')}`);

  svc = await startService(db, port);
  const answers = [];
  page.on('response', (r) => { if (r.url().startsWith(svc.url)) answers.push(r); });
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => window.rivetfall.ready);
  const sent = await untilScores(page, (st) => st.pending === 0 && st.lastRound !== '', 'the queue to drain');
  // The site's service worker (which controls the reloaded page) neither answered nor kept any of it.
  assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the worker controls the page');
  assert.ok(answers.some((r) => r.url().endsWith('/v1/rounds') && r.status() === 202));
  for (const r of answers) assert.equal(r.fromServiceWorker(), false, r.url());
  const cached = await page.evaluate(async () => {
    const urls = [];
    for (const n of await caches.keys()) for (const q of await (await caches.open(n)).keys()) urls.push(q.url);
    return urls;
  });
  assert.deepEqual(cached.filter((u) => u.startsWith(svc.url)), []);
  assert.equal(sent.name, name, 'the same player');
  assert.equal((await verdict(svc.url, sent.lastRound)).status, 'verified');
  await page.waitForFunction(() => !window.rivetfall.saving());
  assert.deepEqual((await stored(page)).filter((k) => k.startsWith('/save/scores_queue/')), []);
  assert.deepEqual(problems(page, svc.url), []);
});
