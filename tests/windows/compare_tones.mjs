// The tones of a recording against those of the headless WAV of the same game, by the browser
// test's rule (tests/platform/web/tones.mjs): each tone whole, none missing, split or added.
//   node compare_tones.mjs WAV_PROBE EXPECTED.wav RECORDED.wav
// Prints the verdict and each problem; exits 1 when there is one.
import { execFileSync } from 'node:child_process';
import { compareTones, describeTones } from '../platform/web/tones.mjs';

const kRate_hz = 48000;

function probeTones(probe, wav) {
  const lines = execFileSync(probe, [wav], { encoding: 'utf8' }).split('\n');
  return lines.map((line) => line.trim().split(/\s+/)).filter((words) => words[0] === 'tone')
    .map((words) => ({ start: Number(words[1]), samples: Number(words[2]), frequency_hz: Number(words[4]) }));
}

const [probe, expectedWav, recordedWav] = process.argv.slice(2);
if (!recordedWav) {
  console.error('usage: node compare_tones.mjs WAV_PROBE EXPECTED.wav RECORDED.wav');
  process.exit(2);
}
const expected = probeTones(probe, expectedWav);
const heard = probeTones(probe, recordedWav);
const verdict = compareTones(expected, heard, kRate_hz, { fromFirstNote: true });
console.log(`sound: ${describeTones(verdict, heard, kRate_hz)}`);
for (const problem of verdict.problems.slice(0, 20)) {
  console.log(`  ${problem}`);
}
process.exit(verdict.problems.length === 0 ? 0 : 1);
