// Measures the web page in one browser engine (headless Chromium by default, or Firefox ESR or
// WebKitGTK): what the browser downloads, the time from navigation to the first thing shown (the
// first picture, or the page's start offer), the CPU time of all the browser's processes while
// the board waits for a key and during the title animation, and the time from a key to the first
// sample of its beep leaving the page's speaker. The browser plays into a private PulseAudio
// server, as a player's plays into a sound device (--sound none: no sound server at all).
// Figures, not a test: nothing fails. Pages from before the start offer are measured the same
// way (their sound starts at the first click).
//
// Key to beep: a listening node of the measurement's own (tests/support/web/tone_recorder.mjs) behind the
// speaker's node notes the time of day at which each tone's first sample reaches it, the render
// quantum in which it left the speaker; the key's time is when its key event reached the page.
// Both are the page's clocks, so no driver's delivery time is in the figure; the message's way
// back from the worklet's thread is, so this is an upper bound. Two more readings: the audio
// context's clock, and the time of day (Date.now(), whole milliseconds) on the worklet's thread
// when it rendered the beep's first sample against the same at the key event.
//
// usage: node bench/web/measure_page.mjs --site build/web [--engine chromium|firefox|webkit]
//                                        [--sound pulse|none] [--runs N] [--idle-seconds S]
//                                        [--beeps N] [--hide-tab]
// --hide-tab (Chromium and Firefox): once more from the start, the tab hidden behind another for
// 4 s of the introduction's tune, and the tune's tones heard whole or in pieces.
import { readdirSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join, resolve } from 'node:path';
import { execFileSync } from 'node:child_process';

// The browser-driving helpers the tests use (tests/support/web: npm ci there first).
import { endOnSignals, processTree } from '../../tests/support/web/children.mjs';
import { launchEngine } from '../../tests/support/web/driver.mjs';
import { startPulse } from '../../tests/support/web/pulse.mjs';
import { serveFolder } from '../../tests/support/web/static_server.mjs';
import { attachToneRecorder, toneReport } from '../../tests/support/web/tone_recorder.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(`--${name}`);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
};
const site = resolve(option('site', 'build/web'));
const engine = option('engine', 'chromium');
const sound = option('sound', 'pulse');
const runs = Number(option('runs', '5'));
const idleSeconds = Number(option('idle-seconds', '10'));
const beeps = Number(option('beeps', '20'));
const hideTab = args.includes('--hide-tab');
const kBeep_hz = 800;
const kBeep_samples = 12024; // 146 player ticks
const clockTicks = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim());

// utime + stime, in clock ticks, of the browser and every process below it.
function treeTicks(rootPid) {
  let total = 0;
  for (const pid of processTree(rootPid)) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      total += Number(fields[11]) + Number(fields[12]);
    } catch {
      // gone meanwhile
    }
  }
  return total;
}

async function cpuPercent(rootPid, seconds) {
  const before = treeTicks(rootPid);
  const start = performance.now();
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const elapsed_s = (performance.now() - start) / 1000;
  return ((treeTicks(rootPid) - before) / clockTicks / elapsed_s) * 100;
}

const stats = (values) => {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (sorted.length === 0) {
    return null;
  }
  return { min: sorted[0], median: sorted[Math.floor(sorted.length / 2)], max: sorted[sorted.length - 1] };
};
const show = (s, digits, unit) => (s ? `min ${s.min.toFixed(digits)}${unit}, median ${s.median.toFixed(digits)}` +
  `${unit}, max ${s.max.toFixed(digits)}${unit}` : 'none');
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// A fresh browser of the engine, playing into the sound server if there is one.
function launch(pulse) {
  return launchEngine(engine, { env: pulse ? pulse.env() : {} });
}

// The first thing the page shows: its start offer, or the first picture of a program that runs at
// once. Resolves to { offered, shown_ms }.
async function untilShown(driver) {
  await driver.waitFor(() => window.pwispStatus && (window.pwispStatus.firstPicture_ms !== null ||
    window.pwispStatus.startOffered_ms), null, { polling_ms: 5, timeout_ms: 90000, what: 'the first picture' });
  const status = await driver.evaluate(() => ({ ...window.pwispStatus }));
  return { offered: status.state === 'offered', shown_ms: status.startOffered_ms ?? status.firstPicture_ms };
}
const untilInputWaits = (driver, n) => driver.waitFor((at) => window.pwispStatus.inputWaits >= at &&
  window.pwispStatus.waitingForKey, n, { timeout_ms: 20000, what: `key wait ${n}` });

// The page's own key events, in the time of day's milliseconds (the recorder's clock); and, for a
// page without pwispProbe.audio(), its speaker noted as the worklet node that connects to the
// destination (such a page makes it at the first key or click).
function listenToKeysAndSpeaker(driver) {
  return driver.evaluate(() => {
    window.pwispKeyTimes = [];
    window.addEventListener('keydown', (event) => {
      const audio = window.pwispProbe.audio && window.pwispProbe.audio();
      window.pwispKeyTimes.push({ key: event.key, at_ms: performance.timeOrigin + performance.now(),
        at_s: audio ? audio.context.currentTime : NaN, wall_ms: Date.now() });
    }, true);
    if (!window.pwispProbe.audio) {
      const connect = AudioNode.prototype.connect;
      AudioNode.prototype.connect = function (destination, ...rest) {
        if (this instanceof AudioWorkletNode && destination instanceof AudioDestinationNode && !window.pwispSpeaker) {
          window.pwispSpeaker = { context: this.context, node: this };
        }
        return connect.call(this, destination, ...rest);
      };
      window.pwispProbe.audio = () => window.pwispSpeaker || null;
    }
    return true;
  });
}

// From the start (the click takes the offer, or starts an older page's sound) to the board.
async function toTheBoard(driver) {
  await driver.press('Enter');
  await untilInputWaits(driver, 2);
  await driver.press('Enter');
  await untilInputWaits(driver, 3);
}

// The refused column's beep, again and again, once the introduction's tune is over: a peg, then
// Enter on the incomplete column every 0.7 s (the first may wait for the audio context to resume
// from the quiet). Resolves to the key-to-beep times and how many beeps were heard whole.
async function keyToBeep(driver) {
  await attachToneRecorder(driver);
  // The introduction's tune plays on over the board, and a beep waits for it to end.
  await pause(8000);
  await driver.press('1');
  await pause(400);
  for (let i = 0; i < beeps; ++i) {
    await driver.press('Enter');
    await pause(700);
  }
  await pause(500);
  const report = await toneReport(driver);
  const keys = (await driver.evaluate(() => window.pwispKeyTimes)).filter((k) => k.key === 'Enter').slice(2);
  const heard = (report ? report.tones : []).filter((t) => Math.abs(t.frequency_hz - kBeep_hz) < 8);
  const latencies_ms = keys.map((key) => {
    const beep = heard.find((tone) => tone.at_ms >= key.at_ms - 1);
    return beep ? beep.at_ms - key.at_ms : NaN;
  });
  // The same on the audio context's clock: the key's time as the page's thread sees that clock
  // (the last quantum rendered) against the beep's first sample.
  const clockLatencies_ms = keys.map((key) => {
    const beep = heard.find((tone) => tone.at_s >= key.at_s - 0.001);
    return beep ? (beep.at_s - key.at_s) * 1000 : NaN;
  });
  // And by the time of day on both threads: the key's event against the worklet's rendering of
  // the beep's first sample, each read with Date.now() (whole milliseconds).
  const renderLatencies_ms = keys.map((key) => {
    const beep = heard.find((tone) => tone.rendered_ms >= key.wall_ms);
    return beep ? beep.rendered_ms - key.wall_ms : NaN;
  });
  return { latencies_ms, clockLatencies_ms, renderLatencies_ms, heard: heard.length, whole: heard.filter((t) => Math.abs(t.samples - kBeep_samples) <= 144).length };
}

async function main() {
  endOnSignals();
  // What the browser fetches, as the files are and as a server's gzip would send them.
  const files = readdirSync(site).sort();
  let plain = 0;
  let zipped = 0;
  for (const file of files) {
    const body = readFileSync(join(site, file));
    plain += body.length;
    zipped += gzipSync(body, { level: 9 }).length;
    console.log(`file ${file}: ${body.length} bytes, ${gzipSync(body, { level: 9 }).length} gzipped`);
  }
  console.log(`folder: ${plain} bytes, ${zipped} gzipped`);
  console.log(`engine: ${engine}, sound: ${sound === 'none' ? 'no sound server' : 'a private PulseAudio null sink'}`);

  const pulse = sound === 'none' ? null : await startPulse();
  const served = await serveFolder(site);
  const firstShown = [];
  const downloaded = [];
  const animationSilent = [];
  const animationSound = [];
  const idle = [];
  const latencies = [];
  const stillAtClick = [];
  const clockLatencies = [];
  const renderLatencies = [];
  const startTook = []; // { resume, program }: the page's own account of the start's gesture
  const hidden = [];
  let offered = false;
  let idleAudio = '';
  for (let run = 0; run < runs; ++run) {
    const driver = await launch(pulse);
    const { pid } = driver;
    await cpuPercent(pid, 1); // the browser's own start-up out of the way
    const bytesBefore = served.bytesServed();
    await driver.open(served.url);
    const shown = await untilShown(driver);
    offered = shown.offered;
    firstShown.push(shown.shown_ms);
    await listenToKeysAndSpeaker(driver);
    if (offered) {
      // The click starts the program and its tune; the title animation moves for 2.75 s.
      await driver.click('#screen');
      animationSound.push(await cpuPercent(pid, 2));
    } else {
      // The program runs at once; 2 s of the animation, no sound started.
      animationSilent.push(await cpuPercent(pid, 2));
    }
    await untilInputWaits(driver, 1);
    downloaded.push(served.bytesServed() - bytesBefore);
    await toTheBoard(driver);
    await pause(8000); // the tune ends, the audio is suspended
    idleAudio = await driver.evaluate(() => window.pwispProbe.audioState());
    idle.push(await cpuPercent(pid, idleSeconds));

    if (!offered) {
      // Again from the start, the sound started by a click: the title with its tune.
      await driver.open(served.url);
      await untilShown(driver);
      await driver.click('#screen');
      animationSound.push(await cpuPercent(pid, 2));
    }
    // Again from the start, for the click and the beeps.
    // Around the click, the longest the page's thread stood still (a message loop that would run
    // every few microseconds: the longest gap between two of its turns, over 1.5 s).
    await driver.open(served.url);
    await untilShown(driver);
    await listenToKeysAndSpeaker(driver);
    await driver.evaluate(() => {
      const channel = new MessageChannel();
      const end = performance.now() + 1500;
      let last = performance.now();
      window.pwispLongestStill_ms = 0;
      channel.port1.onmessage = () => {
        const now = performance.now();
        window.pwispLongestStill_ms = Math.max(window.pwispLongestStill_ms, now - last);
        last = now;
        if (now < end) {
          channel.port2.postMessage(0);
        }
      };
      channel.port2.postMessage(0);
      return true;
    });
    await driver.click('#screen');
    await pause(1600);
    stillAtClick.push(await driver.evaluate(() => window.pwispLongestStill_ms));
    const took = await driver.evaluate(() => window.pwispStatus.startTook_ms);
    if (took) {
      startTook.push(took);
    }

    await untilInputWaits(driver, 1);
    await toTheBoard(driver);
    const beepTimes = sound === 'none' ? { latencies_ms: [], heard: 0, whole: 0 } : await keyToBeep(driver);
    latencies.push(...beepTimes.latencies_ms);
    clockLatencies.push(...(beepTimes.clockLatencies_ms || []));
    renderLatencies.push(...(beepTimes.renderLatencies_ms || []));
    if (hideTab && driver.browser) {
      await driver.open(served.url);
      await untilShown(driver);
      await listenToKeysAndSpeaker(driver);
      await driver.click('#screen');
      await attachToneRecorder(driver);
      const shownPage = driver.page;
      const other = await driver.browser.newPage();
      await other.bringToFront();
      const state = await shownPage.evaluate(() => document.visibilityState);
      await pause(4000);
      await shownPage.bringToFront();
      await other.close();
      await pause(2500);
      const report = await toneReport(driver);
      const tones = report ? report.tones : [];
      const whole = tones.filter((t) => t.samples >= 4800).length;
      hidden.push({ whole, pieces: tones.length - whole });
      console.log(`run ${run + 1}: the tab ${state} for 4 s of the tune: ${whole} tones whole, ` +
        `${tones.length - whole} sounds shorter than 0.1 s (pieces)`);
    }
    console.log(`run ${run + 1}: ${offered ? 'start offer' : 'first picture'} ${firstShown.at(-1).toFixed(0)} ms, ` +
      `downloaded ${downloaded.at(-1)} bytes, title animation ` +
      (animationSilent.length ? `${animationSilent.at(-1).toFixed(1)} % (with its tune ` : '(with its tune ') +
      `${animationSound.at(-1).toFixed(1)} %), board waiting ${idle.at(-1).toFixed(2)} % (audio ${idleAudio}), ` +
      `key to beep ${show(stats(beepTimes.latencies_ms), 1, ' ms')} (on the audio clock ` +
      `${show(stats(beepTimes.clockLatencies_ms || []), 1, ' ms')}, by the worklet's rendering ` +
      `${show(stats(beepTimes.renderLatencies_ms || []), 0, ' ms')}; ${beepTimes.heard} beeps heard, ` +
      `${beepTimes.whole} whole), the page's thread still at most ${stillAtClick.at(-1).toFixed(1)} ms ` +
      'around the first click');
    await driver.close();
  }
  served.server.close();

  // The floor under a clock spin: a page that only wakes at every hundredth of the time of day,
  // as the title animation's clock spin does, with nothing else to do.
  const floor = [];
  const floorPage = 'data:text/html,' + encodeURIComponent(`<script>
      function wake() { setTimeout(wake, 10 - (Date.now() % 10)); }
      wake();
    </script>`);
  for (let run = 0; run < runs; ++run) {
    const driver = await launch(pulse);
    await driver.open(floorPage);
    await cpuPercent(driver.pid, 1);
    floor.push(await cpuPercent(driver.pid, 5));
    await driver.close();
  }
  if (pulse) {
    await pulse.close();
  }
  console.log(`downloaded per load: ${show(stats(downloaded), 0, ' bytes')}`);
  console.log(`navigation to the ${offered ? 'start offer' : 'first picture'}: ${show(stats(firstShown), 0, ' ms')}`);
  if (animationSilent.length) {
    console.log(`CPU of all browser processes, title animation, no sound: ${show(stats(animationSilent), 1, ' %')}`);
  }
  console.log(`CPU of all browser processes, title animation with its tune: ${show(stats(animationSound), 1, ' %')}`);
  console.log(`CPU of all browser processes, board waiting for a key: ${show(stats(idle), 2, ' %')}`);
  console.log(`CPU of all browser processes, a bare page waking every hundredth: ${show(stats(floor), 1, ' %')}`);
  console.log(`the longest the page's thread stood still around the first click: ` +
    show(stats(stillAtClick), 1, ' ms'));
  if (startTook.length) {
    console.log(`the start's gesture: resuming the audio ${show(stats(startTook.map((t) => t.resume)), 1, ' ms')}; ` +
      `the program's first stretch (start-up to its first wait) ${show(stats(startTook.map((t) => t.program)), 1, ' ms')}`);
  }
  console.log(`key to the beep's first sample leaving the speaker, every beep of every run: ` +
    show(stats(latencies), 1, ' ms'));
  console.log(`the same on the audio context's clock: ${show(stats(clockLatencies), 1, ' ms')}`);
  console.log(`key to the worklet rendering the beep's first sample (the time of day on both threads): ` +
    show(stats(renderLatencies), 0, ' ms'));
}

await main();
