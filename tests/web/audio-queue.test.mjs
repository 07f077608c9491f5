// The page's sound queue (web/audio-worklet.js, loaded as the plain script it also is): what it
// plays of the game's blocks, when it starts, what it counts as an underrun and what it lets go.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { top } from './support.mjs';

const scope = {};
vm.runInNewContext(fs.readFileSync(path.join(top, 'web/audio-worklet.js'), 'utf8'), { globalThis: scope });
const Queue = scope.RivetfallAudioQueue;

// Stereo frames from `first` on: the left holds the frame's number, the right its negative.
function frames(first, n) {
  const b = new Float32Array(2 * n);
  for (let i = 0; i < n; i++) {
    b[2 * i] = first + i;
    b[2 * i + 1] = -(first + i);
  }
  return b;
}
function pull(q, n = 128) {
  const left = new Float32Array(n), right = new Float32Array(n);
  q.pull(left, right);
  return { left: Array.from(left), right: Array.from(right) };
}

test('at the game\'s rate it plays every frame once, in order, from 50 ms queued on', () => {
  const q = new Queue(44100);
  let pushed = 0, played = 0;
  // Ticks of 735 frames against blocks of 128, long enough to go round the ring more than once.
  for (let tick = 0; tick < 2; tick++) {
    q.push(frames(pushed, 735));
    pushed += 735;
    assert.deepEqual(pull(q).left, new Array(128).fill(0), 'silence until 2205 frames are queued');
  }
  for (let tick = 2; tick < 120; tick++) {
    q.push(frames(pushed, 735));
    pushed += 735;
    while (q.count >= 1000 + 128) {
      const { left, right } = pull(q);
      for (let i = 0; i < 128; i++) {
        assert.equal(left[i], played, `frame ${played}`);
        assert.equal(right[i], -played);
        played++;
      }
    }
  }
  assert.ok(played > 16384 * 2, `${played} frames, past the ring's end twice`);
  assert.deepEqual([q.underruns, q.dropped], [0, 0]);
});

test('a dry spell after it played is an underrun a block until 50 ms are back; a reset is not', () => {
  const cases = [
    { what: 'never played', play: false, reset: false, underruns: 0 },
    { what: 'ran dry', play: true, reset: false, underruns: 3 },
    { what: 'stopped by the page', play: true, reset: true, underruns: 0 },
  ];
  for (const c of cases) {
    const q = new Queue(44100);
    if (c.play) {
      q.push(frames(0, 2205 + 64));
      for (let k = 0; k < 17; k++) pull(q); // 2176 of the frames
    }
    if (c.reset) q.reset();
    const short = pull(q); // 93 frames left, then silence
    if (c.play && !c.reset) assert.equal(short.left[92], 2268);
    pull(q);
    q.push(frames(5000, 2000)); // short of the mark: still waiting
    pull(q);
    q.push(frames(7000, 205));
    assert.equal(pull(q).left[0], 5000, c.what);
    assert.equal(q.underruns, c.underruns, c.what);
  }
});

test('more than 100 ms ahead, the oldest is let go down to 50 ms', () => {
  const q = new Queue(44100);
  q.push(frames(0, 4000));
  q.push(frames(4000, 735)); // 4735 > 4410
  assert.equal(q.dropped, 4735 - 2205);
  assert.equal(pull(q).left[0], 4735 - 2205);
  assert.equal(q.stats().queued_ms, Math.round(((2205 - 128) * 1000) / 44100));
});

test('a context at another rate hears the frames in between, interpolated', () => {
  const q = new Queue(48000);
  q.push(frames(0, 3000));
  const { left } = pull(q, 480);
  for (let i = 0; i < 480; i++) assert.ok(Math.abs(left[i] - (i * 44100) / 48000) < 1e-3, `frame ${i}: ${left[i]}`);
  assert.equal(q.stats().queued_ms, Math.round(((3000 - 441) * 1000) / 44100));
});
