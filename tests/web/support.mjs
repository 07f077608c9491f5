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

export async function launch() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    // The sandbox needs user namespaces, which a CI container may not give.
    args: ['--no-sandbox', '--autoplay-policy=user-gesture-required', '--mute-audio'],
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

// A desktop browser's window: no touch screen, a mouse.
export const desktop = { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

// The safe-area insets a phone's notch and home bar make, in CSS pixels (env(safe-area-inset-*)
// then reads them), set before the page loads.
export async function safeAreaInsets(page, insets) {
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
}

// From the title to a round by touch: play, the intro, a tap that ends the tutorial.
export async function playUntilRound(page) {
  let d = await until(page, (d) => d.tick >= 125 && !!instance(d, 'btn_play'), { what: 'the title' });
  await tapInstance(page, d, 'btn_play');
  d = await until(page, (d) => d.control_game.state === 'tutorial', { what: 'the tutorial', timeout: 20000 });
  await tapScreen(page, d, 160, 60);
  return until(page, (d) => d.player.tutorial === 0, { what: 'the round', timeout: 5000 });
}

// A screenshot's pixels outside `inside` and `skip` (page rectangles) that are not `rgb`: how
// many, and where the first is.
export async function pixelsOutside(page, inside, skip, rgb) {
  const png = (await page.screenshot({ encoding: 'base64' }));
  return page.evaluate(async (png, inside, skip, rgb) => {
    const img = new Image();
    img.src = `data:image/png;base64,${png}`;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    const k = img.width / window.innerWidth;
    const within = (r, x, y) => x >= Math.floor(r.left * k) && x < Math.ceil(r.right * k) &&
      y >= Math.floor(r.top * k) && y < Math.ceil(r.bottom * k);
    let count = 0, first = null;
    for (let y = 0; y < img.height; y++)
      for (let x = 0; x < img.width; x++) {
        if (within(inside, x, y) || (skip && within(skip, x, y))) continue;
        const i = (y * img.width + x) * 4;
        if (px[i] !== rgb[0] || px[i + 1] !== rgb[1] || px[i + 2] !== rgb[2]) {
          if (!first) first = `(${x}, ${y}) rgb(${px[i]}, ${px[i + 1]}, ${px[i + 2]})`;
          count++;
        }
      }
    return { count, first };
  }, png, inside, skip, rgb);
}

// The page's menu, opened.
export async function openMenu(page) {
  await page.waitForSelector('#menu-button:not(.hidden)');
  await page.click('#menu-button');
  await page.waitForSelector('#menu-sheet:not(.hidden)');
}

// The menu's Import save with `file` picked (the menu open).
export async function importSave(page, file) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#import-save')]);
  await chooser.accept([file]);
}
