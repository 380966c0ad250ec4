// The tones a browser played (found in a recording of its sound) against the tones of the
// headless front end's WAV of the same game: each tone whole (its length within 3 ms, its pitch
// within 0.5 %), none missing, none split in pieces, none added. Tones are { samples,
// frequency_hz } as the WAV probe reports them.

const kLengthTolerance_s = 0.003;
const kPitchTolerance = 0.005;
// A piece of a broken tone is short, and its edges may be cut off inside a cycle: its pitch is
// measured less closely, so that it is told as a piece and not as a tone of its own.
const kPieceTolerance = 0.03;

const ms = (samples, rate_hz) => ((samples * 1000) / rate_hz).toFixed(1);
const hz = (f) => f.toFixed(1);

// { from, problems, pieces, heardAt }: from is the WAV tone the recording begins at (the sound may start
// only at the page's first key or click, inside the tune); problems say what was not whole.
// heardAt[j] the recorded tone WAV tone j begins as (-1 for none). fromFirstNote: the recording must begin with the WAV's first tone, whole.
export function compareTones(expected, heard, rate_hz, { fromFirstNote = false } = {}) {
  const lengthTolerance = kLengthTolerance_s * rate_hz;
  const near = (h, e, tolerance) => Math.abs(h.frequency_hz - e.frequency_hz) <= tolerance * e.frequency_hz;
  const samePitch = (h, e) => near(h, e, kPitchTolerance);
  const sameLength = (samples, e) => Math.abs(samples - e.samples) <= lengthTolerance;
  const name = (j) => `tone ${j + 1} of ${expected.length} (${hz(expected[j].frequency_hz)} Hz, ` +
    `${ms(expected[j].samples, rate_hz)} ms)`;

  // One walk from a beginning: the problems it finds.
  const walk = (from) => {
    const problems = [];
    const heardAt = expected.map(() => -1); // the recorded tone each WAV tone begins as
    let pieces = 0;
    let i = 0;
    let j = from;
    while (i < heard.length && j < expected.length) {
      const e = expected[j];
      const h = heard[i];
      // A tone begins here at its pitch, or a short piece of it, whose pitch is blurred.
      if (!near(h, e, kPitchTolerance) && !(near(h, e, kPieceTolerance) && h.samples + lengthTolerance < e.samples)) {
        let ahead = j + 1;
        while (ahead < expected.length && !near(h, expected[ahead], kPitchTolerance)) {
          ahead += 1;
        }
        if (sameLength(h.samples, e) && near(h, e, 0.1)) {
          // Its length but not its pitch: gaps too short to end it add zero crossings.
          const off = ((h.frequency_hz / e.frequency_hz - 1) * 100).toFixed(1);
          problems.push(`${name(j)} sounded at ${hz(h.frequency_hz)} Hz (${off} %)`);
          heardAt[j] = i;
          i += 1;
          j += 1;
        } else if (ahead < expected.length && h.frequency_hz > 0) {
          for (; j < ahead; ++j) {
            problems.push(`${name(j)} is missing`);
          }
        } else {
          problems.push(`a tone of ${hz(h.frequency_hz)} Hz, ${ms(h.samples, rate_hz)} ms, where ${name(j)} belongs`);
          i += 1;
        }
        continue;
      }
      // Pieces of one note: the same pitch again, together no longer than the note.
      let total = h.samples;
      let count = 1;
      while (i + count < heard.length && near(heard[i + count], e, kPieceTolerance) &&
             total + heard[i + count].samples <= e.samples + lengthTolerance &&
             !(sameLength(total, e) && j + 1 < expected.length && samePitch(heard[i + count], expected[j + 1]))) {
        total += heard[i + count].samples;
        count += 1;
      }
      heardAt[j] = i;
      const lengths = heard.slice(i, i + count).map((t) => ms(t.samples, rate_hz)).join(' + ');
      const firstHeard = i === 0 && !fromFirstNote;
      if (count > 1) {
        pieces += count - 1;
        problems.push(`${name(j)} came in ${count} pieces: ${lengths} ms`);
      } else if (!samePitch(h, e)) {
        problems.push(`${name(j)} sounded at ${hz(h.frequency_hz)} Hz for ${lengths} ms`);
      } else if (!sameLength(total, e) && !(firstHeard && total < e.samples)) {
        problems.push(`${name(j)} lasted ${lengths} ms`);
      }
      i += count;
      j += 1;
    }
    for (; j < expected.length; ++j) {
      problems.push(`${name(j)} is missing at the end`);
    }
    for (; i < heard.length; ++i) {
      problems.push(`a tone of ${hz(heard[i].frequency_hz)} Hz, ${ms(heard[i].samples, rate_hz)} ms, after the last`);
    }
    return { from, problems, pieces, heardAt };
  };

  if (heard.length === 0) {
    return { from: 0, problems: [`nothing was heard; the WAV has ${expected.length} tones`], pieces: 0,
      heardAt: expected.map(() => -1) };
  }
  if (fromFirstNote) {
    return walk(0);
  }
  // The beginning that explains the recording best.
  let best = null;
  for (let from = 0; from < expected.length; ++from) {
    if (samePitch(heard[0], expected[from])) {
      const found = walk(from);
      if (!best || found.problems.length < best.problems.length) {
        best = found;
      }
    }
  }
  return best || walk(0);
}

export function describeTones(verdict, heard, rate_hz) {
  const whole = heard.length - verdict.pieces;
  return `${heard.length} tones recorded, from the WAV's tone ${verdict.from + 1} on` +
    (heard.length > 0 ? ` (the first ${ms(heard[0].samples, rate_hz)} ms)` : '') +
    `; ${verdict.problems.length === 0 ? `all ${whole} whole` : `${verdict.problems.length} not whole`}`;
}
