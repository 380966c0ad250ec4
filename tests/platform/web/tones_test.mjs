// The recording's tones against the WAV's: what the browser test calls whole, and what it names
// as broken, missing, added or out of tune. Run by ctest with node's own test runner.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { compareTones, lostAfterTheSpeaker } from './tones.mjs';

const kRate_hz = 48000;
const tone = (frequency_hz, ms) => ({ samples: Math.round((ms * kRate_hz) / 1000), frequency_hz });
// A tune's end: three notes, the two beeps, an end tune of three notes.
const kWav = [tone(1047, 360.4), tone(440, 180.2), tone(494, 360.4), tone(800, 250.5), tone(800, 250.5),
  tone(1175, 360.4), tone(294, 360.4), tone(1976, 1441.7)];

const cases = [
  { name: 'every tone whole', heard: kWav.map((t) => ({ ...t })), problems: [] },
  { name: 'lengths and pitches within their tolerances',
    heard: kWav.map((t, i) => ({ samples: t.samples + (i % 2 ? 140 : -140), frequency_hz: t.frequency_hz * 1.004 })),
    problems: [] },
  { name: 'the first tone cut by a late start', heard: [tone(1047, 120), ...kWav.slice(1)], problems: [] },
  { name: 'the recording beginning at a later tone', heard: kWav.slice(2), problems: [], from: 2 },
  { name: 'a tone in two pieces', heard: [...kWav.slice(0, 5), tone(1175, 100), tone(1175, 260.4), ...kWav.slice(6)],
    problems: [/tone 6 of 8 .* came in 2 pieces: 100.0 \+ 260.4 ms/] },
  { name: 'a piece with its pitch blurred by the break',
    heard: [...kWav.slice(0, 5), tone(1175 * 1.02, 20), tone(1175, 340.4), ...kWav.slice(6)],
    problems: [/tone 6 of 8 .* came in 2 pieces/] },
  { name: 'a long tone in pieces, one of them out of tune by gaps of its own',
    heard: [...kWav.slice(0, 7), tone(1976, 10), tone(1976 * 1.3, 30), tone(1976 * 1.03, 700), tone(1976, 700)],
    problems: [/tone 8 of 8 .* came in 4 pieces: 10.0 \+ 30.0 \+ 700.0 \+ 700.0 ms/] },
  { name: 'the tones after a fault still lined up',
    heard: [kWav[0], tone(1500, 50), tone(440, 90), tone(440, 90.2), ...kWav.slice(2)],
    problems: [/a tone of 1500.0 Hz/, /tone 2 of 8 .* came in 2 pieces/] },
  { name: 'the second beep missing', heard: [...kWav.slice(0, 4), ...kWav.slice(5)],
    problems: [/tone 5 of 8 .* is missing/] },
  { name: 'the end tune cut short', heard: kWav.slice(0, 7), problems: [/tone 8 of 8 .* is missing at the end/] },
  { name: 'a tone too long', heard: [...kWav.slice(0, 6), tone(294, 364), kWav[7]], problems: [/tone 7 of 8 .* lasted 364.0 ms/] },
  { name: 'a tone out of tune', heard: [...kWav.slice(0, 6), tone(294 * 1.03, 360.4), kWav[7]],
    problems: [/tone 7 of 8 .* sounded at 302.8 Hz \(3.0 %\)/] },
  { name: 'a click between two tones', heard: [...kWav.slice(0, 3), tone(0, 0.2), ...kWav.slice(3)],
    problems: [/a tone of 0.0 Hz, 0.2 ms, where tone 4 of 8/] },
  { name: 'a tone after the last', heard: [...kWav, tone(800, 250.5)], problems: [/after the last/] },
  { name: 'nothing heard', heard: [], problems: [/nothing was heard/] },
];

for (const c of cases) {
  test(c.name, () => {
    const verdict = compareTones(kWav, c.heard, kRate_hz);
    assert.equal(verdict.problems.length, c.problems.length, verdict.problems.join('; '));
    c.problems.forEach((pattern, i) => assert.match(verdict.problems[i], pattern));
    if (c.from !== undefined) {
      assert.equal(verdict.from, c.from);
    }
  });
}

test('from the first note, a cut first tone and a late beginning are faults', () => {
  const cut = compareTones(kWav, [tone(1047, 120), ...kWav.slice(1)], kRate_hz, { fromFirstNote: true });
  assert.equal(cut.problems.length, 1);
  assert.match(cut.problems[0], /tone 1 of 8 .* lasted 120.0 ms/);
  const late = compareTones(kWav, kWav.slice(2), kRate_hz, { fromFirstNote: true });
  assert.match(late.problems[0], /tone 1 of 8 .* is missing/);
});

test('each WAV tone is tied to the recorded tone it begins as', () => {
  const heard = [...kWav.slice(0, 5), tone(1175, 100), tone(1175, 260.4), ...kWav.slice(6)];
  assert.deepEqual(compareTones(kWav, heard, kRate_hz).heardAt, [0, 1, 2, 3, 4, 5, 7, 8]);
});

// A tune of four notes 10 ms apart, a quiet spell of 2 s, a beep; each tone with its start.
const kTimed = [tone(523, 180.2), tone(587, 180.2), tone(659, 180.2), tone(698, 360.4), tone(800, 250.5)];
let kAt = 0;
for (const [j, t] of kTimed.entries()) {
  t.start = kAt;
  kAt += t.samples + (j === 3 ? 2 * kRate_hz : 0.01 * kRate_hz);
}
const short = (j, ms) => kTimed.map((t, k) => (k === j ? tone(t.frequency_hz, ms) : { ...t }));

const lossCases = [
  { name: 'a tone cut short inside the tune, whole at the speaker: lost on the way', heard: short(1, 140),
    lost: true },
  { name: 'the last tone before a quiet spell cut short: the page may have gone quiet too soon',
    heard: short(3, 320), lost: false },
  { name: 'a tone cut short and another missing', heard: short(1, 140).filter((_, k) => k !== 4), lost: false },
  { name: 'a tone too long', heard: short(1, 200), lost: false },
  { name: 'a tone in two pieces, not a loss on the way',
    heard: [kTimed[0], tone(587, 80), tone(587, 90), ...kTimed.slice(2)], lost: false },
  { name: 'cut short where the speaker\'s record had not begun yet', heard: short(1, 140),
    speaker: kTimed.slice(2), lost: false },
  { name: 'cut short where the speaker\'s record began inside the tone', heard: short(1, 140),
    speaker: [tone(587, 150), ...kTimed.slice(2)], lost: false },
  { name: 'the first tone cut short, whole at the speaker: lost on the way', heard: short(0, 160), lost: true },
  { name: 'cut short at the speaker too', heard: short(1, 140), speaker: short(1, 140), lost: false },
];

for (const c of lossCases) {
  test(c.name, () => {
    const verdict = compareTones(kTimed, c.heard, kRate_hz, { fromFirstNote: true });
    assert.notEqual(verdict.problems.length, 0);
    const speaker = c.speaker ?? kTimed;
    const atSpeaker = compareTones(kTimed, speaker, kRate_hz);
    assert.equal(lostAfterTheSpeaker(kTimed, c.heard, verdict, speaker, atSpeaker, kRate_hz), c.lost);
  });
}
