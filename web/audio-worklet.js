// The page's sound output: the blocks the game's ticks mixed (stereo, interleaved, 44100 frames a
// second), queued and played at the output's own pace. Loaded as the AudioWorklet's module, it
// plays them off the page's main thread; loaded as a plain script where a page has no
// AudioWorklet, it gives the page the same queue for a ScriptProcessorNode.
(function (scope) {
  'use strict';

  var gameRate = 44100;
  // Played from once this much is queued (50 ms), and never more than twice that ahead: what
  // comes beyond it (after the page's frames stalled and caught up, or as the two clocks drift
  // apart) is let go, oldest first, down to the first mark again.
  var startFrames = 2205;
  var mostFrames = 4410;
  var ringFrames = 16384;

  function Queue(outputRate) {
    this.step = gameRate / outputRate; // game frames a frame of output takes
    this.ring = new Float32Array(ringFrames * 2);
    this.read = 0; // where the next frame of output is read, in ring frames (whole at 44100)
    this.count = 0; // whole frames queued from `read` on
    this.playing = false; // enough was queued, and it has not run dry since
    this.played = false; // it has played since the last reset: a dry spell is an underrun
    this.blocks = 0; // output blocks filled with sound
    this.underruns = 0; // output blocks that had to be filled, wholly or in part, with silence
    this.dropped = 0; // frames let go unplayed, being too far ahead
    this.peak = 0; // the loudest sample played since the counts were last read
  }

  Queue.prototype.push = function (block) {
    var frames = block.length >> 1;
    var write = (Math.floor(this.read) + this.count) % ringFrames;
    for (var i = 0; i < frames; i++) {
      var at = ((write + i) % ringFrames) * 2;
      this.ring[at] = block[2 * i];
      this.ring[at + 1] = block[2 * i + 1];
    }
    this.count += frames;
    if (this.count > mostFrames) this.skip(this.count - startFrames);
  };

  Queue.prototype.skip = function (frames) {
    this.read = (this.read + frames) % ringFrames;
    this.count -= frames;
    this.dropped += frames;
  };

  // What is queued is of a time that has gone: the output stopped (a suspended context, a hidden
  // tab) and starts again from nothing, without calling that an underrun.
  Queue.prototype.reset = function () {
    this.read = 0;
    this.count = 0;
    this.playing = false;
    this.played = false;
  };

  // Fills one block of output: `left` and `right` of the same length.
  Queue.prototype.pull = function (left, right) {
    var n = left.length, i = 0;
    if (!this.playing && this.count >= startFrames) this.playing = true;
    if (this.playing) {
      var ring = this.ring, step = this.step, pos = this.read;
      for (; i < n; i++) {
        var whole = Math.floor(pos), frac = pos - whole;
        // The frame after it is read only between two frames (a context at another rate).
        if (whole - Math.floor(this.read) + (frac > 0 ? 1 : 0) >= this.count) break;
        var a = (whole % ringFrames) * 2;
        if (frac > 0) {
          var b = ((whole + 1) % ringFrames) * 2;
          left[i] = ring[a] + (ring[b] - ring[a]) * frac;
          right[i] = ring[a + 1] + (ring[b + 1] - ring[a + 1]) * frac;
        } else {
          left[i] = ring[a];
          right[i] = ring[a + 1];
        }
        pos += step;
      }
      var used = Math.floor(pos) - Math.floor(this.read);
      this.count -= used;
      this.read = pos % ringFrames;
    }
    var peak = this.peak;
    for (var k = 0; k < i; k++) peak = Math.max(peak, Math.abs(left[k]), Math.abs(right[k]));
    this.peak = peak;
    for (var j = i; j < n; j++) left[j] = right[j] = 0;
    if (i === n) {
      this.blocks++;
      this.played = true;
    } else {
      if (this.played) this.underruns++;
      this.playing = false;
    }
  };

  // The counts so far, and the loudest sample since the last time they were read.
  Queue.prototype.stats = function () {
    var peak = this.peak;
    this.peak = 0;
    return {
      blocks: this.blocks,
      underruns: this.underruns,
      dropped: this.dropped,
      queued_ms: Math.round((this.count * 1000) / gameRate),
      peak: peak,
    };
  };

  if (typeof scope.AudioWorkletProcessor !== 'function') {
    scope.RivetfallAudioQueue = Queue;
    return;
  }

  // The page posts the blocks (their buffers handed over, not copied) and { reset: true } when
  // the output stopped; this answers with the counts every few blocks.
  class Output extends scope.AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = new Queue(scope.sampleRate);
      this.sinceTold = 0;
      this.port.onmessage = (ev) => {
        if (ev.data instanceof Float32Array) this.queue.push(ev.data);
        else if (ev.data && ev.data.reset) this.queue.reset();
      };
    }
    process(inputs, outputs) {
      var out = outputs[0];
      if (out && out.length >= 2) this.queue.pull(out[0], out[1]);
      if (++this.sinceTold >= 16) {
        this.sinceTold = 0;
        this.port.postMessage(this.queue.stats());
      }
      return true;
    }
  }
  scope.registerProcessor('rivetfall-output', Output);
})(globalThis);
