// The browser engines the page is played in, behind one interface: Chromium (DevTools protocol)
// and Firefox ESR (WebDriver BiDi) through puppeteer-core, WebKit through its classic WebDriver
// and MiniBrowser. A sound server with a null sink runs under all of them, so that the page's
// audio really plays, and a virtual display under the one that needs a window.
import puppeteer from 'puppeteer-core';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { WebDriver } from './webdriver.mjs';
import { shots, native } from './support.mjs';

const asRoot = process.getuid?.() === 0;
const webkitDir = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1';

export const engineNames = ['chromium', 'firefox', 'webkit'];

const executables = {
  chromium: [process.env.CHROMIUM ?? '/usr/bin/chromium'],
  firefox: [process.env.FIREFOX ?? '/usr/bin/firefox-esr'],
  webkit: [process.env.WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver', process.env.MINIBROWSER ?? `${webkitDir}/MiniBrowser`,
    'Xvfb'],
};

const onPath = (name) => name.includes('/') ? isExecutable(name)
  : (process.env.PATH ?? '').split(':').some((d) => d && isExecutable(path.join(d, name)));
function isExecutable(file) {
  try {
    fs.accessSync(file, fs.constants.X_OK);
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

// Why an engine cannot run on this machine (its programs missing), or null when it can.
export function missing(name) {
  const gone = [...executables[name], 'pulseaudio', 'pactl'].filter((f) => !onPath(f));
  return gone.length ? `${gone.join(', ')} not installed (scripts/install-web-deps installs them)` : null;
}

// Helpers started for the run and stopped with it, also when the process ends early.
const children = new Set();
process.on('exit', () => {
  for (const c of children) c.kill('SIGKILL');
});
function start(command, args, options = {}) {
  const child = spawn(command, args, { stdio: ['ignore', 'ignore', 'pipe'], ...options });
  children.add(child);
  child.stderrText = '';
  child.stderr?.on('data', (b) => { child.stderrText = (child.stderrText + b).slice(-4000); });
  child.on('exit', () => children.delete(child));
  return child;
}
async function stop(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const gone = new Promise((r) => child.once('exit', r));
  child.kill('SIGTERM');
  const late = setTimeout(() => child.kill('SIGKILL'), 5000);
  await gone;
  clearTimeout(late);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function waitFor(test, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    if (await test()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// A PulseAudio server of this run's own, with a null sink and an anonymous socket in a
// temporary folder: resolves to { env, playing, close }, env pointing the browsers at it.
async function soundServer() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rivetfall-pulse-'));
  const socket = path.join(dir, 'native');
  const child = start('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no',
    '--log-target=stderr', '-L', 'module-null-sink', '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`],
  // Its state and cookie go to the folder, never to the user's home.
  { env: { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, XDG_CONFIG_HOME: dir, XDG_STATE_HOME: dir } });
  try {
    await waitFor(() => fs.existsSync(socket) || child.exitCode !== null, 10000, 'the sound server');
    if (!fs.existsSync(socket)) throw new Error(`the sound server did not start: ${child.stderrText}`);
  } catch (e) {
    await stop(child);
    fs.rmSync(dir, { recursive: true, force: true });
    throw e;
  }
  const env = { PULSE_SERVER: `unix:${socket}` };
  return {
    env,
    // How many streams play into the server now (neither corked nor stopped), by `pactl`.
    playing: () => execFileSync('pactl', ['list', 'sink-inputs'], { env: { ...process.env, ...env } })
      .toString().split('\n').filter((l) => /^\s*Corked: no\s*$/.test(l)).length,
    close: async () => {
      await stop(child);
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// An X server on a free display number (Xvfb picks it): { display, close }.
async function virtualDisplay() {
  const child = start('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  const number = await new Promise((resolve, reject) => {
    let text = '';
    const late = setTimeout(() => reject(new Error(`Xvfb did not start: ${child.stderrText}`)), 15000);
    child.stdio[3].on('data', (b) => {
      text += b;
      if (text.includes('\n')) {
        clearTimeout(late);
        resolve(text.trim());
      }
    });
    child.on('exit', () => reject(new Error(`Xvfb ended: ${child.stderrText}`)));
  });
  return { display: `:${number}`, close: () => stop(child) };
}

async function freePort() {
  const server = net.createServer();
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const { port } = server.address();
  await new Promise((r) => server.close(r));
  return port;
}

// An upright phone: 390 × 844 CSS pixels at three device pixels each, a touch screen.
export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// MiniBrowser's window is at least 447 px wide, and it has neither touch nor phone emulation.
const webkitWindow = { width: 450, height: 900 };

// The engine's browser, with the sound server (and display) it runs on. What each can do:
//   multiTouch: several fingers at once (else a mouse and the keyboard), phone: the phone's
//   viewport (else the window's own), profile: the one the page picks there (without a touch
//   screen, the page plays as the Windows game).
export async function launch(name) {
  const sound = await soundServer();
  try {
    if (name === 'chromium') return await launchChromium(sound);
    if (name === 'firefox') return await launchFirefox(sound);
    if (name === 'webkit') return await launchWebKit(sound);
    throw new Error(`no engine ${name}`);
  } catch (e) {
    await sound.close();
    throw e;
  }
}

async function launchChromium(sound) {
  const browser = await puppeteer.launch({
    executablePath: executables.chromium[0],
    headless: true,
    // The sandbox needs user namespaces, which root in a container may not get.
    args: [...(asRoot ? ['--no-sandbox'] : []), '--autoplay-policy=user-gesture-required'],
    ignoreDefaultArgs: ['--mute-audio'],
    env: { ...process.env, ...sound.env },
    protocolTimeout: 120000,
  });
  return puppeteerEngine('chromium', browser, sound, { multiTouch: true, phone, profile: 'none' });
}

async function launchFirefox(sound) {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: executables.firefox[0],
    headless: true,
    extraPrefsFirefox: {
      // A touch screen with five points, as a phone's.
      'dom.w3c_touch_events.enabled': 1,
      'dom.maxtouchpoints.testing.value': 5,
      // Sound waits for a gesture, as on a phone: the release's defaults, pinned.
      'media.autoplay.default': 1,
      'media.autoplay.block-webaudio': true,
    },
    env: { ...process.env, ...sound.env },
    protocolTimeout: 120000,
  });
  // Touch comes from the preferences: the viewport's own touch switch would allow one point.
  const viewport = { ...phone, isMobile: false, hasTouch: false };
  return puppeteerEngine('firefox', browser, sound, { multiTouch: true, phone: viewport, profile: 'none' });
}

function puppeteerEngine(name, browser, sound, can) {
  return {
    name, can,
    // A page in a browser context of its own (its own storage), on the phone's viewport.
    async tab() {
      const context = await browser.createBrowserContext();
      const tab = await puppeteerTab(name, context, can);
      return leftOpen(this, tab, () => context.close());
    },
    closeTabs() {
      return closeLeftOpen(this);
    },
    // A second page beside `tab`, sharing its storage.
    async besideOf(tab) {
      return puppeteerTab(name, tab.context, can);
    },
    async close() {
      await browser.close();
      await sound.close();
    },
    sound,
    browser,
  };
}

async function puppeteerTab(name, context, can) {
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  await page.setViewport(can.phone);
  const tab = new Tab(name, can);
  Object.assign(tab, {
    page, context, problems,
    viewport: { width: can.phone.width, height: can.phone.height, scale: can.phone.deviceScaleFactor },
    goto: (url) => page.goto(url, { waitUntil: 'load' }),
    reloadPage: () => page.reload({ waitUntil: 'load' }),
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    async tap(x, y) {
      await page.touchscreen.tap(x, y);
    },
    async finger(x, y) {
      const handle = await page.touchscreen.touchStart(x, y);
      return { move: (x, y) => handle.move(x, y), end: () => handle.end() };
    },
    png: () => page.screenshot(),
    async hide() {
      const other = await context.newPage();
      await other.bringToFront();
      await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 10000 });
      return other;
    },
    async show() {
      await page.bringToFront();
      await page.waitForFunction(() => document.visibilityState === 'visible', { timeout: 10000 });
    },
    // Whether a selector matches, asked without running script in the page.
    async has(selector) {
      if (name === 'firefox') {
        const r = await context.browser().connection.send('browsingContext.locateNodes', {
          context: page.mainFrame()._id, locator: { type: 'css', value: selector }, maxNodeCount: 1,
        });
        return r.result.nodes.length > 0;
      }
      const session = await page.createCDPSession();
      try {
        const { root } = await session.send('DOM.getDocument', { depth: 0 });
        const { nodeId } = await session.send('DOM.querySelector', { nodeId: root.nodeId, selector });
        return nodeId !== 0;
      } finally {
        await session.detach();
      }
    },
    // An expression's value read without granting the page a user activation.
    async quietly(expression) {
      if (name === 'firefox') {
        const r = await context.browser().connection.send('script.evaluate', {
          expression, target: { context: page.mainFrame()._id }, awaitPromise: false, userActivation: false,
        });
        if (r.result.type === 'exception') throw new Error(`in the page: ${r.result.exceptionDetails.text}`);
        return r.result.result.value;
      }
      const session = await page.createCDPSession();
      try {
        const r = await session.send('Runtime.evaluate', { expression, returnByValue: true, userGesture: false });
        if (r.exceptionDetails) throw new Error(`in the page: ${r.exceptionDetails.text}`);
        return r.result.value;
      } finally {
        await session.detach();
      }
    },
    close: () => page.close(),
  });
  return tab;
}

async function launchWebKit(sound) {
  let screen, driver;
  try {
    screen = await virtualDisplay();
    const port = await freePort();
    const env = { ...process.env, ...sound.env, DISPLAY: screen.display };
    driver = start(executables.webkit[0], [`--port=${port}`], { env });
    const base = `http://127.0.0.1:${port}`;
    await waitFor(() => fetch(`${base}/status`).then((r) => r.ok, () => false), 15000, 'WebKitWebDriver');
    const can = { multiTouch: false, phone: null, profile: 'windows' };
    return {
      name: 'webkit', can,
      // A new session is a new browser with storage of its own.
      async tab() {
        const wd = await WebDriver.start(base, {
          browserName: 'MiniBrowser',
          'webkitgtk:browserOptions': { binary: executables.webkit[1], args: ['--automation'] },
        });
        await wd.setTimeouts({ script: 60000, pageLoad: 60000 });
        await wd.setWindowRect(webkitWindow);
        return leftOpen(this, webkitTab(wd, can), () => wd.close());
      },
      closeTabs() {
        return closeLeftOpen(this);
      },
      sound,
      async close() {
        await stop(driver);
        await screen.close();
        await sound.close();
      },
    };
  } catch (e) {
    await stop(driver);
    await screen?.close();
    throw e;
  }
}

// WebDriver's codes of the keys the game plays with.
const keys = { left: '\uE012', right: '\uE014', space: '\uE00D' };

function webkitTab(wd, can) {
  const tab = new Tab('webkit', can);
  const pointer = (x, y) => ({ type: 'pointerMove', duration: 0, x: Math.round(x), y: Math.round(y), origin: 'viewport' });
  Object.assign(tab, {
    wd,
    // Classic WebDriver hears nothing the page logs: a failure shows as the page's status.
    problems: [],
    async goto(url) {
      await wd.navigate(url);
      const html = await wd.rect(await wd.find('html'));
      tab.viewport = { width: html.width, height: html.height, scale: 1 };
    },
    reloadPage: () => wd.refresh(),
    evaluate: (fn, ...args) => wd.run(fn.toString(), ...args),
    // A mouse's click: WebKit's driver has no touch screen.
    tap: (x, y) => wd.actions('mouse', [pointer(x, y), { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 20 },
      { type: 'pointerUp', button: 0 }]),
    async finger(x, y) {
      await wd.actions('mouse', [pointer(x, y), { type: 'pointerDown', button: 0 }]);
      return {
        move: (x, y) => wd.actions('mouse', [pointer(x, y)]),
        end: () => wd.actions('mouse', [{ type: 'pointerUp', button: 0 }]),
      };
    },
    // Keys of the Windows game's controls, held and let go.
    keyDown: (key) => wd.cmd('POST', '/actions', { actions: [{ type: 'key', id: 'keys', actions: [{ type: 'keyDown', value: keys[key] }] }] }),
    keyUp: (key) => wd.cmd('POST', '/actions', { actions: [{ type: 'key', id: 'keys', actions: [{ type: 'keyUp', value: keys[key] }] }] }),
    png: () => wd.screenshot(),
    // A minimised window hides its page; setting its size again restores it.
    async hide() {
      await wd.cmd('POST', '/window/minimize', {});
      await waitFor(() => wd.run('() => document.visibilityState === "hidden"'), 10000, 'the page hidden');
    },
    async show() {
      await wd.setWindowRect(webkitWindow);
      await waitFor(() => wd.run('() => document.visibilityState === "visible"'), 10000, 'the page shown');
    },
    has: async (selector) => (await wd.find(selector)) !== null,
    // The driver's scripts lend the page no user activation here (navigator.userActivation
    // stays without one through them), so they read quietly as they are.
    quietly: (expression) => wd.run(`() => (${expression})`),
    // The canvas's rectangle as the driver measures it, with no script in the page.
    async canvasRectQuietly() {
      return wd.rect(await wd.find('#canvas'));
    },
    close: () => wd.close(),
  });
  return tab;
}

// A tab's closeAll() (its context or session) is kept with the engine until it is called, so
// that a scenario that failed half way leaves nothing behind for the next (WebKit's driver
// allows one session at a time).
function leftOpen(engine, tab, close) {
  engine.open ??= new Set();
  engine.open.add(tab);
  tab.closeAll = async () => {
    engine.open.delete(tab);
    await close();
  };
  return tab;
}
async function closeLeftOpen(engine) {
  for (const tab of [...(engine.open ?? [])]) await tab.closeAll().catch(() => {});
}

// One page of the game in an engine: its state, touches on the logical screen, screenshots.
class Tab {
  constructor(engine, can) {
    this.engine = engine;
    this.can = can;
  }

  // Opens the game and waits for its first frame.
  async open(url, query = '') {
    this.url = url + query;
    await this.goto(this.url);
    await this.waitUntilReady();
  }
  async reload() {
    await this.reloadPage();
    await this.waitUntilReady();
  }
  async waitUntilReady() {
    const end = Date.now() + 30000;
    while (!(await this.evaluate(() => !!window.rivetfall))) {
      if (Date.now() > end) throw new Error('the page never made window.rivetfall');
      await sleep(50);
    }
    await this.evaluate(() => window.rivetfall.ready);
  }

  dump() {
    return this.evaluate(() => window.rivetfall.dump());
  }

  // Polls the state dump until test(d) holds; returns that dump.
  async until(test, { timeout = 30000, what = 'a condition' } = {}) {
    const end = Date.now() + timeout;
    let d = await this.dump();
    while (!test(d)) {
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}; state ${d?.control_game?.state}, tick ${d?.tick}`);
      await sleep(50);
      d = await this.dump();
    }
    return d;
  }

  canvasRect() {
    return this.evaluate(() => {
      const b = document.getElementById('canvas').getBoundingClientRect();
      return { x: b.left, y: b.top, width: b.width, height: b.height };
    });
  }

  // Where a point of the game's logical screen lies on the page, through the canvas's rectangle.
  async pageXY(d, x, y) {
    const r = await this.canvasRect();
    return {
      x: r.x + ((x + 0.5) * r.width) / d.globals.screen_width,
      y: r.y + ((y + 0.5) * r.height) / d.globals.screen_height,
    };
  }
  async tapScreen(d, x, y) {
    const p = await this.pageXY(d, x, y);
    await this.tap(p.x, p.y);
  }
  // A tap on an instance of the room (a button), where the camera shows it.
  async tapInstance(d, kind) {
    const i = instance(d, kind);
    if (!i) throw new Error(`no ${kind} on the screen`);
    await this.tapScreen(d, i.x - d.camera.x, i.y - d.camera.y);
  }

  // What the page says of its sound, read without a user activation; a page without the
  // question fails saying so.
  async audio() {
    const state = await this.quietly(
      "typeof window.rivetfall?.audio === 'function' ? String(window.rivetfall.audio()) : 'missing'");
    if (state === 'missing') throw new Error('the page has no window.rivetfall.audio()');
    return state;
  }

  // Whether the page shows that the game failed (a check that needs no console).
  async failed() {
    return this.has('#status.failed');
  }

  async shot(name) {
    const dir = path.join(shots, this.engine);
    fs.mkdirSync(dir, { recursive: true });
    fs.writeFileSync(path.join(dir, name), await this.png());
  }
}

export const instance = (d, kind) => d.instances.find((i) => i.kind === kind);
export { sleep, waitFor };

// The native headless runner at a seed on a display: its dump after `script`, and the picture
// its `shot` commands wrote (by name), in a folder removed afterwards.
export function nativeRun({ seed, profile = 'none', display, script }) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rivetfall-native-'));
  try {
    const file = path.join(work, 'run.rfs');
    fs.writeFileSync(file, script.replaceAll('@', work + path.sep));
    execFileSync(native, ['--headless', '--profile', profile, '--display', display, '--seed', String(seed),
      '--save-dir', work, '--script', file, '--dump', path.join(work, 'dump.json')]);
    const files = {};
    for (const f of fs.readdirSync(work)) files[f] = fs.readFileSync(path.join(work, f));
    return { dump: JSON.parse(files['dump.json']), files };
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}
