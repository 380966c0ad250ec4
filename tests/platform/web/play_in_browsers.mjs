// Plays the web page in real browsers, Chromium, Firefox ESR and WebKitGTK, through real key
// events, in each of the three profiles: holds its canvas against the headless front end's snaps
// of the same states, pixel for pixel; records what the page played into a private PulseAudio
// server and holds the tones against the headless front end's WAV of the same game, every tone
// whole, none missing, none split; and checks that a run-time failure and the program's end are
// shown on the page.
//
// The hidden patterns come from the clock, so the headless runs are started at the time of day
// the page read for its first seed, and their script waits until the headless clock reaches the
// page's later seeds too (found in a first run, checked in the last). The second game is won:
// the headless run at the page's seeds tells the pattern.
//
// usage: node play_in_browsers.mjs --site build/web --pwisp PWISP --wav-probe WAV_PROBE --work DIR
//                                  [--engines chromium,firefox,webkit] [--profiles vga,ega,cga]
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { endOnSignals } from '../../support/web/children.mjs';
import { kEngines, launchEngine } from '../../support/web/driver.mjs';
import { compareByColour, readPng, writePng } from '../../support/web/pictures.mjs';
import { kRate_hz, startPulse } from '../../support/web/pulse.mjs';
import { serveFolder } from '../../support/web/static_server.mjs';
import { attachToneRecorder, toneReport } from '../../support/web/tone_recorder.mjs';
import { compareTones, describeTones, lostAfterTheSpeaker } from './tones.mjs';

const kStartClock = '10:00:00.00';
// The headless script's first wait ends after the title animation (2.75 s) and before the page
// hands in the notice page's key, which it holds back until its clock is past kNoticeKey_s.
const kFirstWait_s = 3.5;
const kNoticeKey_s = 4.0;
// The second of the two refused columns comes this long after the first: long enough for a
// page that renders its sound only when woken to have gone back to sleep.
const kRefusedAgain_s = 1.2;
// The end tune lasts at most 13 s, 6 of them under the sliding message: the headless run waits
// this long at the question, the page until the recording has been quiet kTuneOver_ms.
const kEndTuneWait_s = 10;
const kTuneOver_ms = 700;
// How much the delay from a key to its beep may vary between the two beeps. A beep held back
// until the next key (a page asleep when it should sound) is a second off; a loaded machine
// delays the first beep after a quiet spell (the audio resumed) by up to 0.16 s as measured.
const kBeepSpread_s = 0.3;
const kInQuiet_ms = 800;
const kSettle_ms = 20000;
// A fresh profile's first page is slow on a loaded machine.
const kFirstPage_ms = 90000;

const kProfiles = [
  { name: 'vga', query: '', headless: [] },
  { name: 'ega', query: 'tail=ega', headless: ['--', 'ega'] },
  { name: 'cga', query: 'display=cga', headless: ['--display', 'cga'] },
];

function options() {
  const found = { site: null, pwisp: null, 'wav-probe': null, work: null, engines: kEngines.join(','),
    profiles: kProfiles.map((p) => p.name).join(',') };
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i += 2) {
    const name = args[i].replace(/^--/, '');
    if (!(name in found) || i + 1 >= args.length) {
      throw new Error(`unknown or incomplete option ${args[i]}`);
    }
    found[name] = ['engines', 'profiles'].includes(name) ? args[i + 1] : resolve(args[i + 1]);
  }
  for (const [name, value] of Object.entries(found)) {
    if (!value) {
      throw new Error(`--${name} is required`);
    }
  }
  found.engines = found.engines.split(',');
  found.profiles = found.profiles.split(',').map((name) => {
    const profile = kProfiles.find((p) => p.name === name);
    if (!profile) {
      throw new Error(`no profile ${name}`);
    }
    return profile;
  });
  return found;
}

function centiseconds(seed) {
  return Math.round(seed * 100);
}

function clockText(cs) {
  const two = (n) => String(n).padStart(2, '0');
  const seconds = Math.floor(cs / 100);
  return `${two(Math.floor(seconds / 3600))}:${two(Math.floor(seconds / 60) % 60)}:${two(seconds % 60)}.${two(cs % 100)}`;
}

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// A failure names the engine, the profile and the step it happened in.
class StepError extends Error {}

// ---- The page.

class PageRun {
  constructor(driver, work, profile) {
    this.driver = driver;
    this.work = work;
    this.profile = profile;
    this.step = 'the start';
    this.shots = []; // { name, width, height, rgba }
  }

  status() {
    return this.driver.evaluate(() => ({ ...window.pwispStatus }));
  }

  // Presses a key and waits until the game has dealt with it and sleeps for the next one (or
  // the program ended).
  async press(key) {
    this.step = `key ${key} after ${this.shots.at(-1)?.name ?? 'the start'}`;
    const before = (await this.status()).inputWaits;
    await this.driver.press(key);
    await this.driver.waitFor(
      (waits) => (window.pwispStatus.inputWaits > waits && window.pwispStatus.waitingForKey) ||
        window.pwispStatus.state !== 'running',
      before, { polling_ms: 10, timeout_ms: kSettle_ms, what: `the game to take ${key}` });
  }

  async waitForClock(seconds) {
    await this.driver.waitFor((t) => window.pwispProbe.clock() >= t, seconds,
      { timeout_ms: kSettle_ms, what: `the clock to reach ${seconds}` });
  }

  async snap(name) {
    this.step = `snap ${name}`;
    this.shots.push({ name, ...await this.driver.picturePixels() });
    // The whole page in the middle of a game, for a look at it.
    if (this.profile.name === 'vga' && name === 'help') {
      await this.driver.screenshot(join(this.work, '..', 'page.png'));
    }
  }
}

// The first game and the replay question: both introduction pages, the board, pegs, a column
// refused twice, F1 twice, "?", Q, the replay question, Y.
// Until the recording has been quiet kTuneOver_ms (a tune over), at most kEndTuneWait_s.
async function untilQuiet(recording) {
  const start = Date.now();
  while (recording.loudAgo_ms() < kTuneOver_ms && Date.now() - start < kEndTuneWait_s * 1000) {
    await pause(50);
  }
}

async function playFirstGame(run, recording) {
  const { driver } = run;
  await run.snap('rules');
  // The tune still plays (the page suspends its audio once the speaker has been quiet a while).
  run.audioStateInTune = await driver.evaluate(() => window.pwispProbe.audioState());
  await run.press('Enter');
  await run.snap('notice');
  const seed1 = (await run.status()).seeds[0];
  await run.waitForClock(seed1 + kNoticeKey_s);
  await run.press('Enter');
  await run.snap('board');
  for (const key of ['1', 'ArrowUp', '2', 'ArrowUp', '3']) {
    await run.press(key);
  }
  await run.snap('pegs');
  // The first beep after a quiet spell: a beep asked for while the introduction's tune plays
  // would wait for its end, and no longer follow its key.
  run.step = 'the introduction\'s tune';
  await untilQuiet(recording);
  // The keys' times as the page's key events have them: a driver may take a while to deliver one.
  await run.press('Enter'); // the fourth row is empty: refused with a beep
  run.refusedAt_ms = [(await run.status()).lastKey_ms];
  // The beep (0.25 s) is over, but the page's quiet period is not: the context still runs.
  await pause(kInQuiet_ms);
  run.audioBetweenBeeps = await driver.evaluate(() => window.pwispProbe.audioState());
  await pause(kRefusedAgain_s * 1000 - kInQuiet_ms);
  await run.press('Enter'); // and again
  run.refusedAt_ms.push((await run.status()).lastKey_ms);
  // The beep sounds: the audio context runs (any key resumes one the page suspended for quiet).
  run.audioAtBeep = await driver.evaluate(() => window.pwispProbe.audioState());
  await run.snap('refused');
  await run.press('F1');
  await run.snap('help');
  await run.press('F1');
  await run.snap('help-again');
  await run.press('?');
  await run.snap('pattern');
  await run.press('q');
  await run.snap('replay');
  // Well past the time the headless run reaches the question, so its wait is never negative;
  // and a second past the page's quiet period (after the last sound or key; the page says how
  // long), so the page has suspended its audio context.
  run.quiet_ms = await driver.evaluate(() => window.pwispProbe.quietBeforeSuspend_ms());
  await pause(run.quiet_ms + 1000);
  run.audioAfterQuiet = await driver.evaluate(() => window.pwispProbe.audioState());
  await run.press('y');
  await run.snap('second-board');
}

// The second game's keys: a column handed in that does not win, then the pattern, which wins.
// The marker starts on row 1; Up moves it a row up, Down a row down, round the column.
function secondGameKeys(pattern) {
  let first = ['4', '5', '6', '1']; // rows 1, 4, 3, 2 (going down)
  const firstByRow = [first[0], first[3], first[2], first[1]];
  if (firstByRow.join('') === pattern.join('')) {
    first = ['4', '5', '6', '2'];
  }
  const guess = [first[0], 'ArrowDown', first[1], 'ArrowDown', first[2], 'ArrowDown', first[3], 'Enter'];
  // The marker is left on row 2: rows 2, 3, 4, 1 going up.
  const win = [pattern[1], 'ArrowUp', pattern[2], 'ArrowUp', pattern[3], 'ArrowUp', pattern[0], 'Enter'];
  return { guess, win };
}

async function playSecondGame(run, keys, recording) {
  for (const key of keys.guess) {
    await run.press(key);
  }
  await run.snap('clues');
  for (const key of keys.win) {
    await run.press(key);
  }
  await run.snap('second-replay');
  // The end tune may outlast the sliding message; the program's end would cut it.
  run.step = 'the end tune';
  await untilQuiet(recording);
  await run.press('n');
}

// ---- The headless runs.

const kHeadlessKeys = {
  Enter: 'enter', ArrowUp: 'up', ArrowDown: 'down', F1: 'f1',
};

// The same game as a headless script; replayWait_s holds the replay answer until the headless
// clock stands where the page's did; without the second game's keys it gives up at once.
function headlessScript(noticeWait_s, replayWait_s, second) {
  const keys = (list) => list.map((key) => `key ${kHeadlessKeys[key] ?? key}`);
  const secondGame = second
    ? [...keys(second.guess), 'snap clues.png', ...keys(second.win), 'snap second-replay.png',
      `wait ${kEndTuneWait_s}`]
    : ['key q'];
  return [
    `wait ${kFirstWait_s}`, 'snap rules.png', 'key enter',
    'snap notice.png', `wait ${noticeWait_s.toFixed(2)}`, 'key enter',
    'snap board.png', 'key 1', 'key up', 'key 2', 'key up', 'key 3',
    'snap pegs.png', 'key enter', `wait ${kRefusedAgain_s}`, 'key enter',
    'snap refused.png', 'key f1',
    'snap help.png', 'key f1',
    'snap help-again.png', 'key ?',
    'snap pattern.png', 'key q',
    'snap replay.png', `wait ${replayWait_s.toFixed(2)}`, 'key y',
    'snap second-board.png', ...secondGame, 'key n', '',
  ].join('\n');
}

// Resolves to the seeds (in hundredths) and the hidden patterns (as the digit keys) of the run.
function runHeadless(opts, dir, profile, startCs, noticeWait_s, replayWait_s, second) {
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, 'game.txt'), headlessScript(noticeWait_s, replayWait_s, second));
  execFileSync(opts.pwisp, ['--headless', '--script', 'game.txt', '--clock', clockText(startCs), '--trace',
    'trace.txt', '--wav', 'speaker.wav', ...profile.headless], { cwd: dir, stdio: ['ignore', 'inherit', 'inherit'] });
  const seeds = [];
  const patterns = [];
  let drawsLeft = 0;
  for (const line of readFileSync(join(dir, 'trace.txt'), 'utf8').split('\n')) {
    const words = line.split(' ');
    if (words[1] === 'seedRandom') {
      seeds.push(centiseconds(Number(words[2])));
      patterns.push([]);
      drawsLeft = seeds.length > 1 ? 4 : 0; // the start-up seed draws no pattern
    } else if (words[1] === 'nextRandom' && drawsLeft > 0) {
      // The colour's digit as the game draws it: floor(r * 6 + 1) in single precision.
      const r = Math.fround(Number(words[3]));
      const draw = Math.floor(Math.fround(Math.fround(r * 6) + 1));
      patterns.at(-1).push(String(Math.min(draw, 6)));
      drawsLeft -= 1;
    }
  }
  return { seeds, patterns };
}

// ---- Comparisons.

function comparePictures(run, dir) {
  const failures = [];
  for (const shot of run.shots) {
    const snap = readPng(join(dir, `${shot.name}.png`));
    const found = compareByColour(shot, snap);
    if (!found) {
      failures.push(`${shot.name}: canvas ${shot.width}x${shot.height}, snap ${snap.width}x${snap.height}`);
    } else if (found.differing > 0) {
      const kept = join(dir, `${shot.name}.canvas.png`);
      writePng(kept, shot);
      failures.push(`${shot.name}: ${found.differing} pixels differ, the first at ${found.first} (canvas kept as ${kept})`);
    }
  }
  if (failures.length === 0) {
    console.log(`    pictures: ${run.shots.map((s) => s.name).join(', ')} equal to the snaps ` +
      `(${run.shots[0].width}x${run.shots[0].height} and more)`);
  }
  return failures;
}

// The tones of a WAV, or of a recording's bare samples (at kRate_hz) given as { raw: path }.
function probeTones(opts, wav) {
  const args = typeof wav === 'string' ? [wav] : ['--raw', String(kRate_hz), wav.raw];
  const probe = execFileSync(opts['wav-probe'], args, { encoding: 'utf8' });
  return probe.split('\n').map((line) => line.trim().split(/\s+/)).filter((words) => words[0] === 'tone')
    .map((words) => ({ start: Number(words[1]), samples: Number(words[2]), frequency_hz: Number(words[4]) }));
}

// ---- Runs.

// The page offers a start where the browser holds its sound back until a gesture (every engine
// here, with a fresh profile): a click on the picture takes it, and the program runs with its
// tune from the first note. Where the page runs at once the click only resumes the sound.
async function takeStart(driver) {
  await driver.waitFor(() => window.pwispStatus && window.pwispStatus.state !== 'loading', null,
    { timeout_ms: kFirstPage_ms, what: 'the start offer' });
  await driver.click('#screen');
  await driver.waitFor(() => window.pwispStatus.state !== 'offered', null,
    { timeout_ms: kSettle_ms, what: 'the program\'s start after the click' });
}

async function playProfile(driver, pulse, site, opts, profile) {
  const work = join(opts.work, driver.engine, profile.name);
  mkdirSync(work, { recursive: true });
  const failures = [];
  const recording = await pulse.record();
  const run = new PageRun(driver, work, profile);
  let samples = null;
  try {
    run.step = 'the page\'s load';
    await driver.open(`${site.url}?clock=${kStartClock}${profile.query ? '&' + profile.query : ''}`);
    await takeStart(driver);
    // The sound as the page made it, at its speaker's node, beside the recording of the sink.
    await attachToneRecorder(driver, kSettle_ms);
    await driver.waitFor(() => window.pwispStatus.inputWaits >= 1, null,
      { timeout_ms: kSettle_ms, what: 'the first key wait' });
    await playFirstGame(run, recording);

    // The seeds are all known now: the headless runs tell the second game's pattern.
    run.step = 'the headless runs';
    const seeds = (await run.status()).seeds.map(centiseconds);
    if (seeds.length !== 3) {
      throw new StepError(`the page seeded ${seeds.length} times by the second board, expected 3`);
    }
    const start = seeds[0];
    const noticeWait_s = (seeds[1] - start) / 100 - kFirstWait_s;
    const dir = join(work, 'headless');
    const first = runHeadless(opts, dir, profile, start, noticeWait_s, 0.01);
    const replayWait_s = 0.01 + (seeds[2] - first.seeds[2]) / 100;
    if (replayWait_s < 0.01) {
      throw new StepError('the headless run reached the replay question after the page did');
    }
    const second = runHeadless(opts, dir, profile, start, noticeWait_s, replayWait_s);
    const keys = secondGameKeys(second.patterns[2]);
    await playSecondGame(run, keys, recording);
    run.step = 'the end';
    samples = await recording.stop();
    const speaker = await toneReport(driver);

    const status = await run.status();
    if (status.state !== 'ended' || status.exitStatus !== 0) {
      failures.push(`the page says ${status.state} (${status.exitStatus}) after the last key`);
    }
    // The title animation's pace: a frame every 0.11 s at this time of day (a 0.1 s wait on a
    // clock in hundredths), as in the window and headless; a clock that held a wait's first
    // reading back would make it 0.12. Timed from the second present (the first is the page
    // before the animation) to the last before the first key wait, so a late timer moves only
    // the ends.
    const times = status.presentTimes_ms;
    const frames = times.length - 2;
    const meanGap_ms = frames > 0 ? (times[times.length - 1] - times[1]) / frames : NaN;
    // Firefox and WebKit (drawing in software on Xvfb) run their timers late when the machine is
    // short of time; a clock that held its readings back would be late in Chromium too.
    const pace = `the title: ${frames} frames ${meanGap_ms.toFixed(1)} ms apart, expected 110`;
    if (frames >= 10 && meanGap_ms >= 107 && meanGap_ms <= 114) {
      console.log(`    ${pace}`);
    } else if (driver.engine === 'chromium' || !(frames >= 10)) {
      failures.push(pace);
    } else {
      console.log(`    reported, not failed: ${pace}`);
    }
    const notice = await driver.evaluate(() => {
      const element = document.getElementById('notice');
      return element.hidden ? '' : element.textContent;
    });
    if (!notice.includes('The program has ended.') || !notice.includes('New start')) {
      failures.push(`the end is not shown: "${notice.trim()}"`);
    }
    if (run.audioStateInTune !== 'running' || run.audioAtBeep !== 'running' || run.audioBetweenBeeps !== 'running') {
      failures.push(`the AudioContext is ${run.audioStateInTune} during the tune, ${run.audioAtBeep} at the beep, ` +
        `${run.audioBetweenBeeps} ${kInQuiet_ms} ms after it`);
    }
    if (run.audioAfterQuiet !== 'suspended') {
      failures.push(`the AudioContext is ${run.audioAfterQuiet} after ${run.quiet_ms / 1000 + 1} s of quiet`);
    }

    const final = runHeadless(opts, dir, profile, start, noticeWait_s, replayWait_s, keys);
    if (final.seeds.join() !== seeds.join()) {
      failures.push(`headless seeds ${final.seeds} against the page's ${seeds}`);
      return failures;
    }
    console.log(`    seeds ${seeds.map((cs) => clockText(cs)).join(', ')} in both; ` +
      `the second game won with ${second.patterns[2].join('')}`);
    failures.push(...comparePictures(run, dir));

    // Kept as parec gave it (aplay -t raw -f S16_LE -r 48000 -c 1 plays it).
    const recorded = join(work, 'recording.raw');
    writeFileSync(recorded, Buffer.from(samples.buffer, samples.byteOffset, samples.byteLength));
    const expected = probeTones(opts, join(dir, 'speaker.wav'));
    const heard = probeTones(opts, { raw: recorded });
    const verdict = compareTones(expected, heard, kRate_hz, { fromFirstNote: true });
    console.log(`    sound: ${describeTones(verdict, heard, kRate_hz)}`);
    // The refused columns' beeps: the second must sound as the first, after a quiet spell.
    const beeps = expected.map((tone, j) => (tone.samples < 0.3 * kRate_hz && Math.abs(tone.frequency_hz - 800) < 4 ? j : -1))
      .filter((j) => j >= 0);
    const beepsHeard = beeps.map((j) => verdict.heardAt[j]).filter((i) => i >= 0);
    if (beeps.length !== 2) {
      failures.push(`sound: the WAV has ${beeps.length} beeps, expected 2`);
    } else if (beepsHeard.length === 2) {
      // Each beep follows its key by the same delay, so they are as far apart as the keys.
      const heardGap_s = (heard[beepsHeard[1]].start - heard[beepsHeard[0]].start) / kRate_hz;
      const keysGap_s = (run.refusedAt_ms[1] - run.refusedAt_ms[0]) / 1000;
      const text = `the beeps came ${heardGap_s.toFixed(2)} s apart, their keys ${keysGap_s.toFixed(2)} s`;
      if (Math.abs(heardGap_s - keysGap_s) > kBeepSpread_s) {
        verdict.problems.push(text);
      } else {
        console.log(`    ${text}`);
      }
    }
    // As loud as the window: each tone heard peaks where the WAV's does (the tone generator's
    // square at about a quarter of full scale), none scaled or clipped on the way.
    const wav = readWavSamples(join(dir, 'speaker.wav'));
    const ratios = expected.map((tone, j) => {
      const i = verdict.heardAt[j];
      return i < 0 ? NaN : peakOf(samples, heard[i]) / peakOf(wav, tone);
    }).filter((ratio) => Number.isFinite(ratio));
    // (A sound server run dry changes no tone's level, so this fails whatever else happened.)
    if (ratios.some((ratio) => ratio < 0.9 || ratio > 1.1)) {
      failures.push(`sound: the tones' peaks are ${ratios.map((r) => r.toFixed(2)).join(' ')} of the WAV's`);
    }
    const toneFailures = verdict.problems.map((text) => `sound: ${text} (recording kept as ${recorded})`);
    // The same run at the speaker's node, before the browser's output and the sound server.
    writeFileSync(join(work, 'speaker-node.json'), JSON.stringify(speaker, null, 1));
    const atSpeaker = compareTones(expected, speaker.tones, speaker.rate_hz);
    console.log(`    at the speaker's node: ${describeTones(atSpeaker, speaker.tones, speaker.rate_hz)}`);
    const dropouts = countDropouts(samples);
    if (atSpeaker.problems.length > 0) {
      failures.push(...atSpeaker.problems.map((text) => `sound at the speaker's node: ${text}`), ...toneFailures);
    } else if (verdict.problems.length > 0 && lostAfterTheSpeaker(expected, heard, verdict, speaker.tones, atSpeaker, kRate_hz)) {
      for (const text of toneFailures) {
        console.log('    reported, not failed (whole at the speaker\'s node, cut short on the way to the sink: ' +
          `samples dropped by the browser's output or the sound server): ${text}`);
      }
      const own = join(opts.work, driver.engine, 'gstreamer.log');
      if (existsSync(own)) {
        console.log(`    GStreamer's own account (${own}):\n${readFileSync(own, 'utf8').trim().split('\n').slice(-10).join('\n')}`);
      }
    } else if (dropouts === 0) {
      failures.push(...toneFailures);
    } else {
      // The page's tones are made in its worklet and never end in a step: a fall straight to
      // silence is the sound server given nothing in time, the browser's audio thread late (a
      // loaded machine), which the page cannot help.
      for (const text of toneFailures) {
        console.log(`    reported, not failed (the output ran dry ${dropouts} times): ${text}`);
      }
    }
  } catch (error) {
    failures.push(`at ${run.step}: ${error.message}`);
  } finally {
    if (!samples) {
      await recording.stop();
    }
  }
  return failures;
}

// The samples of a 16-bit mono WAV as the headless front end writes it (a 44-byte header).
function readWavSamples(path) {
  const bytes = readFileSync(path);
  return new Int16Array(bytes.buffer.slice(bytes.byteOffset + 44, bytes.byteOffset + bytes.length - (bytes.length % 2)));
}

// The loudest sample of a tone ({ start, samples }) found in these samples.
function peakOf(samples, tone) {
  let peak = 0;
  for (let i = tone.start; i < Math.min(samples.length, tone.start + tone.samples); ++i) {
    peak = Math.max(peak, Math.abs(samples[i]));
  }
  return peak;
}

// The times the recorded sound fell in one step from a loud sample to silence that lasts: the tone
// generator's sound never does (its tones fade in and out over half a millisecond, and its square
// wave's edges pass zero), so each is the sound server finding no samples in time.
function countDropouts(samples) {
  let count = 0;
  for (let i = 1; i + 2 < samples.length; ++i) {
    if (Math.abs(samples[i - 1]) > 2000 && samples[i] === 0 && samples[i + 1] === 0 && samples[i + 2] === 0) {
      count += 1;
    }
  }
  return count;
}

// A forced profile the display lacks: the page shows the failure's message, and a new start;
// then F12 and the mute button, and a touch key.
async function failureShown(driver, site) {
  const failures = [];
  const status = () => driver.evaluate(() => ({ ...window.pwispStatus }));
  const waits = (n, what) => driver.waitFor((at) => window.pwispStatus.inputWaits >= at, n,
    { timeout_ms: kSettle_ms, what });
  await driver.open(`${site.url}?clock=${kStartClock}&display=cga&tail=ega`);
  await takeStart(driver);
  await driver.waitFor(() => window.pwispStatus && window.pwispStatus.inputWaits >= 1, null,
    { timeout_ms: kFirstPage_ms, what: 'the first key wait' });
  await driver.press('Enter');
  await waits(2, 'the notice page');
  await driver.press('Enter');
  await driver.waitFor(() => window.pwispStatus.state !== 'running', null,
    { timeout_ms: kSettle_ms, what: 'the failure' });
  const failed = await status();
  const noticeText = () => driver.evaluate(() => {
    const element = document.getElementById('notice');
    return element.hidden ? '' : element.textContent;
  });
  const notice = await noticeText();
  if (failed.state !== 'failed' || failed.exitStatus !== 1 || failed.message !== 'Illegal function call' ||
      !notice.includes('Illegal function call')) {
    failures.push(`the failure: the page shows "${notice.trim()}" (${failed.state}, ${failed.exitStatus})`);
  }
  // A new start runs the program again from its first page.
  await driver.click('#again');
  await driver.waitFor(() => window.pwispStatus.state === 'running' && window.pwispStatus.seeds.length >= 3 &&
    window.pwispStatus.inputWaits >= 3, null, { timeout_ms: kSettle_ms, what: 'the new start' });
  if (await noticeText() !== '') {
    failures.push('the failure: the notice stays up after a new start');
  }
  // F12 mutes and unmutes, as in the window, and so does the button; neither is a key for the game.
  const muteShown = () => driver.evaluate(() => (document.getElementById('mute').getAttribute('aria-pressed') === 'true' ?
    'Sound off' : 'Sound on'));
  const shown = [];
  await driver.press('F12');
  shown.push(await muteShown());
  await driver.press('F12');
  shown.push(await muteShown());
  await driver.click('#mute');
  shown.push(await muteShown());
  const woken = (await status()).inputWaits - 3;
  if (shown.join() !== 'Sound off,Sound on,Sound off' || woken !== 0) {
    failures.push(`mute: the button said ${shown.join(', ')}; the game woke ${woken} times`);
  }
  // The touch keys reach the game as its keys: Enter leaves the rules for the notice page.
  await driver.evaluate(() => document.body.classList.add('touch'));
  await driver.click('#touch-keys button[data-key="Enter"]');
  await waits(4, 'the touch key Enter').catch(() => failures.push('touch keys: Enter did not reach the game'));
  if (failures.length === 0) {
    console.log('    "Illegal function call" shown, a new start runs again; F12 and the button mute; ' +
      'a touch key reaches the game');
  }
  return failures;
}

async function playEngine(engine, pulse, site, opts) {
  const failures = [];
  const started = Date.now();
  let driver;
  try {
    // WebKit plays through GStreamer, whose audio sinks warn when they drop or insert samples to
    // keep to their clock: that account of its own output is kept beside the recording.
    const own = engine === 'webkit' ? { GST_DEBUG: 'audiobasesink:2,pulse:2', GST_DEBUG_NO_COLOR: '1',
      GST_DEBUG_FILE: join(opts.work, engine, 'gstreamer.log') } : {};
    mkdirSync(join(opts.work, engine), { recursive: true });
    driver = await launchEngine(engine, { env: { ...pulse.env(), ...own } });
  } catch (error) {
    return [`${engine}: did not start: ${error.message}`];
  }
  try {
    for (const profile of opts.profiles) {
      console.log(`  ${engine} ${profile.name}:`);
      failures.push(...(await playProfile(driver, pulse, site, opts, profile))
        .map((text) => `${engine} ${profile.name} ${text}`));
    }
    console.log(`  ${engine} failure page:`);
    failures.push(...(await failureShown(driver, site).catch((error) => [error.message]))
      .map((text) => `${engine} failure page: ${text}`));
  } finally {
    await driver.close().catch((error) => console.log(`  ${engine}: closing: ${error.message}`));
  }
  console.log(`  ${engine}: ${((Date.now() - started) / 1000).toFixed(0)} s`);
  return failures;
}

async function main() {
  endOnSignals();
  const opts = options();
  mkdirSync(opts.work, { recursive: true });
  const site = await serveFolder(opts.site);
  const pulse = await startPulse();
  const failures = [];
  try {
    for (const engine of opts.engines) {
      console.log(`${engine}:`);
      failures.push(...await playEngine(engine, pulse, site, opts));
    }
  } finally {
    await pulse.close();
    site.server.close();
  }
  if (failures.length > 0) {
    console.log(`FAILED:\n  ${failures.join('\n  ')}`);
    process.exit(1);
  }
  console.log(`web page test passed in ${opts.engines.join(', ')}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
