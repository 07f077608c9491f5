// The page's sound in headless Chromium under a phone's autoplay policy (a touch allows sound only
// as it ends): the first touch of any kind starts it and reaches the game, a hidden tab suspends
// it, and the output runs off the main thread (or, without an AudioWorklet, on it). Nothing here
// evaluates script through puppeteer, which would grant the page a user activation: the page is
// read through raw DevTools calls that do not.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';
import { serve } from './server.mjs';
import * as s from './support.mjs';

let server, browser;
before(async () => {
  server = await serve(s.site);
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    // Heard, not muted (the context runs on Chromium's own output here, no sound server needed),
    // and allowed only by an activation of the page, as on a phone.
    ignoreDefaultArgs: ['--mute-audio'],
    args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
      '--autoplay-policy=document-user-activation-required'],
  });
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const desktop = { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A page and a way to read it that grants it nothing.
async function open(viewport, query = '?seed=1', beforeLoad) {
  const context = await browser.createBrowserContext();
  const page = await s.phonePage(context, viewport);
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  const cdp = await page.createCDPSession();
  const look = async (expression) => {
    const r = await cdp.send('Runtime.evaluate', { expression, userGesture: false, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description}`);
    return r.result.value;
  };
  await page.goto(server.url + query, { waitUntil: 'load' });
  // The first frame, seen in the DOM (puppeteer's own waits run script as a gesture).
  const { root } = await cdp.send('DOM.getDocument', { depth: 0 });
  const end = Date.now() + 20000;
  while (!(await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#canvas.shown' })).nodeId) {
    if (Date.now() > end) throw new Error('no first frame');
    await sleep(50);
  }
  return { context, page, look };
}

async function lookUntil(look, expression, test, what, timeout = 20000) {
  const end = Date.now() + timeout;
  let v = await look(expression);
  while (!test(v)) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(v)?.slice(0, 300)}`);
    await sleep(20);
    v = await look(expression);
  }
  return v;
}

// The title's play button on the page, once it is in place.
async function playButton(look) {
  const d = await lookUntil(look, 'window.rivetfall.dump()', (d) => d?.tick >= 125, 'the title');
  const b = s.instance(d, 'btn_play');
  const r = await look('JSON.stringify(document.getElementById("canvas").getBoundingClientRect())');
  const box = JSON.parse(r);
  return {
    d,
    x: box.left + ((b.x - d.camera.x + 0.5) * box.width) / d.globals.screen_width,
    y: box.top + ((b.y - d.camera.y + 0.5) * box.height) / d.globals.screen_height,
  };
}

const overlay = (look) => look(`(() => { const e = document.getElementById('tap-to-play');
  return { shown: !e.classList.contains('hidden'), text: e.textContent.trim() }; })()`);

// The sound really comes out: the output plays blocks of the game's samples (50 more than it had
// played by `since`), and they are heard.
async function heard(look, since = 0) {
  return lookUntil(look, 'window.rivetfall.audioStats()', (a) => a.blocks > since + 50 && a.peak > 0.01,
    'the title music at the output', 10000);
}

test('the first touch starts the sound within a second and is the tap that starts the intro', async () => {
  const { context, page, look } = await open(s.phone);
  const { d, x, y } = await playButton(look);
  assert.equal(await look('navigator.userActivation.hasBeenActive'), false, 'nothing touched the page yet');
  assert.equal(await look('window.rivetfall.audio()'), 'suspended');
  assert.deepEqual(await overlay(look), { shown: true, text: 'Tap to play' });
  assert.equal(d.control_game.state, 'loading');
  await s.shot(page, 'sound_tap_to_play.png');
  await page.touchscreen.tap(x, y);
  const touched = Date.now();
  await lookUntil(look, 'window.rivetfall.audio()', (a) => a === 'running', 'a running context', 1000);
  const ms = Date.now() - touched;
  assert.ok(ms <= 1000, `running ${ms} ms after the touch`);
  assert.equal((await overlay(look)).shown, false);
  // The play button had the whole tap, its press and its release.
  await lookUntil(look, 'window.rivetfall.dump().globals.cinematic', (c) => c !== 'start',
    'the intro', 5000);
  const stats = await heard(look);
  assert.equal(stats.output, 'worklet');
  assert.ok(stats.queued_ms <= 110, `${stats.queued_ms} ms queued ahead`);
  const after = await look('window.rivetfall.dump()');
  assert.equal(typeof after.page.sound.underruns, 'number');
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('with a mouse the page asks for a click or a key, and the click that starts the sound plays', async () => {
  const { context, page, look } = await open(desktop);
  const { x, y } = await playButton(look);
  assert.deepEqual(await overlay(look), { shown: true, text: 'Click or press a key' });
  await s.shot(page, 'sound_click_or_key.png');
  await page.mouse.click(x, y);
  await lookUntil(look, 'window.rivetfall.audio()', (a) => a === 'running', 'a running context', 1000);
  await lookUntil(look, 'window.rivetfall.dump().globals.cinematic', (c) => c !== 'start',
    'the intro', 5000);
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('a hidden tab suspends the sound and it comes back with the tab', async () => {
  const { context, page, look } = await open(s.phone, '?seed=2');
  await page.keyboard.press('KeyA'); // a key the game has no use for is a gesture all the same
  await lookUntil(look, 'window.rivetfall.audio()', (a) => a === 'running', 'a running context', 1000);
  await heard(look);
  const other = await context.newPage();
  await other.bringToFront();
  await lookUntil(look, 'document.visibilityState', (v) => v === 'hidden', 'a hidden tab');
  await lookUntil(look, 'window.rivetfall.audio()', (a) => a === 'suspended', 'a suspended context', 2000);
  const away = await look('window.rivetfall.audioStats()');
  await sleep(500);
  assert.equal((await look('window.rivetfall.audioStats()')).blocks, away.blocks, 'nothing plays while hidden');
  await page.bringToFront();
  await lookUntil(look, 'window.rivetfall.audio()', (a) => a === 'running', 'the sound back', 2000);
  await heard(look, away.blocks);
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('without an AudioWorklet the same blocks play from the page\'s own thread', async () => {
  const { context, page, look } = await open(s.phone, '?seed=3', () => {
    delete BaseAudioContext.prototype.audioWorklet;
  });
  await page.touchscreen.tap(s.phone.width / 2, s.phone.height / 2); // the facade, on the title
  await lookUntil(look, 'window.rivetfall.audio()', (a) => a === 'running', 'a running context', 1000);
  const stats = await heard(look);
  assert.equal(stats.output, 'script-processor');
  assert.deepEqual(page.problems, []);
  await context.close();
});
