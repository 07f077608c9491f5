// A small client of classic W3C WebDriver over HTTP: what the browser tests ask of WebKit's
// driver (a session, navigation, scripts, pointer actions, elements, screenshots).
export class WebDriver {
  constructor(base, session) {
    this.base = base;
    this.session = session;
  }

  // Opens a session on the driver at `base` (http://127.0.0.1:PORT) with the given capabilities.
  static async start(base, capabilities) {
    const v = await call('POST', `${base}/session`, { capabilities: { alwaysMatch: capabilities } });
    return new WebDriver(base, v.sessionId);
  }

  cmd(method, route, body) {
    return call(method, `${this.base}/session/${this.session}${route}`, body);
  }

  navigate(url) {
    return this.cmd('POST', '/url', { url });
  }
  refresh() {
    return this.cmd('POST', '/refresh', {});
  }
  setTimeouts(t) {
    return this.cmd('POST', '/timeouts', t);
  }
  setWindowRect(rect) {
    return this.cmd('POST', '/window/rect', rect);
  }

  // A function's source run in the page with `args`: its value, awaited when it is a promise.
  async run(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn}).apply(null, Array.from(arguments).slice(0, -1)))
        .then((value) => done({ value }), (e) => done({ error: String(e && e.stack || e) }));`;
    const r = await this.cmd('POST', '/execute/async', { script, args });
    if (r && 'error' in r) throw new Error(`in the page: ${r.error}`);
    return r?.value;
  }

  // The element's id for a CSS selector, or null when there is none (no script runs in the page).
  async find(selector) {
    try {
      const v = await this.cmd('POST', '/element', { using: 'css selector', value: selector });
      return v[ELEMENT];
    } catch (e) {
      if (e.error === 'no such element') return null;
      throw e;
    }
  }
  rect(element) {
    return this.cmd('GET', `/element/${element}/rect`);
  }

  // Pointer actions of one input source, in the viewport's CSS pixels.
  actions(type, steps) {
    return this.cmd('POST', '/actions', {
      actions: [{ type: 'pointer', id: 'finger', parameters: { pointerType: type }, actions: steps }],
    });
  }

  async screenshot() {
    return Buffer.from(await this.cmd('GET', '/screenshot'), 'base64');
  }

  close() {
    return this.cmd('DELETE', '');
  }
}

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

async function call(method, url, body) {
  const res = await fetch(url, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json; charset=utf-8' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(120000),
  });
  const text = await res.text();
  let json;
  try {
    json = JSON.parse(text);
  } catch {
    throw new Error(`${method} ${url}: HTTP ${res.status}, not JSON: ${text.slice(0, 200)}`);
  }
  if (!res.ok) {
    const v = json.value ?? {};
    throw Object.assign(new Error(`${method} ${url}: ${v.error}: ${v.message}`), { error: v.error });
  }
  return json.value;
}
