// The site as an app: installable, started a second time without the network, updated whole and
// never mixed, and clear when it is opened as a file or from an address that is not secure.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from './server.mjs';
import * as s from './support.mjs';

let browser;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rivetfall-app-'));
before(async () => { browser = await s.launch(); });
after(async () => {
  await browser?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

const manifest = JSON.parse(fs.readFileSync(path.join(s.site, 'manifest.webmanifest'), 'utf8'));

// A copy of the built site that a test may change, as a new build of it would.
function copySite(name) {
  const dir = path.join(work, name);
  fs.cpSync(s.site, dir, { recursive: true });
  return dir;
}
// Another build of the site in `dir`: a changed page, then the build step that versions it.
function rebuild(dir, mark) {
  const page = path.join(dir, 'index.html');
  fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace('</body>', `<!-- ${mark} -->\n</body>`));
  execFileSync('cmake', [`-DRF_SITE=${dir}`, `-DRF_WORKER_SOURCE=${path.join(s.top, 'web/service-worker.js')}`,
    '-P', path.join(s.top, 'cmake/web_site_version.cmake')], { stdio: 'ignore' });
  return JSON.parse(fs.readFileSync(path.join(dir, 'version.json'), 'utf8')).build;
}

// Opens the game, then waits for the worker to be active and the page under it (a first visit's
// page is not: the worker comes after its first frame and takes the next start).
async function openControlled(page, url) {
  await s.openGame(page, url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  if (!(await page.evaluate(() => !!navigator.serviceWorker.controller))) {
    await page.reload({ waitUntil: 'load' });
    await page.evaluate(() => window.rivetfall.ready);
  }
  assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the worker controls the page');
}
const buildOf = (page) => page.waitForFunction(() => window.rivetfall.build, { timeout: 10000 })
  .then((h) => h.jsonValue());

test('Chromium finds the site installable, with whole-pixel icons and the maskable one in its safe zone', async (t) => {
  const server = await serve(s.site);
  t.after(() => server.close());
  // Not a context of its own: those are incognito, where nothing installs.
  const page = await s.phonePage(browser.defaultBrowserContext());
  t.after(() => page.close());
  await s.openGame(page, server.url);
  const cdp = await page.createCDPSession();
  const got = await cdp.send('Page.getAppManifest');
  assert.deepEqual(got.errors, []);
  assert.ok(got.url.endsWith('/manifest.webmanifest'), got.url);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.start_url, './');
  assert.equal(manifest.scope, './');
  // Every icon is served as an image at its stated size; outside the maskable one's circle of
  // 80 % there is only its background.
  const icons = [...manifest.icons, { src: 'icons/apple-touch-icon.png', sizes: '180x180' },
    { src: 'favicon.ico', sizes: '48x48' }];
  const seen = await page.evaluate(async (icons, ground) => {
    const out = [];
    for (const icon of icons) {
      const r = await fetch(icon.src);
      const image = await createImageBitmap(await r.blob());
      const c = new OffscreenCanvas(image.width, image.height);
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0);
      const px = g.getImageData(0, 0, image.width, image.height).data;
      let outside = 0, art = 0;
      const rgb = [1, 3, 5].map((i) => parseInt(ground.slice(i, i + 2), 16));
      for (let y = 0; y < image.height; y++) {
        for (let x = 0; x < image.width; x++) {
          const i = (y * image.width + x) * 4;
          const ground = px[i] === rgb[0] && px[i + 1] === rgb[1] && px[i + 2] === rgb[2] && px[i + 3] === 255;
          if (!ground) art++;
          const d = Math.hypot(x + 0.5 - image.width / 2, y + 0.5 - image.height / 2);
          if (d > 0.4 * image.width && !ground) outside++;
        }
      }
      out.push({ src: icon.src, type: r.headers.get('Content-Type'), size: `${image.width}x${image.height}`, outside, art });
    }
    return out;
  }, icons, manifest.background_color);
  for (const [i, icon] of icons.entries()) {
    assert.equal(seen[i].size, icon.sizes, icon.src);
    assert.match(seen[i].type, /^image\//, icon.src);
    assert.ok(seen[i].art > 0, `${icon.src} shows the art`);
    if (icon.purpose === 'maskable') assert.equal(seen[i].outside, 0, `${icon.src}: art outside the safe zone`);
  }
  const head = await page.evaluate(() => ({
    description: document.querySelector('meta[name=description]')?.content,
    apple: document.querySelector('meta[name=apple-mobile-web-app-capable]')?.content,
    title: document.querySelector('meta[name=apple-mobile-web-app-title]')?.content,
  }));
  assert.ok(head.description?.length > 20);
  assert.deepEqual([head.apple, head.title], ['yes', 'Rivetfall']);
  assert.deepEqual(page.problems, []);
});

test('the second start needs no network', async (t) => {
  const server = await serve(copySite('offline'));
  t.after(() => server.close());
  const context = await browser.createBrowserContext();
  t.after(() => context.close());
  const page = await s.phonePage(context);
  await openControlled(page, server.url);
  const build = await buildOf(page);
  // The network is cut for the page and for its worker: the server is gone too.
  await server.close();
  await page.setOfflineMode(true);
  const reached = await page.evaluate(() => fetch('not-of-the-site.txt').then(() => true, () => false));
  assert.equal(reached, false, 'the cut cuts');
  await page.close();
  const again = await s.phonePage(context);
  await again.setOfflineMode(true);
  await s.openGame(again, server.url, '?seed=3');
  assert.equal(await buildOf(again), build);
  const d = await s.dump(again);
  assert.equal(d.control_game.state, 'loading');
  // Only what the cut itself refused (the check above is not this page's) is a problem.
  assert.deepEqual(again.problems, []);
});

test('a new build is installed whole, waits, and takes over on the next start or a restart', async (t) => {
  // The site in a folder of the server's, as a host may put it.
  const dir = copySite('update');
  const server = await serve(work);
  t.after(() => server.close());
  const url = `${server.url}update/`;
  const context = await browser.createBrowserContext();
  t.after(() => context.close());
  const first = JSON.parse(fs.readFileSync(path.join(dir, 'version.json'), 'utf8')).build;
  let page = await s.phonePage(context);
  await openControlled(page, url);
  assert.equal(await buildOf(page), first);
  assert.equal(await page.$('#notice-updated'), null, 'a first visit is no update');

  // The second build is served; the open page reloads and runs the first one still, every file
  // from its cache, while the second installs beside it and waits.
  const second = rebuild(dir, 'the second build');
  const answers = [];
  page.on('response', (r) => answers.push(r));
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => window.rivetfall.ready);
  await page.waitForSelector('#notice-restart', { timeout: 20000 });
  assert.equal(await buildOf(page), first);
  assert.equal(await page.evaluate(() => document.documentElement.outerHTML.includes('the second build')), false);
  const ours = answers.filter((r) => r.url().startsWith(url) && !r.url().endsWith('service-worker.js'));
  assert.ok(ours.length >= 4, ours.map((r) => r.url()).join(' '));
  for (const r of ours) assert.ok(r.fromServiceWorker(), `${r.url()} came from the network`);
  await s.shot(page, 'notice_restart.png');

  // No page of the first build left: the next start is the second, and says so.
  await page.close();
  page = await s.phonePage(context);
  await s.openGame(page, url);
  assert.equal(await buildOf(page), second);
  await page.waitForSelector('#notice-updated');
  await s.shot(page, 'notice_updated.png');

  // A third build, and the player accepts the restart: the page reloads into it.
  const third = rebuild(dir, 'the third build');
  await page.reload({ waitUntil: 'load' });
  await page.waitForSelector('#notice-restart', { timeout: 20000 });
  assert.equal(await buildOf(page), second);
  const restarted = page.waitForNavigation({ waitUntil: 'load' });
  await page.click('#notice-restart button');
  await restarted;
  await page.evaluate(() => window.rivetfall.ready);
  assert.equal(await buildOf(page), third);
  await page.waitForSelector('#notice-updated');
  assert.equal(await page.evaluate(() => document.documentElement.outerHTML.includes('the third build')), true);
  // The caches of the builds before are gone.
  const caches = await page.evaluate(() => caches.keys());
  assert.deepEqual(caches.map((c) => c.split(' ').pop()), [third]);
  assert.deepEqual(page.problems, []);
});

test('opened as a file it says to serve it; from an address that is not secure it plays and says what it cannot do', async (t) => {
  const context = await browser.createBrowserContext();
  t.after(() => context.close());
  const page = await s.phonePage(context);
  await page.goto(`file://${path.join(s.site, 'index.html')}`, { waitUntil: 'load' });
  await page.waitForSelector('#status.failed');
  const said = await page.$eval('#status-text', (e) => e.textContent);
  assert.match(said, /web server: `make serve-web`/);
  await s.shot(page, 'file_url.png');

  // A name that is not this machine's to the browser, which takes it to the test's server:
  // plain http there is not a secure context.
  const server = await serve(s.site);
  t.after(() => server.close());
  const port = new URL(server.url).port;
  const away = await s.launch([`--host-resolver-rules=MAP rivetfall.test 127.0.0.1`]);
  t.after(() => away.close());
  const remote = await s.phonePage(await away.createBrowserContext());
  await s.openGame(remote, `http://rivetfall.test:${port}/`);
  assert.equal(await remote.evaluate(() => window.isSecureContext), false);
  const notice = await remote.waitForSelector('#notice-insecure');
  assert.match(await notice.evaluate((e) => e.textContent), /Not a secure address: no offline play/);
  assert.equal(await remote.evaluate(() => 'serviceWorker' in navigator), false);
  const d = await s.dump(remote);
  assert.equal(d.control_game.state, 'loading');
  await s.shot(remote, 'notice_insecure.png');
  // The notice goes at a tap on its button, and the game's canvas never sees that tap.
  await remote.evaluate(() => {
    window.canvasTouched = 0;
    for (const type of ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown'])
      document.getElementById('canvas').addEventListener(type, () => window.canvasTouched++);
  });
  await remote.tap('#notice-insecure button');
  await remote.waitForSelector('#notice-insecure', { hidden: true });
  assert.equal(await remote.evaluate(() => window.canvasTouched), 0);
  assert.equal((await s.dump(remote)).control_game.state, 'loading');
  assert.deepEqual(remote.problems, []);
});
