// The page on a phone's real screen and on a desktop: the safe-area insets, a phone turned
// sideways, the save exported and imported, storage that fails, and keyboard play.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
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

// The night sky's colour that the page's bars take (back_sky's darkest).
const sky = [0x12, 0x16, 0x30];
const insets = { top: 47, bottom: 34, left: 0, right: 0 };

test('with a notch and a home bar, nothing of the game lies under the insets', async () => {
  const context = await browser.createBrowserContext();
  const page = await s.phonePage(context);
  await s.safeAreaInsets(page, insets);
  await s.openGame(page, server.url, '?seed=1');
  await s.startSound(page);
  const d = await s.until(page, (d) => d.tick >= 125, { what: 'the title' });
  const safe = d.page.safe_area;
  assert.deepEqual(safe, { left: 0, top: 47, width: 390, height: 844 - 47 - 34 });
  // The screen is the safe rectangle's shape: 320 wide, 320 × 763 / 390 high.
  assert.equal(d.globals.screen_width, 320);
  assert.equal(d.globals.screen_height, Math.round((320 * safe.height) / safe.width));
  const r = await page.$eval('#canvas', (c) => c.getBoundingClientRect().toJSON());
  const within = (a, b) => a >= b - 1e-6;
  assert.ok(within(r.left, safe.left) && within(r.top, safe.top) &&
    within(safe.left + safe.width, r.right) && within(safe.top + safe.height, r.bottom),
    `canvas ${JSON.stringify(r)} within the safe rectangle ${JSON.stringify(safe)}`);
  assert.ok(r.width > 389, `the canvas fills the width (${r.width})`);
  await s.shot(page, 'safe_area_title.png');

  // Every pixel outside the canvas is the sky's colour, but for the page's own menu button.
  const button = await page.$eval('#menu-button', (b) => b.getBoundingClientRect().toJSON());
  const strange = await s.pixelsOutside(page, r, button, sky);
  assert.equal(strange.count, 0, `${strange.count} pixels in the bars are not the sky's colour, first ${strange.first}`);
  // The button lies in the bottom inset, clear of the canvas.
  assert.ok(button.top >= r.bottom, `the menu button ${JSON.stringify(button)} is below the canvas`);
  // In a round too: the pause button and the score sit below the notch.
  await s.playUntilRound(page);
  await new Promise((r) => setTimeout(r, 500));
  await s.shot(page, 'safe_area_round.png');
  const inRound = await s.pixelsOutside(page, r, button, sky);
  assert.equal(inRound.count, 0, `${inRound.count} pixels in the bars are not the sky's colour in a round, first ${inRound.first}`);
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('turned sideways during a round, the notice covers the game and the round pauses', async () => {
  const context = await browser.createBrowserContext();
  const page = await s.phonePage(context);
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setPermission', { permission: { name: 'screen-wake-lock' }, setting: 'granted',
    origin: new URL(server.url).origin, browserContextId: context.id });
  await s.openGame(page, server.url, '?seed=2');
  await s.startSound(page);
  assert.equal((await s.dump(page)).page.wake_lock, 'released', 'the title lets the screen sleep');
  await s.playUntilRound(page);
  await s.until(page, (d) => d.page.wake_lock === 'held', { what: 'the screen kept on in the round', timeout: 5000 });
  await page.setViewport({ ...s.phone, width: 844, height: 390, isLandscape: true });
  await page.waitForSelector('#upright-notice:not(.hidden)');
  let d = await s.until(page, (d) => d.control_game.state === 'paused', { what: 'the pause', timeout: 5000 });
  assert.equal(d.page.sideways, true);
  await s.until(page, (d) => d.page.wake_lock === 'released', { what: 'the wake lock let go in the pause', timeout: 5000 });
  await s.shot(page, 'sideways.png');
  await page.setViewport(s.phone);
  await page.waitForSelector('#upright-notice.hidden');
  const upright = await s.dump(page);
  await new Promise((r) => setTimeout(r, 1000));
  d = await s.dump(page);
  assert.ok(d.tick > upright.tick, 'the game runs again');
  assert.equal(d.control_game.state, 'paused', 'the pause panel waits for the player');
  assert.equal(d.page.sideways, false);
  await s.shot(page, 'upright_again.png');
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('after a round: the browser is asked to keep the save, which exports and imports back', async () => {
  const context = await browser.createBrowserContext();
  const page = await s.phonePage(context);
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'rivetfall-downloads-'));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rivetfall-import-'));
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, browserContextId: context.id });
  await s.openGame(page, server.url, '?seed=3');
  await s.startSound(page);
  let d = await s.dump(page);
  assert.equal(d.page.persist, 'not asked');
  d = await s.playUntilRound(page);
  assert.equal(d.page.persist, 'not asked', 'nothing to lose yet');
  d = await s.until(page, (d) => d.control_game.state === 'game over', { what: 'game over', timeout: 90000 });
  d = await s.until(page, (d) => d.page.persist !== 'asked', { what: 'the answer to persist()', timeout: 5000 });
  assert.ok(['granted', 'denied'].includes(d.page.persist), `persist() answered ${d.page.persist}`);
  const afterRound = d.save;
  assert.ok(afterRound.stats?.time_survived_best > 0, JSON.stringify(afterRound));

  // Export: the save file, as a download named rivetfall.vk.
  await s.openMenu(page);
  await page.click('#export-save');
  const exported = path.join(downloads, 'rivetfall.vk');
  for (let i = 0; i < 100 && !fs.existsSync(exported); i++) await new Promise((r) => setTimeout(r, 50));
  const bytes = fs.readFileSync(exported);
  assert.deepEqual([...bytes], await page.evaluate(() => [...Module.FS.readFile('/save/rivetfall.vk')]));

  // Garbage is refused, says why, and changes nothing.
  const garbage = path.join(work, 'garbage.vk');
  fs.writeFileSync(garbage, Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x00, 0xff, 0x13, 0x37]));
  await page.evaluate(() => { window.notReloaded = true; });
  await s.importSave(page, garbage);
  await page.waitForFunction(() => /not imported/.test(document.getElementById('menu-message').textContent));
  assert.match(await page.$eval('#menu-message', (e) => e.textContent), /not imported: it is not a text file/);
  await s.shot(page, 'import_refused.png');
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(await page.evaluate(() => window.notReloaded), true);
  assert.deepEqual((await s.dump(page)).save, afterRound);

  // Another save taken: the page starts again from it.
  const other = path.join(work, 'other.vk');
  fs.writeFileSync(other, '[currency]\ncoins=4242\n');
  await s.importSave(page, other);
  await page.waitForFunction(() => !window.notReloaded, { timeout: 10000 });
  await page.evaluate(() => window.rivetfall.ready);
  assert.deepEqual((await s.dump(page)).save, { currency: { coins: 4242 } });

  // And the exported one back.
  await s.openMenu(page);
  await page.evaluate(() => { window.notReloaded = true; });
  await s.importSave(page, exported);
  await page.waitForFunction(() => !window.notReloaded, { timeout: 10000 });
  await page.evaluate(() => window.rivetfall.ready);
  assert.deepEqual((await s.dump(page)).save, afterRound);
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => window.rivetfall.ready);
  assert.deepEqual((await s.dump(page)).save, afterRound, 'IndexedDB holds it');
  assert.deepEqual(page.problems, []);
  fs.rmSync(downloads, { recursive: true });
  fs.rmSync(work, { recursive: true });
  await context.close();
});

test('storage that refuses a write turns saving off, in the game\'s words', async () => {
  const context = await browser.createBrowserContext();
  const page = await s.phonePage(context);
  const said = [];
  page.on('console', (m) => said.push(m.text()));
  // The save folder reads back, but nothing more fits.
  await page.evaluateOnNewDocument(() => {
    IDBObjectStore.prototype.put = () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  });
  await s.openGame(page, server.url, '?seed=3');
  await s.startSound(page);
  await s.playUntilRound(page);
  await s.until(page, (d) => d.control_game.state === 'game over', { what: 'game over', timeout: 90000 });
  const words = 'Progress is not being saved: the disk is full.';
  for (let i = 0; i < 100 && !said.some((t) => t.includes(words)); i++) await new Promise((r) => setTimeout(r, 50));
  assert.ok(said.some((t) => t.includes(words) && t.includes('QuotaExceededError')), said.join('\n'));
  assert.equal(said.filter((t) => t.includes(words)).length, 1, 'said once');
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('a desktop browser plays by keyboard as the Windows game does', async () => {
  const context = await browser.createBrowserContext();
  const page = await s.phonePage(context, s.desktop);
  await s.openGame(page, server.url, '?seed=4');
  let d = await s.dump(page);
  assert.deepEqual([d.globals.os, d.globals.touch, d.globals.screen_width, d.globals.screen_height],
    ['windows', 0, 320, 480]);
  await page.keyboard.press('Enter'); // the first key starts the sound
  await page.waitForSelector('#tap-to-play.hidden');
  d = await s.until(page, (d) => d.tick >= 125, { what: 'the title' });
  const play = s.instance(d, 'btn_play');
  const at = await s.pageXY(page, d, play.x - d.camera.x, play.y - d.camera.y);
  await page.mouse.click(at.x, at.y);
  d = await s.until(page, (d) => d.control_game.state === 'tutorial', { what: 'the tutorial', timeout: 20000 });
  // A click ends the tutorial, as in the window.
  const middle = await s.pageXY(page, d, 160, 300);
  await page.mouse.click(middle.x, middle.y);
  d = await s.until(page, (d) => d.player.tutorial === 0, { what: 'the round', timeout: 5000 });
  const x0 = d.player.x;
  await page.keyboard.down('ArrowLeft');
  d = await s.until(page, (d) => d.player.x < x0 - 20, { what: 'the bot going left', timeout: 5000 });
  await page.keyboard.up('ArrowLeft');
  const x1 = d.player.x;
  await page.keyboard.down('ArrowRight');
  d = await s.until(page, (d) => d.player.x > x1 + 20, { what: 'the bot going right', timeout: 5000 });
  await page.keyboard.up('ArrowRight');
  d = await s.until(page, (d) => d.player.can_throw === 1, { what: 'a bag in hand', timeout: 5000 });
  const bags = (d) => d.control_game.weapon_hit + d.control_game.weapon_miss + (d.counts.weapon_bag ?? 0);
  const thrown = bags(d);
  await page.keyboard.press('Space');
  await s.until(page, (d) => bags(d) > thrown,
    { what: 'a bag thrown', timeout: 5000 });
  assert.equal(await page.evaluate(() => document.scrollingElement.scrollTop + window.scrollY), 0, 'the page never scrolls');
  await s.shot(page, 'desktop_round.png');
  // The menu beside the screen pauses the round and enters fullscreen.
  await s.openMenu(page);
  await s.until(page, (d) => d.control_game.state === 'paused', { what: 'the pause under the menu', timeout: 5000 });
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === document.documentElement, { timeout: 5000 });
  await page.waitForSelector('#menu-sheet.hidden');
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('?profile= chooses the system as --profile does, and a bad one is the game\'s error', async () => {
  const context = await browser.createBrowserContext();
  const page = await s.phonePage(context);
  await s.openGame(page, server.url, '?profile=android');
  assert.equal((await s.dump(page)).globals.os, 'android');
  const bad = await s.phonePage(context);
  bad.problems = null; // the failure is the point
  await bad.goto(server.url + '?profile=amiga', { waitUntil: 'load' });
  await bad.waitForFunction(() => document.getElementById('status').classList.contains('failed'), { timeout: 20000 });
  assert.match(await bad.$eval('#status-text', (e) => e.textContent), /--profile: amiga not in/);
  await s.shot(bad, 'bad_profile.png');
  await context.close();
});
