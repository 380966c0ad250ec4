// The tones of a recording against those of the headless WAV of the same game, by the browser
// test's rule (tests/platform/web/tones.mjs): each tone whole, none missing, split or added.
//   node compare_tones.mjs WAV_PROBE EXPECTED.wav RECORDED.wav [--allow-short-ms N]
// Prints the verdict and each problem; exits 1 when there is one. With --allow-short-ms, a tone
// that came whole or in pieces but short by at most N ms in all is reported, not failed: what
// the system's driver loses at a stream's start, which a bare SDL2 program shows too.
import { execFileSync } from 'node:child_process';
import { compareTones, describeTones } from '../platform/web/tones.mjs';

const kRate_hz = 48000;

function probeTones(probe, wav) {
  const lines = execFileSync(probe, [wav], { encoding: 'utf8' }).split('\n');
  return lines.map((line) => line.trim().split(/\s+/)).filter((words) => words[0] === 'tone')
    .map((words) => ({ start: Number(words[1]), samples: Number(words[2]), frequency_hz: Number(words[4]) }));
}

const args = process.argv.slice(2);
const allowIndex = args.indexOf('--allow-short-ms');
const allowShort_ms = allowIndex >= 0 ? Number(args.splice(allowIndex, 2)[1]) : 0;
const [probe, expectedWav, recordedWav] = args;
if (!recordedWav) {
  console.error('usage: node compare_tones.mjs WAV_PROBE EXPECTED.wav RECORDED.wav [--allow-short-ms N]');
  process.exit(2);
}
const expected = probeTones(probe, expectedWav);
// Wine's stream sometimes starts with a burst of a few milliseconds and then a gap: too short to
// carry a pitch, it is a piece of the tone that follows it, not a tone of its own. It is left out,
// so it counts as lost from that tone (against the allowance below).
const kBurst_ms = 5;
const kBurstGap_ms = 40;
const probed = probeTones(probe, recordedWav);
const heard = probed.filter((tone, i) => {
  const next = probed[i + 1];
  const burst = tone.frequency_hz === 0 && (tone.samples * 1000) / kRate_hz < kBurst_ms && next !== undefined &&
    ((next.start - tone.start - tone.samples) * 1000) / kRate_hz < kBurstGap_ms;
  if (burst) {
    console.log(`  a burst of ${((tone.samples * 1000) / kRate_hz).toFixed(1)} ms without a pitch, taken as a piece of the tone after it`);
  }
  return !burst;
});
const verdict = compareTones(expected, heard, kRate_hz, { fromFirstNote: true });
console.log(`sound: ${describeTones(verdict, heard, kRate_hz)}`);

// A tone's pieces run from where it begins to where the next heard tone begins.
const starts = verdict.heardAt.filter((i) => i >= 0);
const shortOnly = new Map();
verdict.heardAt.forEach((i, j) => {
  if (i < 0) {
    return;
  }
  const end = starts.find((k) => k > i) ?? heard.length;
  const total = heard.slice(i, end).reduce((sum, t) => sum + t.samples, 0);
  const short_ms = ((expected[j].samples - total) * 1000) / kRate_hz;
  shortOnly.set(j + 1, short_ms);
});
let failed = 0;
for (const problem of verdict.problems) {
  const tone = /^tone (\d+) of \d+ .*(lasted|came in \d+ pieces)/.exec(problem);
  const short_ms = tone ? shortOnly.get(Number(tone[1])) : undefined;
  // Pieces that add up to the whole tone (within the comparison's 3 ms) are short by nothing.
  const allowed = short_ms !== undefined && short_ms >= -3 && short_ms <= allowShort_ms;
  if (!allowed) {
    failed += 1;
  }
  if (failed <= 20) {
    const shortText = short_ms !== undefined ? `, ${short_ms.toFixed(1)} ms short in all` : '';
    console.log(`  ${allowed ? 'reported, not failed' : 'FAIL'}: ${problem}${shortText}`);
  }
}
process.exit(failed === 0 ? 0 : 1);
