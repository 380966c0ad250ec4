// Plays the web page in a real headless Chromium through real key events, in each of the three
// profiles, and holds its canvas against the headless front end's snaps of the same states,
// pixel for pixel; checks that the speaker sounded the introduction's tune at its pitches; and
// that a run-time failure and the program's end are shown on the page.
//
// The hidden pattern comes from the clock, so the headless runs are started at the time of day
// the page read for its first seed, and their script waits until the headless clock reaches the
// page's later seeds too (found in a first run, checked in the second).
//
// usage: node play_in_chromium.mjs --site build/web --pwisp PWISP --wav-probe WAV_PROBE --work DIR
import puppeteer from 'puppeteer-core';
import { PNG } from 'pngjs';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launchChromium } from './chromium.mjs';
import { serveFolder } from './static_server.mjs';

const kStartClock = '10:00:00.00';
// The headless script's first wait ends after the title animation (2.75 s) and before the page
// hands in the notice page's key, which it holds back until its clock is past kNoticeKey_s.
const kFirstWait_s = 3.5;
const kNoticeKey_s = 4.0;
const kSettle_ms = 20000;

function options() {
  const found = { site: null, pwisp: null, 'wav-probe': null, work: null };
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i += 2) {
    const name = args[i].replace(/^--/, '');
    if (!(name in found) || i + 1 >= args.length) {
      throw new Error(`unknown or incomplete option ${args[i]}`);
    }
    found[name] = resolve(args[i + 1]);
  }
  for (const [name, value] of Object.entries(found)) {
    if (!value) {
      throw new Error(`--${name} is required`);
    }
  }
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

// ---- The page.

class PageRun {
  constructor(page, work, profile) {
    this.page = page;
    this.work = work;
    this.profile = profile;
    this.shots = []; // [name, RGBA buffer, width, height]
  }

  status() {
    return this.page.evaluate(() => ({ ...window.pwispStatus }));
  }

  // Presses a key and waits until the game has dealt with it and sleeps for the next one (or
  // the program ended).
  async press(key) {
    const before = (await this.status()).inputWaits;
    await this.page.keyboard.press(key);
    await this.page.waitForFunction(
      (waits) => (window.pwispStatus.inputWaits > waits && window.pwispStatus.waitingForKey) ||
        window.pwispStatus.state !== 'running',
      { polling: 10, timeout: kSettle_ms }, before);
  }

  async waitForClock(seconds) {
    await this.page.waitForFunction((t) => window.pwispProbe.clock() >= t, { polling: 20, timeout: kSettle_ms },
      seconds);
  }

  async snap(name) {
    // The picture at its own size (the canvas on the page holds it blown up).
    const picture = await this.page.evaluate(() => window.pwispProbe.picture());
    this.shots.push({ name, width: picture.width, height: picture.height, rgba: Buffer.from(picture.rgba, 'base64') });
    // The whole page in the middle of a game, for a look at it.
    if (this.profile.name === 'vga' && name === 'help') {
      await this.page.screenshot({ path: join(this.work, '..', 'page.png') });
    }
  }
}

// The whole game: both introduction pages, the board, pegs, a refused column, F1 twice, "?",
// Q, the replay question, Y, a second game with a column handed in, Q, and N to end.
async function playThrough(run) {
  const { page } = run;
  await page.waitForFunction(() => window.pwispStatus.inputWaits >= 1, { polling: 20, timeout: kSettle_ms });
  await run.snap('rules');
  // The tune still plays (the page suspends its audio once the speaker has been quiet a while).
  run.audioStateInTune = await page.evaluate(() => window.pwispProbe.audioState());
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
  await run.press('Enter'); // the fourth row is empty: refused with a beep
  await run.snap('refused');
  await run.press('F1');
  await run.snap('help');
  await run.press('F1');
  await run.snap('help-again');
  await run.press('?');
  await run.snap('pattern');
  await run.press('q');
  await run.snap('replay');
  // Well past the time the headless run reaches the question, so its wait is never negative.
  await new Promise((done) => setTimeout(done, 1000));
  await run.press('y');
  await run.snap('second-board');
  for (const key of ['4', 'ArrowDown', '5', 'ArrowDown', '6', 'ArrowDown', '1', 'Enter']) {
    await run.press(key);
  }
  await run.snap('clues');
  await run.press('q');
  await run.snap('second-replay');
  await run.press('n');
}

// The same game as a headless script; replayWait_s holds the replay answer until the
// headless clock stands where the page's did.
function headlessScript(noticeWait_s, replayWait_s) {
  return [
    `wait ${kFirstWait_s}`, 'snap rules.png', 'key enter',
    'snap notice.png', `wait ${noticeWait_s.toFixed(2)}`, 'key enter',
    'snap board.png', 'key 1', 'key up', 'key 2', 'key up', 'key 3',
    'snap pegs.png', 'key enter',
    'snap refused.png', 'key f1',
    'snap help.png', 'key f1',
    'snap help-again.png', 'key ?',
    'snap pattern.png', 'key q',
    'snap replay.png', `wait ${replayWait_s.toFixed(2)}`, 'key y',
    'snap second-board.png', 'key 4', 'key down', 'key 5', 'key down', 'key 6', 'key down', 'key 1', 'key enter',
    'snap clues.png', 'key q',
    'snap second-replay.png', 'key n', '',
  ].join('\n');
}

function runHeadless(opts, dir, profile, startCs, noticeWait_s, replayWait_s) {
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, 'game.txt'), headlessScript(noticeWait_s, replayWait_s));
  execFileSync(opts.pwisp, ['--headless', '--script', 'game.txt', '--clock', clockText(startCs), '--trace',
    'trace.txt', '--wav', 'speaker.wav', ...profile.headless], { cwd: dir, stdio: ['ignore', 'inherit', 'inherit'] });
  const seeds = readFileSync(join(dir, 'trace.txt'), 'utf8').split('\n')
    .map((line) => line.split(' '))
    .filter((words) => words[1] === 'seedRandom')
    .map((words) => centiseconds(Number(words[2])));
  return seeds;
}

// ---- Comparisons.

function comparePictures(run, dir) {
  const failures = [];
  for (const shot of run.shots) {
    const png = PNG.sync.read(readFileSync(join(dir, `${shot.name}.png`)));
    let differing = 0;
    let first = null;
    if (png.width !== shot.width || png.height !== shot.height) {
      failures.push(`${run.profile.name} ${shot.name}: canvas ${shot.width}x${shot.height}, snap ${png.width}x${png.height}`);
      continue;
    }
    for (let i = 0; i < shot.rgba.length; i += 4) {
      if (shot.rgba[i] !== png.data[i] || shot.rgba[i + 1] !== png.data[i + 1] || shot.rgba[i + 2] !== png.data[i + 2]) {
        differing += 1;
        first = first || [(i / 4) % shot.width, Math.floor(i / 4 / shot.width)];
      }
    }
    if (differing > 0) {
      const canvasPng = new PNG({ width: shot.width, height: shot.height });
      shot.rgba.copy(canvasPng.data);
      writeFileSync(join(dir, `${shot.name}.canvas.png`), PNG.sync.write(canvasPng));
      failures.push(`${run.profile.name} ${shot.name}: ${differing} pixels differ, the first at ${first} ` +
        `(canvas kept as ${join(dir, shot.name + '.canvas.png')})`);
    } else {
      console.log(`  ${run.profile.name} ${shot.name}: ${shot.width}x${shot.height} equal`);
    }
  }
  return failures;
}

// The tones the page's worklet played against the headless run's tones of the same tune: each
// whole tone the page played has the pitch of the headless tone in the same place of the tune.
// A page that fell behind (an underrun: the browser ran its timers late, as a loaded machine
// does) breaks a tone in two; the pieces keep their note's pitch, so a piece may also match the
// tone before it, and the pitch of a short piece is measured a little less closely.
function compareTones(opts, dir, report) {
  const probe = execFileSync(opts['wav-probe'], [join(dir, 'speaker.wav')], { encoding: 'utf8' });
  const expected = probe.split('\n').map((line) => line.trim().split(/\s+/))
    .filter((words) => words[0] === 'tone').map((words) => Number(words[4]));
  const heard = report.tones.filter((tone) => tone.samples >= 4800).map((tone) => tone.frequency_hz);
  if (heard.length < 4) {
    return [`the page's speaker played ${heard.length} whole tones, expected at least 4`];
  }
  const near = (a, b) => Math.abs(a - b) <= 0.005 * b;
  // Whether heard[i..] can follow on from heard[i - 1] matching expected[at]: the next tone is
  // either the next of the tune or, after an underrun, another piece of the same one.
  const seen = new Map();
  const followsOn = (i, at) => {
    if (i === heard.length) {
      return true;
    }
    const key = i * 1000 + at;
    if (!seen.has(key)) {
      const next = at + 1 < expected.length && near(heard[i], expected[at + 1]) && followsOn(i + 1, at + 1);
      const piece = report.underruns > 0 && near(heard[i], expected[at]) && followsOn(i + 1, at);
      seen.set(key, next || piece);
    }
    return seen.get(key);
  };
  const follows = (offset) => near(heard[0], expected[offset]) && followsOn(1, offset);
  for (let offset = 0; offset < expected.length; ++offset) {
    if (follows(offset)) {
      console.log(`  sound: ${heard.length} tones at the tune's pitches (from its tone ${offset + 1}), ` +
        `${report.underruns} underruns: ` + heard.map((f) => f.toFixed(1)).join(' '));
      return [];
    }
  }
  return [`the page's tones ${heard.map((f) => f.toFixed(1)).join(' ')} (${report.underruns} underruns) ` +
    `are no run of the tune's ` + expected.map((f) => f.toFixed(1)).join(' ')];
}

// ---- Runs.

async function newPage(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 820 });
  page.on('pageerror', (error) => console.log(`  page error: ${error.message}`));
  return page;
}

async function playProfile(browser, site, opts, profile) {
  const work = join(opts.work, profile.name);
  mkdirSync(work, { recursive: true });
  const page = await newPage(browser);
  await page.goto(`${site.url}?clock=${kStartClock}${profile.query ? '&' + profile.query : ''}`);
  // A click starts the sound, during the introduction's tune.
  await page.waitForFunction(() => window.pwispStatus.presents > 0, { polling: 10, timeout: kSettle_ms });
  await page.mouse.click(300, 200);
  const run = new PageRun(page, work, profile);
  await playThrough(run);
  const failures = [];
  const status = await run.status();
  if (status.state !== 'ended' || status.exitStatus !== 0) {
    failures.push(`${profile.name}: the page says ${status.state} (${status.exitStatus}) after the last key`);
  }
  // The title animation's pace: a frame every 0.11 s at this time of day (a 0.1 s wait on a clock
  // in hundredths), as in the window and headless; a clock that held a wait's first reading back
  // would make it 0.12. Timed from the second present (the first is the page before the
  // animation) to the last before the first key wait, so a late timer moves only the ends.
  const times = status.presentTimes_ms;
  const frames = times.length - 2;
  const meanGap_ms = frames > 0 ? (times[times.length - 1] - times[1]) / frames : NaN;
  if (!(frames >= 10 && meanGap_ms >= 107 && meanGap_ms <= 114)) {
    failures.push(`${profile.name}: ${frames} title frames ${meanGap_ms.toFixed(1)} ms apart, expected 110`);
  } else {
    console.log(`  ${profile.name}: ${frames} title frames ${meanGap_ms.toFixed(1)} ms apart`);
  }
  const notice = await page.$eval('#notice', (element) => (element.hidden ? '' : element.textContent));
  if (!notice.includes('The program has ended.') || !notice.includes('New start')) {
    failures.push(`${profile.name}: the end is not shown: "${notice.trim()}"`);
  }
  const report = await page.evaluate(() => window.pwispProbe.audioReport());
  if (run.audioStateInTune !== 'running' || !report) {
    failures.push(`${profile.name}: the AudioContext is ${run.audioStateInTune} during the tune`);
  }

  // The headless runs: from the page's first seed, with the waits that bring it to the others.
  const seeds = status.seeds.map(centiseconds);
  if (seeds.length !== 3) {
    failures.push(`${profile.name}: the page seeded ${seeds.length} times, expected 3`);
    return failures;
  }
  const start = seeds[0];
  const noticeWait_s = (seeds[1] - start) / 100 - kFirstWait_s;
  const dir = join(work, 'headless');
  let headlessSeeds = runHeadless(opts, dir, profile, start, noticeWait_s, 0.01);
  const replayWait_s = 0.01 + (seeds[2] - headlessSeeds[2]) / 100;
  if (replayWait_s < 0.01) {
    failures.push(`${profile.name}: the headless run reached the replay question after the page did`);
    return failures;
  }
  headlessSeeds = runHeadless(opts, dir, profile, start, noticeWait_s, replayWait_s);
  if (headlessSeeds.join() !== seeds.join()) {
    failures.push(`${profile.name}: headless seeds ${headlessSeeds} against the page's ${seeds}`);
    return failures;
  }
  console.log(`  ${profile.name}: seeds ${seeds.map((cs) => clockText(cs)).join(', ')} in both`);
  failures.push(...comparePictures(run, dir));
  if (report) {
    failures.push(...compareTones(opts, dir, report).map((text) => `${profile.name}: ${text}`));
  }
  await page.close();
  return failures;
}

// A forced profile the display lacks: the page shows the failure's message, and a new start.
async function failureShown(browser, site) {
  const page = await newPage(browser);
  await page.goto(`${site.url}?clock=${kStartClock}&display=cga&tail=ega`);
  await page.waitForFunction(() => window.pwispStatus.inputWaits >= 1, { polling: 20, timeout: kSettle_ms });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.pwispStatus.inputWaits >= 2, { polling: 20, timeout: kSettle_ms });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.pwispStatus.state !== 'running', { polling: 20, timeout: kSettle_ms });
  const status = await page.evaluate(() => ({ ...window.pwispStatus }));
  const notice = await page.$eval('#notice', (element) => (element.hidden ? '' : element.textContent));
  const failures = [];
  if (status.state !== 'failed' || status.exitStatus !== 1 || status.message !== 'Illegal function call' ||
      !notice.includes('Illegal function call')) {
    failures.push(`failure: the page shows "${notice.trim()}" (${status.state}, ${status.exitStatus})`);
  }
  // A new start runs the program again from its first page.
  await page.click('#again');
  await page.waitForFunction(() => window.pwispStatus.state === 'running' && window.pwispStatus.seeds.length >= 3 &&
    window.pwispStatus.inputWaits >= 3, { polling: 20, timeout: kSettle_ms });
  const hidden = await page.$eval('#notice', (element) => element.hidden);
  if (!hidden) {
    failures.push('failure: the notice stays up after a new start');
  } else {
    console.log('  failure: "Illegal function call" shown; a new start runs the program again');
  }
  // F12 mutes and unmutes, as in the window, and so does the button; neither is a key for the game.
  const muteShown = () => page.$eval('#mute', (element) => (element.getAttribute('aria-pressed') === 'true' ?
    'Sound off' : 'Sound on'));
  const shown = [];
  await page.keyboard.press('F12');
  shown.push(await muteShown());
  await page.keyboard.press('F12');
  shown.push(await muteShown());
  await page.click('#mute');
  shown.push(await muteShown());
  const waits = await page.evaluate(() => window.pwispStatus.inputWaits);
  if (shown.join() !== 'Sound off,Sound on,Sound off' || waits !== 3) {
    failures.push(`mute: the button said ${shown.join(', ')}; the game woke ${waits - 3} times`);
  } else {
    console.log('  mute: F12 and the button mute and unmute; the game sees no key');
  }
  // The touch keys reach the game as its keys: Enter leaves the rules for the notice page.
  await page.evaluate(() => document.body.classList.add('touch'));
  await page.click('#touch-keys button[data-key="Enter"]');
  await page.waitForFunction(() => window.pwispStatus.inputWaits >= 4, { polling: 20, timeout: kSettle_ms })
    .then(() => console.log('  touch keys: Enter reaches the game'))
    .catch(() => failures.push('touch keys: Enter did not reach the game'));
  await page.close();
  return failures;
}

async function main() {
  const opts = options();
  mkdirSync(opts.work, { recursive: true });
  const site = await serveFolder(opts.site);
  const chromium = await launchChromium(puppeteer);
  const { browser } = chromium;
  const failures = [];
  try {
    const profiles = [
      { name: 'vga', query: '', headless: [] },
      { name: 'ega', query: 'tail=ega', headless: ['--', 'ega'] },
      { name: 'cga', query: 'display=cga', headless: ['--display', 'cga'] },
    ];
    for (const profile of profiles) {
      console.log(`${profile.name}:`);
      failures.push(...await playProfile(browser, site, opts, profile));
    }
    failures.push(...await failureShown(browser, site));
  } finally {
    await chromium.close();
    site.server.close();
  }
  if (failures.length > 0) {
    console.log(`FAILED:\n  ${failures.join('\n  ')}`);
    process.exit(1);
  }
  console.log('web page test passed');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
