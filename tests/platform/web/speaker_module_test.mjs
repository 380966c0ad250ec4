// The audio worklet's speaker module (speaker.wasm, as the page build makes it) through its
// exports, as speaker-worklet.js drives it: 128-sample quanta, the changes posted as the page
// posts them. Its replica is tested natively (speaker_replica_test.cpp); this holds what only the
// built module has: the codes as the page numbers them, the samples as floats at the window's
// level, a sound on the first sample rendered after it is posted, nothing rendered while idle.
//   node --test tests/platform/web/speaker_module_test.mjs   (SPEAKER_WASM: another module)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

const kPath = process.env.SPEAKER_WASM || new URL('../../../build/web/speaker.wasm', import.meta.url);
const kQuantum = 128;
const kAppend = 0;
const kStart = 1;
const kStop = 2;
const kMute = 3;
const kUnmute = 4;
const kTick_samples = 48000 * 2048 / 1193180; // 82.4

function speaker() {
  const { exports } = new WebAssembly.Instance(new WebAssembly.Module(readFileSync(kPath)), {});
  exports._initialize();
  const view = new Float32Array(exports.memory.buffer, exports.pwisp_speaker_samples(), kQuantum);
  const post = (...op) => assert.equal(exports.pwisp_speaker_post(...op), 1);
  // Quanta until the module is idle again (at most limit of them): the samples made, and how
  // many quanta it took.
  const play = (limit = 2000) => {
    const out = [];
    let quanta = 0;
    while (exports.pwisp_speaker_busy() && quanta < limit) {
      exports.pwisp_speaker_render(kQuantum);
      out.push(...view);
      quanta += 1;
    }
    return out;
  };
  return { exports, view, post, play };
}

// Runs of sound between silences of at least 48 samples, as the WAV probe finds them.
function tones(samples) {
  const found = [];
  let tone = null;
  let quiet = 48;
  samples.forEach((value, i) => {
    if (Math.abs(value) > 0.02) {
      quiet = 0;
      if (!tone) {
        tone = { start: i, end: i, peak: 0, crossings: 0, first: 0, last: 0 };
        found.push(tone);
      }
      tone.end = i;
      tone.peak = Math.max(tone.peak, Math.abs(value));
    } else if (tone && ++quiet >= 48) {
      tone = null;
    }
    // The square's rising edges (the ringing in the silence after a tone is far too weak).
    if (tone && i > 0 && samples[i - 1] < 0 && value >= 0 && value - samples[i - 1] > 0.02) {
      tone.first = tone.crossings === 0 ? i : tone.first;
      tone.last = i;
      tone.crossings += 1;
    }
  });
  return found.map((t) => ({ start: t.start, samples: t.end - t.start + 1, peak: t.peak,
    frequency_hz: ((t.crossings - 1) * 48000) / (t.last - t.first) }));
}

test('idle, the module makes nothing and is asked for nothing', () => {
  const { exports, view } = speaker();
  view.fill(0.5);
  assert.equal(exports.pwisp_speaker_busy(), 0);
  assert.equal(exports.pwisp_speaker_render(kQuantum), 0);
  assert.ok(view.every((v) => v === 0));
});

test('a beep: on the first sample rendered after it is posted, at the window\'s level, whole, then idle', () => {
  const { post, play } = speaker();
  post(kAppend, 96000, 146, 800);
  post(kStart, 96000, 0, 0);
  const samples = play();
  const heard = tones(samples);
  assert.equal(heard.length, 1);
  const [beep] = heard;
  // The start takes effect on the session's first sample; the first tick comes within a tick.
  assert.ok(beep.start <= kTick_samples + 1, `the beep starts ${beep.start} samples in`);
  assert.ok(Math.abs(beep.samples - 146 * kTick_samples) <= 48, `the beep lasts ${beep.samples} samples`);
  assert.ok(Math.abs(beep.frequency_hz - 800) <= 4, `the beep sounds at ${beep.frequency_hz} Hz`);
  // The tone generator's square: 7168 of 32768, its band-limited edges ringing up to about 8192.
  assert.ok(beep.peak >= 0.21 && beep.peak <= 0.26, `the beep peaks at ${beep.peak}`);
  // Idle again within two quanta of the tone's end: nothing rendered while nothing sounds.
  assert.ok(samples.length - (beep.start + beep.samples) <= 2 * kQuantum,
    `${samples.length - (beep.start + beep.samples)} samples made after the beep`);
});

test('a tune of more entries than the queue holds, gaps silent, each note on its samples', () => {
  const { post, play } = speaker();
  // 30 notes of 40 ticks, each followed by a gap of 10: 60 entries, all posted at once.
  const at = 1000;
  for (let i = 0; i < 30; ++i) {
    post(kAppend, at, 40, 400 + 10 * i);
    post(kAppend, at, 10, 0);
  }
  post(kStart, at, 0, 0);
  const heard = tones(play());
  assert.equal(heard.length, 30);
  heard.forEach((tone, i) => {
    assert.ok(Math.abs(tone.frequency_hz - (400 + 10 * i)) <= 2, `note ${i + 1} at ${tone.frequency_hz} Hz`);
    assert.ok(Math.abs(tone.start - heard[0].start - i * 50 * kTick_samples) <= 2, `note ${i + 1} at ${tone.start}`);
  });
});

test('muted the player ticks on silently; a stop ends the sound at once', () => {
  const { post, play } = speaker();
  post(kAppend, 0, 600, 500); // about a second
  post(kStart, 0, 0, 0);
  post(kMute, 4800, 0, 0);
  post(kUnmute, 24000, 0, 0);
  post(kStop, 36000, 0, 0);
  const heard = tones(play());
  assert.equal(heard.length, 2);
  assert.ok(Math.abs(heard[0].start + heard[0].samples - 4800) <= 48, `muted at ${heard[0].start + heard[0].samples}`);
  assert.ok(Math.abs(heard[1].start - 24000) <= 48, `unmuted at ${heard[1].start}`);
  assert.ok(Math.abs(heard[1].start + heard[1].samples - 36000) <= 48, `stopped at ${heard[1].start + heard[1].samples}`);
});

test('the samples are the window\'s 16-bit samples over 32768: whole steps, the square at its level', () => {
  const { post, play } = speaker();
  post(kAppend, 0, 146, 800);
  post(kStart, 0, 0, 0);
  const samples = play();
  // The window plays the tone generator's 16-bit samples as they are; the page's floats must be
  // those over 32768, so that both are equally loud and every float is a whole 16-bit step.
  const steps = samples.map((value) => value * 32768);
  const notWhole = steps.filter((step) => !Number.isInteger(step) || step < -32768 || step > 32767);
  assert.equal(notWhole.length, 0, `${notWhole.length} samples are no 16-bit step (${notWhole.slice(0, 3)})`);
  // Most of the square sits at the tone generator's level (7168), between its band-limited edges.
  const counts = new Map();
  for (const step of steps.filter((value) => value !== 0)) {
    counts.set(Math.abs(step), (counts.get(Math.abs(step)) || 0) + 1);
  }
  const [commonest] = [...counts.entries()].sort((a, b) => b[1] - a[1])[0];
  assert.equal(commonest, 7168);
});
