// Measures the page's pacing: ticks a second, the 99th percentile of the intervals between the
// page's frames, the main thread's busy share, and the sound's output blocks (128 frames, 2.9 ms)
// played and those it had to fill with silence (underruns), on the idle title and in a round
// played by touch, with the CPU slowed 1×, 4× and 6×. Not a test: it prints figures.
//   node tests/web/pacing.mjs [SECONDS] [LOOK_MS]   (the site from RIVETFALL_SITE or build-web/site)
// The round's player reads the whole state dump every LOOK_MS (default 100), and that reading is
// in the busy share too: a longer look leaves more of the share to the game itself.
import { serve } from './server.mjs';
import * as s from './support.mjs';

const seconds = Number(process.argv[2] ?? 60);
const lookMs = Number(process.argv[3] ?? 100);

// Frame intervals as the page sees them, from its own animation frames.
function watchFrames() {
  window.rivetfallFrames = [];
  let last = 0;
  const tick = (t) => {
    if (last) window.rivetfallFrames.push(t - last);
    last = t;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

const pct = (values, p) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.min(v.length - 1, Math.floor((p / 100) * v.length))] : NaN;
};

async function measure(page, cdp, what, play) {
  await page.evaluate(() => { window.rivetfallFrames = []; });
  const m0 = await page.metrics(), d0 = await s.dump(page), t0 = Date.now();
  await play(seconds * 1000);
  const m1 = await page.metrics(), d1 = await s.dump(page), t1 = Date.now();
  const frames = await page.evaluate(() => window.rivetfallFrames);
  const wall = (t1 - t0) / 1000;
  return {
    what,
    ticks_per_second: +((d1.tick - d0.tick) / wall).toFixed(2),
    frame_p99_ms: +pct(frames, 99).toFixed(2),
    frame_max_ms: +Math.max(...frames).toFixed(2),
    busy_share: +((m1.TaskDuration - m0.TaskDuration) / wall).toFixed(3),
    sound_blocks: d1.page.sound.blocks - d0.page.sound.blocks,
    underruns: d1.page.sound.underruns - d0.page.sound.underruns,
    dropped_ms: +((d1.page.sound.dropped - d0.page.sound.dropped) / 44.1).toFixed(1),
    state: d1.control_game.state,
  };
}

// Keeps a round going: one finger steers under the lowest baddie, another throws over it.
async function playRound(page, ms) {
  let d = await s.dump(page);
  const at0 = await s.pageXY(page, d, 160, 300);
  const finger = await page.touchscreen.touchStart(at0.x, at0.y);
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const baddie = d.instances.find((b) => b.kind.startsWith('baddie') && b.visible && b.y > d.camera.y + 150);
    if (baddie) {
      const at = await s.pageXY(page, d, Math.max(0, Math.min(319, baddie.x - d.camera.x)), 300);
      await finger.move(at.x, at.y);
      if (Math.abs(d.player.x - baddie.x) < 6) await s.tapScreen(page, d, 160, 60);
    }
    if (d.control_game.state === 'game over') {
      const restart = s.instance(d, 'btn_go_restart');
      if (restart?.visible) await s.tapInstance(page, d, 'btn_go_restart');
    }
    await new Promise((r) => setTimeout(r, lookMs));
    d = await s.dump(page);
  }
  await finger.end();
}

const server = await serve(s.site);
const browser = await s.launch();
const rows = [];
for (const rate of [1, 4, 6]) {
  const context = await browser.createBrowserContext();
  const page = await s.phonePage(context);
  const cdp = await page.createCDPSession();
  await page.evaluateOnNewDocument(watchFrames);
  await s.openGame(page, server.url, '?seed=1');
  await page.emulateCPUThrottling(rate);
  await s.startSound(page);
  rows.push({ cpu: `${rate}x`, ...(await measure(page, cdp, 'title', (ms) => new Promise((r) => setTimeout(r, ms)))) });
  let d = await s.dump(page);
  await s.tapInstance(page, d, 'btn_play');
  d = await s.until(page, (d) => d.control_game.state === 'tutorial', { what: 'the tutorial', timeout: 60000 });
  await s.tapScreen(page, d, 160, 60);
  rows.push({ cpu: `${rate}x`, ...(await measure(page, cdp, 'round', (ms) => playRound(page, ms))) });
  await context.close();
}
await browser.close();
await server.close();
console.table(rows);
