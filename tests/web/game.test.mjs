// The browser build played in headless Chromium on a phone's screen, by touch.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from './server.mjs';
import * as s from './support.mjs';

let server, browser;
before(async () => {
  server = await serve(s.site);
  browser = await s.launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const notSaving = 'Progress is not being saved';

test('a phone reaches the title as the profile without a system, its screen from the viewport', async () => {
  const context = await browser.createBrowserContext();
  const page = await s.phonePage(context);
  await s.openGame(page, server.url, '?seed=1');
  const d = await s.dump(page);
  assert.equal(d.globals.os, 'none');
  assert.equal(d.globals.touch, 1);
  // 844 / 390 tall: 320 wide and 320 × 844 / 390 high.
  assert.equal(d.globals.screen_width, 320);
  assert.equal(d.globals.screen_height, 693);
  assert.equal(d.control_game.state, 'loading');
  // The canvas fills the width and is centred, with bars above and below if any.
  const r = await page.$eval('#canvas', (c) => c.getBoundingClientRect().toJSON());
  assert.ok(Math.abs(r.width - 390) < 1, `canvas ${r.width} wide`);
  assert.ok(Math.abs(r.top + r.height / 2 - 422) < 1, `canvas centred at ${r.top + r.height / 2}`);
  // The overlay asks for a gesture only while the sound waits for one (puppeteer's evaluations
  // count as one here; tests/web/audio.test.mjs plays a page that has had none).
  const asks = await page.evaluate(() => [!document.getElementById('tap-to-play').classList.contains('hidden'),
    window.rivetfall.audio()]);
  assert.deepEqual(asks, [asks[1] !== 'running', asks[1]]);
  await s.until(page, (d) => d.tick >= 125, { what: 'the logo in place' });
  await s.shot(page, 'title.png');
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('the canvas shows what the headless runner draws at the same tick', async () => {
  const context = await browser.createBrowserContext();
  const page = await s.phonePage(context);
  await s.openGame(page, server.url, '?seed=7');
  await s.until(page, (d) => d.tick >= 90, { what: 'tick 90' });
  // The tick and the pixels in one task, between two frames.
  const seen = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = window.rivetfall.dump();
    const px = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    return { tick: d.tick, w: c.width, h: c.height, pixels: Array.from(px) };
  });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rivetfall-web-'));
  const script = path.join(work, 'shot.rfs');
  fs.writeFileSync(script, `wait ${seen.tick}\nshot ${path.join(work, 'shot.png')}\n`);
  execFileSync(s.native, ['--headless', '--profile', 'none', '--display', '1170x2532', '--seed', '7',
    '--save-dir', work, '--script', script]);
  const png = fs.readFileSync(path.join(work, 'shot.png')).toString('base64');
  fs.rmSync(work, { recursive: true });
  const expected = await page.evaluate(async (png) => {
    const img = new Image();
    img.src = `data:image/png;base64,${png}`;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return { w: img.width, h: img.height, pixels: Array.from(g.getImageData(0, 0, img.width, img.height).data) };
  }, png);
  assert.deepEqual([seen.w, seen.h], [expected.w, expected.h]);
  let differ = 0;
  for (let i = 0; i < seen.pixels.length; i += 4) {
    if (seen.pixels[i] !== expected.pixels[i] || seen.pixels[i + 1] !== expected.pixels[i + 1] ||
        seen.pixels[i + 2] !== expected.pixels[i + 2]) differ++;
  }
  assert.equal(differ, 0, `${differ} pixels differ at tick ${seen.tick}`);
  await context.close();
});

test('a round by touch: play, the intro, throws, game over; a reload keeps the save', async () => {
  const context = await browser.createBrowserContext();
  const page = await s.phonePage(context);
  await s.openGame(page, server.url, '?seed=1');
  let d = await s.until(page, (d) => d.tick >= 125, { what: 'the title' });
  // The first tap is the play button's own, whether or not it is the one that starts the sound.
  await s.tapInstance(page, d, 'btn_play');
  d = await s.until(page, (d) => d.globals.cinematic !== 'start', { what: 'the intro', timeout: 3000 });
  assert.equal(await page.$eval('#tap-to-play', (e) => e.classList.contains('hidden')), true);
  d = await s.until(page, (d) => d.globals.cinematic === 'open door', { what: 'the intro', timeout: 10000 });
  await s.shot(page, 'intro.png');
  d = await s.until(page, (d) => d.control_game.state === 'tutorial', { what: 'the tutorial', timeout: 20000 });
  // A tap above the roof line ends the tutorial and throws a bag; then two fingers at once.
  await s.tapScreen(page, d, 160, 60);
  d = await s.until(page, (d) => d.player.tutorial === 0, { what: 'the round', timeout: 5000 });
  const left = await s.pageXY(page, d, 60, 40), right = await s.pageXY(page, d, 260, 40);
  const one = await page.touchscreen.touchStart(left.x, left.y);
  const two = await page.touchscreen.touchStart(right.x, right.y);
  await one.end();
  await two.end();
  d = await s.until(page, (d) => d.control_game.weapon_hit + d.control_game.weapon_miss >= 1 || d.counts.weapon_bag > 0,
    { what: 'a bag thrown', timeout: 5000 });
  // Then at the baddies as they climb: one finger steers below the roof line, under a baddie,
  // and a second taps above it to throw when the bot is over the baddie.
  const steer = await s.pageXY(page, d, 160, 300);
  const finger = await page.touchscreen.touchStart(steer.x, steer.y);
  for (let i = 0; i < 200 && d.control_game.bots_deactivated === 0 && d.control_game.state !== 'game over'; i++) {
    const baddie = d.instances.find((b) => b.kind.startsWith('baddie') && b.visible && b.y > d.camera.y + 150);
    if (baddie) {
      const at = await s.pageXY(page, d, Math.max(0, Math.min(319, baddie.x - d.camera.x)), 300);
      await finger.move(at.x, at.y);
      if (Math.abs(d.player.x - baddie.x) < 6) await s.tapScreen(page, d, 160, 60);
    }
    await new Promise((r) => setTimeout(r, 100));
    d = await s.dump(page);
    if (i === 20) await s.shot(page, 'round.png');
  }
  await finger.end();
  assert.ok(d.control_game.bots_deactivated >= 1, 'a baddie is hit by touch');
  d = await s.until(page, (d) => d.control_game.state === 'game over', { what: 'game over', timeout: 90000 });
  await new Promise((r) => setTimeout(r, 1500));
  await s.shot(page, 'game_over.png');
  const saved = (await s.dump(page)).save;
  assert.ok(saved.stats?.time_survived_best > 0, `the round is saved: ${JSON.stringify(saved)}`);
  // The save reaches IndexedDB in the background; a reload reads it back.
  await page.waitForFunction(() => !window.rivetfall.saving?.(), { timeout: 5000 }).catch(() => {});
  await new Promise((r) => setTimeout(r, 500));
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => window.rivetfall.ready);
  assert.deepEqual((await s.dump(page)).save, saved);
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('a hidden tab pauses the round and nothing ticks until it is back', async () => {
  const context = await browser.createBrowserContext();
  const page = await s.phonePage(context);
  await s.openGame(page, server.url, '?seed=2');
  let d = await s.until(page, (d) => d.tick >= 125, { what: 'the title' });
  await s.tapInstance(page, d, 'btn_play');
  d = await s.until(page, (d) => d.control_game.state === 'tutorial', { what: 'the tutorial', timeout: 20000 });
  await s.tapScreen(page, d, 160, 60);
  await s.until(page, (d) => d.player.tutorial === 0, { what: 'the round', timeout: 5000 });
  // Another tab in front hides this one.
  const other = await context.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden');
  const away = await s.dump(page);
  await new Promise((r) => setTimeout(r, 1000));
  const later = await s.dump(page);
  assert.equal(later.tick, away.tick, 'nothing ticks in a hidden tab');
  await page.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'visible');
  // The hidden tab posted the pause; the first tick back takes it up.
  d = await s.until(page, (d) => d.tick > later.tick + 1, { what: 'ticks again' });
  assert.equal(d.control_game.state, 'paused');
  assert.ok(d.tick - later.tick < 10, `${d.tick - later.tick} ticks at once after coming back`);
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('saving is off, and said so, when storage is refused or another tab saves', async () => {
  const context = await browser.createBrowserContext();
  const warnings = (page) => {
    const seen = [];
    page.on('console', (m) => seen.push(m.text()));
    return seen;
  };
  // The notice is told once the game's first steps ran, which may be after the first frame.
  const told = async (seen, words) => {
    for (let i = 0; i < 60 && !seen.some((t) => words.every((w) => t.includes(w))); i++)
      await new Promise((r) => setTimeout(r, 50));
    return seen.some((t) => words.every((w) => t.includes(w)));
  };
  // A second tab of the same site: the first holds the save.
  const first = await s.phonePage(context);
  await s.openGame(first, server.url);
  const second = await s.phonePage(context);
  const secondSays = warnings(second);
  await s.openGame(second, server.url);
  assert.ok(await told(secondSays, [notSaving, 'already running']), secondSays.join('\n'));
  await s.shot(second, 'second_tab.png');
  // Storage refused, as a private window may: the game runs and says so. (The other tabs close
  // first, so that the lock is not what turns saving off.)
  const problems = [...first.problems, ...second.problems];
  await first.close();
  await second.close();
  const refused = await s.phonePage(context);
  await refused.evaluateOnNewDocument(() => {
    IDBFactory.prototype.open = () => { throw new DOMException('refused', 'SecurityError'); };
  });
  const refusedSays = warnings(refused);
  await s.openGame(refused, server.url);
  assert.ok(await told(refusedSays, [notSaving, 'could not be read']), refusedSays.join('\n'));
  const d = await s.dump(refused);
  assert.equal(d.control_game.state, 'loading');
  assert.deepEqual([...problems, ...refused.problems], []);
  await context.close();
});
