// What the browser tests share: Chromium with a phone's screen, the page's state, touches on the
// game's logical screen, and the errors a page raised.
import puppeteer from 'puppeteer-core';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const top = path.resolve(here, '../..');
export const site = process.env.RIVETFALL_SITE ?? path.join(top, 'build-web/site');
export const shots = process.env.RIVETFALL_WEB_SHOTS ?? path.join(top, 'build-web/test-shots');

// An upright phone: 390 × 844 CSS pixels at three device pixels each, a touch screen.
export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export async function launch(extraArgs = []) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    // The sandbox needs user namespaces, which a CI container may not give.
    args: ['--no-sandbox', '--autoplay-policy=user-gesture-required', '--mute-audio', ...extraArgs],
  });
}

// A page of the given browser context on the phone, with everything it throws or logs as an
// error kept in page.problems.
export async function phonePage(context, viewport = phone) {
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') page.problems.push(`console error: ${m.text()}`);
  });
  page.on('requestfailed', (r) => page.problems.push(`request failed: ${r.url()}`));
  await page.setViewport(viewport);
  return page;
}

// Opens the game and waits for its first frame.
export async function openGame(page, url, query = '') {
  await page.goto(url + query, { waitUntil: 'load' });
  await page.waitForFunction(() => !!window.rivetfall, { timeout: 20000 });
  await page.evaluate(() => window.rivetfall.ready);
}

export const dump = (page) => page.evaluate(() => window.rivetfall.dump());

// Polls the state dump until test(d) holds; returns that dump.
export async function until(page, test, { timeout = 30000, what = 'a condition' } = {}) {
  const end = Date.now() + timeout;
  let d = await dump(page);
  while (!test(d)) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; state ${d?.control_game?.state}, tick ${d?.tick}`);
    await new Promise((r) => setTimeout(r, 50));
    d = await dump(page);
  }
  return d;
}

export const instance = (d, kind) => d.instances.find((i) => i.kind === kind);

// Where a point of the game's logical screen lies on the page, through the canvas's rectangle.
export async function pageXY(page, d, x, y) {
  const r = await page.$eval('#canvas', (c) => {
    const b = c.getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return {
    x: r.left + ((x + 0.5) * r.width) / d.globals.screen_width,
    y: r.top + ((y + 0.5) * r.height) / d.globals.screen_height,
  };
}

// A finger's tap at a point of the logical screen.
export async function tapScreen(page, d, x, y) {
  const p = await pageXY(page, d, x, y);
  await page.touchscreen.tap(p.x, p.y);
}

// A finger's tap on an instance of the room (a button), where the camera shows it.
export async function tapInstance(page, d, kind) {
  const i = instance(d, kind);
  if (!i) throw new Error(`no ${kind} on the screen`);
  await tapScreen(page, d, i.x - d.camera.x, i.y - d.camera.y);
}

// The first tap starts the sound and counts for nothing else.
export async function startSound(page) {
  await page.waitForSelector('#tap-to-play:not(.hidden)');
  const box = await (await page.$('#tap-to-play')).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForSelector('#tap-to-play.hidden');
}

export async function shot(page, name) {
  const fs = await import('node:fs/promises');
  await fs.mkdir(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, name) });
}

// The native game, for the headless runner's pictures.
export const native = process.env.RIVETFALL_NATIVE ?? path.join(top, 'build/rivetfall');
