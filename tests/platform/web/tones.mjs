// The tones a browser played (found in a recording of its sound) against the tones of the
// headless front end's WAV of the same game: each tone whole (its length within 3 ms, its pitch
// within 0.5 %), none missing, none split in pieces, none added. Tones are { samples,
// frequency_hz } as the WAV probe reports them.

const kLengthTolerance_s = 0.003;
const kPitchTolerance = 0.005;
// A piece of a broken tone is short, and its edges may be cut off inside a cycle: the pieces'
// pitch is measured less closely, so that they are told as pieces and not as tones of their own.
const kPieceTolerance = 0.03;
const kPieceSpread = 0.35; // one piece's pitch off its note
const kMostPieces = 8;

const ms = (samples, rate_hz) => ((samples * 1000) / rate_hz).toFixed(1);
const hz = (f) => f.toFixed(1);

// The recorded tones are lined up with the WAV's by the fewest problems (each tone missing, added,
// broken, cut or out of tune is one), so that one fault does not put the rest out of step.
// Returns { from, problems, pieces, heardAt }: from is the WAV tone the recording begins at (the
// sound may start only at the page's first key or click, inside the tune: the tones before it
// and the cut first tone are no problem); heardAt[j] is the recorded tone WAV tone j begins as
// (-1 for none). fromFirstNote: the recording must begin with the WAV's first tone, whole.
export function compareTones(expected, heard, rate_hz, { fromFirstNote = false } = {}) {
  const lengthTolerance = kLengthTolerance_s * rate_hz;
  const near = (h, e, tolerance) => Math.abs(h.frequency_hz - e.frequency_hz) <= tolerance * e.frequency_hz;
  const sameLength = (samples, e) => Math.abs(samples - e.samples) <= lengthTolerance;
  const name = (j) => `tone ${j + 1} of ${expected.length} (${hz(expected[j].frequency_hz)} Hz, ` +
    `${ms(expected[j].samples, rate_hz)} ms)`;
  const n = heard.length;
  const m = expected.length;

  // heard[i, i + count) as WAV tone j: null when it cannot be, else the problem ('' for none).
  const asTone = (i, count, j) => {
    const e = expected[j];
    const group = heard.slice(i, i + count);
    const lengths = group.map((t) => ms(t.samples, rate_hz)).join(' + ');
    if (count === 1) {
      const h = group[0];
      if (near(h, e, kPitchTolerance)) {
        const cutFirst = i === 0 && !fromFirstNote && h.samples < e.samples;
        return sameLength(h.samples, e) || cutFirst ? '' : `${name(j)} lasted ${lengths} ms`;
      }
      // Its length but not its pitch: gaps too short to end it add zero crossings.
      if (near(h, e, 0.1) && (sameLength(h.samples, e) || h.samples < e.samples)) {
        const off = ((h.frequency_hz / e.frequency_hz - 1) * 100).toFixed(1);
        return `${name(j)} sounded at ${hz(h.frequency_hz)} Hz (${off} %) for ${lengths} ms`;
      }
      return null;
    }
    // The pieces' pitch together, each weighed by its length: a short gap inside a piece adds
    // zero crossings, so one piece alone may be well off its note.
    const total = group.reduce((sum, t) => sum + t.samples, 0);
    const pitch_hz = group.reduce((sum, t) => sum + t.frequency_hz * t.samples, 0) / total;
    if (total > e.samples + lengthTolerance || !near({ frequency_hz: pitch_hz }, e, kPieceTolerance) ||
        !group.every((t) => near(t, e, kPieceSpread))) {
      return null;
    }
    return `${name(j)} came in ${count} pieces: ${lengths} ms`;
  };

  // best[i][j]: the fewest problems that explain heard[i..] by expected[j..], and the step taken.
  const best = Array.from({ length: n + 1 }, () => new Array(m + 1).fill(null));
  for (let i = n; i >= 0; --i) {
    for (let j = m; j >= 0; --j) {
      if (i === n || j === m) {
        best[i][j] = { cost: (n - i) + (m - j), step: i === n ? 'missing' : 'added' };
        continue;
      }
      let choice = null;
      for (let count = 1; count <= kMostPieces && i + count <= n; ++count) {
        const problem = asTone(i, count, j);
        if (problem === null) {
          continue;
        }
        const cost = (problem ? 1 : 0) + best[i + count][j + 1].cost;
        if (!choice || cost < choice.cost) {
          choice = { cost, step: 'tone', count, problem };
        }
      }
      const missing = 1 + best[i][j + 1].cost;
      const added = 1 + best[i + 1][j].cost;
      if (!choice || missing < choice.cost) {
        choice = { cost: missing, step: 'missing' };
      }
      if (added < choice.cost) {
        choice = { cost: added, step: 'added' };
      }
      best[i][j] = choice;
    }
  }

  // Where the recording begins: the WAV's first tone, or the one that explains it best.
  let from = 0;
  if (!fromFirstNote) {
    for (let j = 1; j < m; ++j) {
      if (best[0][j].cost < best[0][from].cost) {
        from = j;
      }
    }
  }
  const problems = [];
  const heardAt = expected.map(() => -1);
  let pieces = 0;
  let i = 0;
  let j = from;
  while (i < n || j < m) {
    const { step, count, problem } = best[i][j];
    if (step === 'tone') {
      heardAt[j] = i;
      pieces += count - 1;
      if (problem) {
        problems.push(problem);
      }
      i += count;
      j += 1;
    } else if (step === 'missing') {
      problems.push(`${name(j)} is missing${i === n ? ' at the end' : ''}`);
      j += 1;
    } else {
      const h = heard[i];
      problems.push(`a tone of ${hz(h.frequency_hz)} Hz, ${ms(h.samples, rate_hz)} ms, ` +
        (j < m ? `where ${name(j)} belongs` : 'after the last'));
      i += 1;
    }
  }
  if (n === 0) {
    problems.unshift(`nothing was heard; the WAV has ${m} tones`);
    problems.length = 1;
  }
  return { from, problems, pieces, heardAt };
}

export function describeTones(verdict, heard, rate_hz) {
  const whole = heard.length - verdict.pieces;
  return `${heard.length} tones recorded, from the WAV's tone ${verdict.from + 1} on` +
    (heard.length > 0 ? ` (the first ${ms(heard[0].samples, rate_hz)} ms)` : '') +
    `; ${verdict.problems.length === 0 ? `all ${whole} whole` : `${verdict.problems.length} not whole`}`;
}

// Whether what a recording of the sink lacks was lost after the page's speaker: the speaker's own
// record (its tones speakerTones, at its node; atSpeaker is compareTones' verdict on them) has each of those tones whole, and
// every problem in the recording is a tone of its pitch cut short inside a run of tones, which is
// what an output that drops samples to catch up on its clock makes. Anything else is the page's
// to answer for: a tone missing, added, broken or out of tune, or the last tone before a quiet
// spell cut short (which is what a page that suspended its sound too early would do). The tones
// need their start here; verdict is compareTones' on the recording.
export function lostAfterTheSpeaker(expected, heard, verdict, speakerTones, atSpeaker, rate_hz) {
  const tolerance = kLengthTolerance_s * rate_hz;
  const cut = [];
  for (let j = 0; j < expected.length; ++j) {
    const i = verdict.heardAt[j];
    if (i >= 0 && Math.abs(heard[i].samples - expected[j].samples) > tolerance) {
      cut.push(j);
    }
  }
  // (The speaker's record may begin inside its first tone: that one is whole only at its length.)
  const wholeAtSpeaker = (j) => atSpeaker.problems.length === 0 && atSpeaker.heardAt[j] >= 0 &&
    Math.abs(speakerTones[atSpeaker.heardAt[j]].samples - expected[j].samples) <= tolerance;
  const insideRun = (j) => {
    const next = expected[j + 1];
    return next !== undefined && next.start - (expected[j].start + expected[j].samples) < 0.5 * rate_hz &&
      verdict.heardAt[j + 1] >= 0;
  };
  return verdict.pieces === 0 && cut.length > 0 && cut.length === verdict.problems.length &&
    cut.every((j) => heard[verdict.heardAt[j]].samples < expected[j].samples && wholeAtSpeaker(j) && insideRun(j));
}
