// Replays on the page: a round played by touch is kept and verifies in the native game, the
// menu shares it as a link, a file dropped on the page is watched to its game over without
// touching the save, and a native replay verifies in the page's build under node.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from './server.mjs';
import * as s from './support.mjs';

const webNode = process.env.RIVETFALL_WEB_NODE ?? path.join(s.top, 'build-web-node/rivetfall.js');

let server, browser;
before(async () => {
  server = await serve(s.site);
  browser = await s.launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// The game's verdict on a replay file: its exit status and its one line.
function verify(command, args) {
  const run = spawnSync(command, args, { encoding: 'utf8' });
  return { status: run.status, line: run.stdout.trim() ? JSON.parse(run.stdout.trim()) : null, err: run.stderr };
}

// A short round recorded by the native runner: the play button, the tutorial's tap (a bag
// thrown), then nothing until the fence is spent and a robot passes.
function nativeReplay(profile, display) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rivetfall-replay-'));
  fs.writeFileSync(path.join(work, 'round.rfs'), [
    'wait 130', 'tap 160 390', 'until control_game.state == "tutorial" max 3000', 'tap 160 60',
    'until control_game.state == "game over" max 36000', ''].join('\n'));
  execFileSync(s.native, ['--headless', '--seed', '4', '--profile', profile, '--display', display,
    '--save-dir', work, '--record', '--script', path.join(work, 'round.rfs')]);
  const [name] = fs.readdirSync(path.join(work, 'replays'));
  const file = path.join(work, 'replays', name);
  const header = JSON.parse(fs.readFileSync(file, 'latin1').split('\n')[0]);
  return { work, file, bytes: fs.readFileSync(file), header };
}

// The save folder as the browser's storage holds it (IDBFS's records: each path and when it was
// written), or null when there is none.
const storedSave = (page) => page.evaluate(() => new Promise((resolve) => {
  const open = indexedDB.open('/save');
  open.onerror = () => resolve(null);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
    const kept = [];
    db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor().onsuccess = (ev) => {
      const c = ev.target.result;
      if (!c) { db.close(); resolve(kept.sort()); return; }
      kept.push(`${c.key} ${new Date(c.value.timestamp).getTime()}`);
      c.continue();
    };
  };
}));

test('a round played by touch is kept as a replay, which the native game verifies; the menu shares it as a link that watches it, the save untouched', async () => {
  const context = await browser.createBrowserContext();
  await context.overridePermissions(server.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const page = await s.phonePage(context);
  await s.openGame(page, server.url, '?seed=3');
  await s.startSound(page);
  await s.playUntilRound(page);
  const d = await s.until(page, (d) => d.control_game.state === 'game over', { what: 'game over', timeout: 120000 });
  const bytes = Buffer.from(await page.evaluate(() => Array.from(window.rivetfall.lastReplay() ?? [])));
  assert.ok(bytes.length > 0, 'the round is kept');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rivetfall-page-replay-'));
  try {
    const file = path.join(work, 'page.rfr');
    fs.writeFileSync(file, bytes);
    const header = JSON.parse(bytes.toString('latin1').split('\n')[0]);
    assert.equal(header.seed, '3');
    const v = verify(s.native, ['--headless', '--replay', file]);
    assert.equal(v.status, 0, `the native verdict: ${JSON.stringify(v.line)} ${v.err}`);
    assert.equal(v.line.verified, true);
    // The replay holds what the round's end saved (a bot deactivated later in that tick shows
    // on the panel, not in the save).
    // The first round's lifetime sums, by the save's rule that an increment by 0 adds 1.
    const stats = d.save.stats;
    const added = (v) => (v === 0 ? 1 : v);
    assert.equal(v.line.points, header.results.points);
    assert.deepEqual(
      [added(header.results.points), header.results.round_time, added(header.results.coins_collected)],
      [stats.score_lifetime, stats.time_survived, stats.coins_collected]);
    assert.equal(header.ticks, v.line.ticks);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }

  // Headless Chromium on Linux has no share sheet: the link is copied and shown.
  await s.openMenu(page);
  await page.click('#share-replay');
  await page.waitForSelector('#replay-link');
  const link = await page.$eval('#replay-link', (a) => a.href);
  assert.equal(new URL(link).searchParams.get('replay'), bytes.toString('base64url'));
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
  assert.ok(link.length <= 8192, `the link is ${link.length} characters`);
  await s.shot(page, 'replay_shared.png');

  // The link watches the round to its game over on the same browser, whose save and kept
  // rounds stay as they were.
  while (await page.evaluate(() => window.rivetfall.saving())) await new Promise((r) => setTimeout(r, 50));
  const before = await storedSave(page);
  const saved = (await s.dump(page)).save;
  assert.ok(before.some((k) => k.startsWith('/save/rivetfall.vk ')) && before.some((k) => k.startsWith('/save/replays/')),
    `the save and the round are stored: ${before}`);
  await page.goto(link, { waitUntil: 'load' });
  await page.evaluate(() => window.rivetfall.ready);
  for (let i = 0; i < 3; i++) await page.click('#watch-speed');
  const w = await s.until(page, (d) => d.control_game.state === 'game over', { what: 'the watched game over', timeout: 60000 });
  assert.equal(w.control_game.points, d.control_game.points);
  assert.equal(w.page.watch, 8);
  assert.deepEqual(await storedSave(page), before);
  // Escape leaves for the title, whose game has the player's save again.
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.keyboard.press('Escape')]);
  assert.equal(new URL(page.url()).search, '');
  await page.evaluate(() => window.rivetfall.ready);
  assert.deepEqual((await s.dump(page)).save, saved);
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('a replay file dropped on the page is watched to its game over, paused and sped up, writing no save', async () => {
  const r = nativeReplay('none', '640x960');
  try {
    const context = await browser.createBrowserContext();
    const page = await s.phonePage(context);
    const said = [];
    page.on('console', (m) => said.push(m.text()));
    await s.openGame(page, server.url, '?seed=1');
    await s.until(page, (d) => d.tick >= 60, { what: 'the title' });
    while (await page.evaluate(() => window.rivetfall.saving())) await new Promise((r) => setTimeout(r, 50));
    const before = await storedSave(page);
    // The file as a drop from the desktop would bring it.
    await Promise.all([
      page.waitForNavigation({ waitUntil: 'load' }),
      page.evaluate((b64) => {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const dt = new DataTransfer();
        dt.items.add(new File([bytes], 'round.rfr'));
        window.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, cancelable: true, bubbles: true }));
      }, r.bytes.toString('base64')),
    ]);
    assert.equal(new URL(page.url()).searchParams.get('replay'), r.bytes.toString('base64url'));
    await page.evaluate(() => window.rivetfall.ready);
    let d = await s.dump(page);
    // Made as it was recorded: its profile and its display's screen (the phone's own is 693 high).
    assert.equal(d.page.watch, 1);
    assert.equal(d.globals.screen_height, 480);
    assert.equal(d.globals.os, 'none');

    // The pause holds every tick; the bar's button and a tap on the game both toggle it.
    d = await s.until(page, (d) => d.tick >= 200, { what: 'tick 200' });
    await page.click('#watch-pause');
    const held = (await s.dump(page)).tick;
    await new Promise((r) => setTimeout(r, 400));
    d = await s.dump(page);
    assert.equal(d.tick, held);
    assert.ok(d.page.watch < 0);
    await s.shot(page, 'watch_paused.png');
    await s.tapScreen(page, d, 160, 400);
    d = await s.until(page, (d) => d.tick > held, { what: 'the watch resumed' });
    assert.equal(d.page.watch, 1);
    for (const speed of [2, 4, 8]) {
      await page.click('#watch-speed');
      assert.equal(await page.$eval('#watch-speed', (b) => b.textContent), `${speed}\u00d7`);
    }
    d = await s.until(page, (d) => d.control_game.state === 'game over', { what: 'the watched game over', timeout: 60000 });
    assert.ok(d.tick >= r.header.ticks, `game over at tick ${d.tick}, recorded at ${r.header.ticks}`);
    assert.equal(d.control_game.points, r.header.results.points);
    await new Promise((r) => setTimeout(r, 1000));
    await s.shot(page, 'watch_game_over.png');
    assert.ok(said.some((t) => /played to its end with the results it recorded/.test(t)), said.join('\n'));

    // Nothing of the save: the browser's storage as it was before, and no round kept.
    assert.deepEqual(await storedSave(page), before);
    assert.equal(await page.evaluate(() => window.rivetfall.lastReplay()), null);

    // Leave: the page's own title again, with its own game.
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#watch-leave')]);
    assert.equal(new URL(page.url()).search, '');
    await page.evaluate(() => window.rivetfall.ready);
    assert.equal((await s.dump(page)).page.watch, 0);
    assert.deepEqual(page.problems, []);
    await context.close();
  } finally {
    fs.rmSync(r.work, { recursive: true, force: true });
  }
});

test('a replay recorded by the native runner verifies in the page\'s build under node', { skip: !fs.existsSync(webNode) && `no ${webNode} (make web-node)` }, () => {
  const r = nativeReplay('linux', '640x960');
  try {
    const v = verify(process.execPath, [webNode, '--headless', '--replay', r.file]);
    assert.equal(v.status, 0, `${JSON.stringify(v.line)} ${v.err}`);
    assert.deepEqual(v.line, { points: r.header.results.points, reason: '', tick: null, ticks: r.header.ticks, verified: true });
    // A replay whose results were tampered with is refused there too.
    const text = r.bytes.toString('latin1');
    const forged = text.replace(`"points":${r.header.results.points}`, `"points":${r.header.results.points + 1}`);
    assert.notEqual(forged, text);
    fs.writeFileSync(r.file, Buffer.from(forged, 'latin1'));
    const f = verify(process.execPath, [webNode, '--headless', '--replay', r.file]);
    assert.equal(f.status, 1);
    assert.equal(f.line.verified, false);
  } finally {
    fs.rmSync(r.work, { recursive: true, force: true });
  }
});
