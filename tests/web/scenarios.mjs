// The browser tests' scenarios, played in each engine as far as its driver allows: the title and
// screen from the viewport, the canvas against the native runner's picture, a round to game over
// and a reload that keeps the save, a hidden tab, saving off, and the first touch's sound.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { serve } from './server.mjs';
import { shots, site } from './support.mjs';
import { launch, missing, nativeRun, sleep, waitFor } from './engines.mjs';

const notSaving = 'Progress is not being saved';

// The native display a page's viewport stands for, in device pixels.
const displayOf = (v) => `${Math.round(v.width * v.scale)}x${Math.round(v.height * v.scale)}`;

// The canvas's place as the page lays it out (filling the width or the height in whole device
// pixels, centred; no safe-area insets here), worked out here so that no script runs in the page
// to ask.
function laidOut(v, w, h) {
  const s = Math.min((v.width * v.scale) / w, (v.height * v.scale) / h);
  const cw = Math.max(1, Math.floor(w * s)), ch = Math.max(1, Math.floor(h * s));
  return {
    x: Math.round((v.width * v.scale - cw) / 2) / v.scale, y: Math.round((v.height * v.scale - ch) / 2) / v.scale,
    width: cw / v.scale, height: ch / v.scale,
  };
}

// Registers the scenarios for one engine (skipped whole, with the reason, when its browser is
// missing) and writes how the engine's run went, and how long it took, for the summary.
export function playIn(name) {
  const absent = missing(name);
  const outcome = { engine: name, status: absent ? 'skipped' : 'ran', reason: absent, passed: 0, failed: 0, skipped: 0 };
  const began = Date.now();
  let server, engine;

  // A scenario counted for the summary; `skip` is a reason this engine cannot play it.
  const scenario = (title, fn, skip) => {
    if (skip && !absent) outcome.skipped++;
    test(title, { skip: skip ?? false, timeout: 240000 }, async () => {
      try {
        await fn();
        outcome.passed++;
      } catch (e) {
        outcome.failed++;
        throw e;
      } finally {
        await engine?.closeTabs();
      }
    });
  };

  describe(name, { skip: absent ?? false }, () => {
    before(async () => {
      server = await serve(site);
      engine = await launch(name);
    }, { timeout: 60000 });
    after(async () => {
      await engine?.close();
      await server?.close();
    }, { timeout: 30000 });

    scenario('a phone reaches the title as the profile without a system, its screen from the viewport', async () => {
      const tab = await engine.tab();
      await tab.open(server.url, '?seed=1');
      const d = await tab.dump();
      // A touch screen is the profile without a system; a browser without one plays as Windows.
      const profile = engine.can.profile;
      assert.equal(d.globals.os, profile);
      assert.equal(d.globals.touch, profile === 'none' ? 1 : 0);
      const expected = nativeRun({ seed: 1, profile, display: displayOf(tab.viewport), script: 'wait 1\n' }).dump;
      assert.equal(d.globals.screen_width, 320);
      assert.equal(d.globals.screen_height, expected.globals.screen_height);
      // 844 / 390 tall: 320 wide and 320 × 844 / 390 high.
      if (engine.can.phone) assert.equal(d.globals.screen_height, 693);
      assert.equal(d.control_game.state, 'loading');
      // The canvas fills the width and is centred, with bars above and below if any.
      const r = await tab.canvasRect();
      assert.ok(Math.abs(r.width - tab.viewport.width) < 1, `canvas ${r.width} wide in ${tab.viewport.width}`);
      assert.ok(Math.abs(r.y + r.height / 2 - tab.viewport.height / 2) < 1, `canvas centred at ${r.y + r.height / 2}`);
      // The overlay asks for a gesture only while the sound waits for one (a driver's evaluation
      // may count as one; the first-touch scenario plays a page that has had none).
      const asks = await tab.evaluate(() => [!document.getElementById('tap-to-play').classList.contains('hidden'),
        window.rivetfall.audio()]);
      assert.deepEqual(asks, [asks[1] !== 'running', asks[1]]);
      await tab.until((d) => d.tick >= 125, { what: 'the logo in place' });
      await tab.shot('title.png');
      assert.equal(await tab.failed(), false);
      assert.deepEqual(tab.problems, []);
      await tab.closeAll();
    });

    scenario('the canvas shows what the headless runner draws at the same tick', async () => {
      const tab = await engine.tab();
      await tab.open(server.url, '?seed=7');
      await tab.until((d) => d.tick >= 90, { what: 'tick 90' });
      // The tick and the pixels in one task, between two frames; the pixels come as base64,
      // which every driver carries faster than a list of numbers.
      const seen = await tab.evaluate(() => {
        const c = document.getElementById('canvas');
        const d = window.rivetfall.dump();
        const px = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let text = '';
        for (let i = 0; i < px.length; i += 0x8000) text += String.fromCharCode.apply(null, px.subarray(i, i + 0x8000));
        return { tick: d.tick, w: c.width, h: c.height, pixels: btoa(text) };
      });
      const run = nativeRun({ seed: 7, profile: engine.can.profile, display: displayOf(tab.viewport), script: `wait ${seen.tick}\nshot @shot.png\n` });
      const png = run.files['shot.png'].toString('base64');
      const expected = await tab.evaluate(async (png) => {
        const img = new Image();
        img.src = `data:image/png;base64,${png}`;
        await img.decode();
        const c = new OffscreenCanvas(img.width, img.height);
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        const px = g.getImageData(0, 0, img.width, img.height).data;
        let text = '';
        for (let i = 0; i < px.length; i += 0x8000) text += String.fromCharCode.apply(null, px.subarray(i, i + 0x8000));
        return { w: img.width, h: img.height, pixels: btoa(text) };
      }, png);
      assert.deepEqual([seen.w, seen.h], [expected.w, expected.h]);
      const a = Buffer.from(seen.pixels, 'base64'), b = Buffer.from(expected.pixels, 'base64');
      assert.equal(a.length, seen.w * seen.h * 4);
      let differ = 0;
      for (let i = 0; i < a.length; i += 4) {
        if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) differ++;
      }
      assert.equal(differ, 0, `${differ} pixels differ at tick ${seen.tick}`);
      await tab.closeAll();
    });

    scenario('a round by touch (or the keyboard): play, the intro, throws, game over; a reload keeps the save', async () => {
      const tab = await engine.tab();
      await tab.open(server.url, '?seed=1');
      let d = await tab.until((d) => d.tick >= 125, { what: 'the title' });
      // The first tap is the play button's own, whether or not it is the one that starts the sound.
      await tab.tapInstance(d, 'btn_play');
      d = await tab.until((d) => d.globals.cinematic !== 'start', { what: 'the intro', timeout: 3000 });
      assert.equal(await tab.has('#tap-to-play.hidden'), true);
      d = await tab.until((d) => d.globals.cinematic === 'open door', { what: 'the intro', timeout: 10000 });
      await tab.shot('intro.png');
      d = await tab.until((d) => d.control_game.state === 'tutorial', { what: 'the tutorial', timeout: 20000 });
      // A tap above the roof line ends the tutorial and throws a bag.
      await tab.tapScreen(d, 160, 60);
      d = await tab.until((d) => d.player.tutorial === 0, { what: 'the round', timeout: 5000 });
      if (engine.can.multiTouch) {
        // Two fingers at once.
        const left = await tab.pageXY(d, 60, 40), right = await tab.pageXY(d, 260, 40);
        const one = await tab.finger(left.x, left.y);
        const two = await tab.finger(right.x, right.y);
        await one.end();
        await two.end();
      }
      if (engine.can.multiTouch) {
        d = await tab.until((d) => d.control_game.weapon_hit + d.control_game.weapon_miss >= 1 || d.counts.weapon_bag > 0,
          { what: 'a bag thrown', timeout: 5000 });
        // Then at the baddies as they climb: one finger steers below the roof line, under a
        // baddie, and a second taps above it to throw when the bot is over the baddie.
        const steer = await tab.pageXY(d, 160, 300);
        const finger = await tab.finger(steer.x, steer.y);
        for (let i = 0; i < 200 && d.control_game.bots_deactivated === 0 && d.control_game.state !== 'game over'; i++) {
          const baddie = d.instances.find((b) => b.kind.startsWith('baddie') && b.visible && b.y > d.camera.y + 150);
          if (baddie) {
            const at = await tab.pageXY(d, Math.max(0, Math.min(319, baddie.x - d.camera.x)), 300);
            await finger.move(at.x, at.y);
            if (Math.abs(d.player.x - baddie.x) < 6) await tab.tapScreen(d, 160, 60);
          }
          await sleep(100);
          d = await tab.dump();
          if (i === 20) await tab.shot('round.png');
        }
        await finger.end();
        assert.ok(d.control_game.bots_deactivated >= 1, 'a baddie is hit by touch');
      } else {
        // The keyboard, as the Windows game: an arrow held steers under a baddie, the space bar
        // throws when the bot is over it.
        let held = null;
        const hold = async (key) => {
          if (held === key) return;
          if (held) await tab.keyUp(held);
          held = key;
          if (key) await tab.keyDown(key);
        };
        for (let i = 0; i < 300 && d.control_game.bots_deactivated === 0 && d.control_game.state !== 'game over'; i++) {
          const baddie = d.instances.find((b) => b.kind.startsWith('baddie') && b.visible && b.y > d.camera.y + 150);
          if (baddie) {
            const dx = baddie.x - d.player.x;
            if (Math.abs(dx) < 6) {
              await hold(null);
              await tab.keyDown('space');
              await tab.keyUp('space');
            } else {
              await hold(dx < 0 ? 'left' : 'right');
            }
          }
          await sleep(50);
          d = await tab.dump();
          if (i === 20) await tab.shot('round.png');
        }
        await hold(null);
        assert.ok(d.control_game.bots_deactivated >= 1, 'a baddie is hit by the keyboard');
      }
      d = await tab.until((d) => d.control_game.state === 'game over', { what: 'game over', timeout: 120000 });
      await sleep(1500);
      await tab.shot('game_over.png');
      const saved = (await tab.dump()).save;
      assert.ok(saved.stats?.time_survived_best > 0, `the round is saved: ${JSON.stringify(saved)}`);
      // The save reaches IndexedDB in the background; a reload reads it back.
      await waitFor(() => tab.evaluate(() => !window.rivetfall.saving?.()), 5000, 'the save').catch(() => {});
      await sleep(500);
      await tab.reload();
      assert.deepEqual((await tab.dump()).save, saved);
      assert.equal(await tab.failed(), false);
      assert.deepEqual(tab.problems, []);
      await tab.closeAll();
    });

    scenario('a hidden tab pauses the round and nothing ticks until it is back', async () => {
      const tab = await engine.tab();
      await tab.open(server.url, '?seed=2');
      let d = await tab.until((d) => d.tick >= 125, { what: 'the title' });
      await tab.tapInstance(d, 'btn_play');
      d = await tab.until((d) => d.control_game.state === 'tutorial', { what: 'the tutorial', timeout: 20000 });
      await tab.tapScreen(d, 160, 60);
      await tab.until((d) => d.player.tutorial === 0, { what: 'the round', timeout: 5000 });
      // Another tab in front hides this one (WebKit: its window minimised).
      await tab.hide();
      const away = await tab.dump();
      await sleep(2000);
      const later = await tab.dump();
      assert.equal(later.tick, away.tick, 'nothing ticks in a hidden tab');
      const back = Date.now();
      await tab.show();
      // The hidden tab posted the pause; the first tick back takes it up.
      d = await tab.until((d) => d.tick > later.tick + 1, { what: 'ticks again' });
      assert.equal(d.control_game.state, 'paused');
      // No burst of the two seconds' ticks it missed (120). Chromium's dump answers within a
      // frame of the page's coming back; the other drivers take longer to show a page and to
      // ask it, so there the bound grows with the time since it was shown.
      const bound = name === 'chromium' ? 10 : 10 + Math.ceil(((Date.now() - back) * 60) / 1000);
      assert.ok(d.tick - later.tick < bound, `${d.tick - later.tick} ticks at once after coming back (${bound} allowed)`);
      assert.deepEqual(tab.problems, []);
      await tab.closeAll();
    });

    scenario('saving is off, and said so, when storage is refused or another tab saves', async () => {
      const warnings = (tab) => {
        const seen = [];
        tab.page.on('console', (m) => seen.push(m.text()));
        return seen;
      };
      // The notice is told once the game's first steps ran, which may be after the first frame.
      const told = async (seen, words) => {
        for (let i = 0; i < 60 && !seen.some((t) => words.every((w) => t.includes(w))); i++) await sleep(50);
        return seen.some((t) => words.every((w) => t.includes(w)));
      };
      // A second tab of the same site: the first holds the save.
      const first = await engine.tab();
      await first.open(server.url);
      const second = await engine.besideOf(first);
      const secondSays = warnings(second);
      await second.open(server.url);
      assert.ok(await told(secondSays, [notSaving, 'already running']), secondSays.join('\n'));
      await second.shot('second_tab.png');
      // Storage refused, as a private window may: the game runs and says so. (The other tabs
      // close first, so that the lock is not what turns saving off.)
      const problems = [...first.problems, ...second.problems];
      await first.close();
      await second.close();
      const refused = await engine.besideOf(first);
      await refused.page.evaluateOnNewDocument(() => {
        IDBFactory.prototype.open = () => { throw new DOMException('refused', 'SecurityError'); };
      });
      const refusedSays = warnings(refused);
      await refused.open(server.url);
      assert.ok(await told(refusedSays, [notSaving, 'could not be read']), refusedSays.join('\n'));
      const d = await refused.dump();
      assert.equal(d.control_game.state, 'loading');
      assert.deepEqual([...problems, ...refused.problems], []);
      await first.closeAll();
    }, name === 'webkit' ? "classic WebDriver hears nothing of the page's console, which is where the notice goes" : undefined);

    // The first touch, on the title's play button, both starts the sound and plays: nothing runs
    // script in the page before it (which could lend the page a gesture), the frame is waited for
    // through the DOM and the button's place comes from the native runner.
    scenario('the first touch on the play button starts the sound and the intro at once', async () => {
      const tab = await engine.tab();
      await tab.goto(server.url + '?seed=1');
      await waitFor(() => tab.has('#canvas.shown'), 30000, 'the first frame');
      const at = (ticks) => nativeRun({ seed: 1, profile: engine.can.profile, display: displayOf(tab.viewport), script: `wait ${ticks}\n` }).dump;
      const title = at(180), late = at(400);
      const button = (d) => {
        const b = d.instances.find((i) => i.kind === 'btn_play');
        assert.ok(b, 'the play button is on the title');
        return { x: b.x - d.camera.x, y: b.y - d.camera.y };
      };
      // The button stands still once the title is in place, so the page's own tick needs no asking.
      assert.deepEqual(button(title), button(late));
      const w = title.globals.screen_width, h = title.globals.screen_height;
      const r = tab.canvasRectQuietly ? await tab.canvasRectQuietly() : laidOut(tab.viewport, w, h);
      const b = button(title);
      await sleep(3000); // the title's tick 180 at 60 a second from the first frame
      if (name === 'firefox') assert.notEqual(await tab.audio(), 'running', 'no sound before a gesture');
      const started = Date.now();
      await tab.tap(r.x + ((b.x + 0.5) * r.width) / w, r.y + ((b.y + 0.5) * r.height) / h);
      const within = name === 'firefox' ? 2000 : 1000;
      let state = await tab.audio();
      while (state !== 'running' && Date.now() - started < within) {
        await sleep(25);
        state = await tab.audio();
      }
      assert.equal(state, 'running', `the sound ${state} ${Date.now() - started} ms after the tap`);
      assert.ok(engine.sound.playing() >= 1, 'the page plays into the sound server');
      const d = await tab.until((d) => d.globals.cinematic !== 'start', { what: 'the intro', timeout: 3000 });
      assert.notEqual(d.control_game.state, 'loading');
      await tab.shot('first_touch.png');
      assert.deepEqual(tab.problems, []);
      await tab.closeAll();
    }, name === 'chromium' ? "Chromium's first touch is tested under its stricter autoplay policy, in a file of its own" : undefined);
  });

  process.on('exit', () => {
    if (outcome.status === 'ran' && outcome.passed + outcome.failed === 0) outcome.status = 'did not start';
    outcome.seconds = Math.round((Date.now() - began) / 100) / 10;
    fs.mkdirSync(path.join(shots, name), { recursive: true });
    fs.writeFileSync(path.join(shots, name, 'run.json'), JSON.stringify(outcome) + '\n');
  });
}
