// Measures the web page in each browser engine: what the browser downloads, the time from
// navigation to the first thing shown (the first picture, or the start offer), the CPU time of
// all the browser's processes during the title animation with its tune and while the board waits
// for a key, and the time from a key to the first sample of its beep leaving the page's speaker.
// Figures, not a test: nothing fails. Every run is a freshly started browser playing into a
// private PulseAudio server (Firefox and WebKit play nothing without a sound server).
//
// usage: node bench/web/measure_page.mjs --site build/web [--engines chromium,firefox,webkit]
//        [--runs N] [--idle-seconds S] [--beeps N] [--hide-tab]
//
// The key-to-beep time: a listening node (tone_recorder.mjs) behind the speaker's node notes the
// time of day at which each tone's first sample reaches it, which is the render quantum in which
// it left the speaker; the key's time is its key event's. Both are the page's clocks, so the
// figure holds no driver's delivery time.
import { readdirSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join, resolve } from 'node:path';
import { execFileSync } from 'node:child_process';

import { serveFolder } from '../../tests/support/web/static_server.mjs';
import { launchEngine } from '../../tests/support/web/driver.mjs';
import { startPulse } from '../../tests/support/web/pulse.mjs';
import { attachToneRecorder, toneReport } from './tone_recorder.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(`--${name}`);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
};
const site = resolve(option('site', 'build/web'));
const engines = option('engines', 'chromium,firefox,webkit').split(',');
const runs = Number(option('runs', '3'));
const idleSeconds = Number(option('idle-seconds', '10'));
const beeps = Number(option('beeps', '20'));
const clockTicks = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim());
const kBeep_hz = 800;

// utime + stime, in clock ticks, of the process and every process below it.
function treeTicks(rootPid) {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) {
      continue;
    }
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch {
      // gone meanwhile
    }
  }
  let total = 0;
  for (const [pid, value] of ticks) {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) {
      if (p === rootPid) {
        total += value;
        break;
      }
    }
  }
  return total;
}

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

async function cpuPercent(rootPid, seconds) {
  const before = treeTicks(rootPid);
  const start = performance.now();
  await pause(seconds * 1000);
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
const show = (s, digits, unit) => (s ? `min ${s.min.toFixed(digits)}${unit}, median ${s.median.toFixed(digits)}${unit}, ` +
  `max ${s.max.toFixed(digits)}${unit}` : 'none');

// The page's own key events, in the time of day's milliseconds (the recorder's clock).
function listenToKeys(driver) {
  return driver.evaluate(() => {
    window.pwispKeyTimes = [];
    window.addEventListener('keydown', (event) => {
      window.pwispKeyTimes.push({ key: event.key, at_ms: performance.timeOrigin + performance.now() });
    }, true);
    return true;
  });
}

// Where the page has no pwispProbe.audio() (an older page), the speaker is the worklet node that
// connects to the destination: noted as it connects, which an older page does at the first key.
function watchForSpeaker(driver) {
  return driver.evaluate(() => {
    if (window.pwispProbe && window.pwispProbe.audio) {
      return true;
    }
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (destination, ...rest) {
      if (this instanceof AudioWorkletNode && destination instanceof AudioDestinationNode && !window.pwispSpeaker) {
        window.pwispSpeaker = { context: this.context, node: this };
      }
      return connect.call(this, destination, ...rest);
    };
    window.pwispProbe.audio = () => window.pwispSpeaker || null;
    return true;
  });
}

async function oneRun(engine, pulse, served) {
  const driver = await launchEngine(engine, { env: pulse.env() });
  const result = {};
  try {
    const pid = driver.pid;
    await cpuPercent(pid, 1); // the browser's own start-up out of the way
    const bytesBefore = served.bytesServed();
    await driver.open(served.url);
    await driver.waitFor(() => window.pwispStatus && window.pwispStatus.state !== 'loading', null,
      { timeout_ms: 30000, what: 'the page' });
    await driver.waitFor(() => window.pwispStatus.firstPicture_ms !== null || window.pwispStatus.startOffered_ms, null,
      { timeout_ms: 30000, what: 'the first picture' });
    const first = await driver.evaluate(() => ({ ...window.pwispStatus }));
    result.offered = first.state === 'offered';
    result.firstShown_ms = first.startOffered_ms ?? first.firstPicture_ms;
    await listenToKeys(driver);
    await watchForSpeaker(driver);
    // The click takes the start offer, or starts the sound of an older page; the title animation
    // then runs with its tune.
    await driver.click('#screen');
    result.titleWithTune = await cpuPercent(pid, 2);
    await driver.waitFor(() => window.pwispStatus.inputWaits >= 1, null, { timeout_ms: 30000, what: 'the rules' });
    result.downloaded = served.bytesServed() - bytesBefore;
    await driver.press('Enter');
    await driver.waitFor(() => window.pwispStatus.inputWaits >= 2, null, { timeout_ms: 30000, what: 'the notice' });
    await driver.press('Enter');
    await driver.waitFor(() => window.pwispStatus.inputWaits >= 3 && window.pwispStatus.waitingForKey, null,
      { timeout_ms: 30000, what: 'the board' });
    await pause(8000); // the tune ends, the audio context is suspended
    result.idleAudio = await driver.evaluate(() => window.pwispProbe.audioState());
    result.boardWaiting = await cpuPercent(pid, idleSeconds);

    // The refused column's beep, again and again: a peg, then Enter on the incomplete column.
    await attachToneRecorder(driver);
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
    result.latencies_ms = keys.map((key) => {
      const beep = heard.find((tone) => tone.at_ms >= key.at_ms - 1);
      return beep ? beep.at_ms - key.at_ms : NaN;
    });
    result.beepsHeard = heard.length;
    result.beepsWhole = heard.filter((t) => Math.abs(t.samples - 12024) <= 144).length;
  } finally {
    await driver.close().catch(() => {});
  }
  return result;
}

async function main() {
  // What the browser fetches, as the files are and as a server's gzip would send them.
  let plain = 0;
  let zipped = 0;
  for (const file of readdirSync(site).sort()) {
    const body = readFileSync(join(site, file));
    plain += body.length;
    zipped += gzipSync(body, { level: 9 }).length;
    console.log(`file ${file}: ${body.length} bytes, ${gzipSync(body, { level: 9 }).length} gzipped`);
  }
  console.log(`folder: ${plain} bytes, ${zipped} gzipped`);

  const served = await serveFolder(site);
  const pulse = await startPulse();
  try {
    for (const engine of engines) {
      const all = [];
      for (let run = 0; run < runs; ++run) {
        try {
          const r = await oneRun(engine, pulse, served);
          all.push(r);
          const l = stats(r.latencies_ms);
          console.log(`${engine} run ${run + 1}: ${r.offered ? 'start offer' : 'first picture'} ` +
            `${r.firstShown_ms.toFixed(0)} ms, downloaded ${r.downloaded} bytes, title with its tune ` +
            `${r.titleWithTune.toFixed(1)} %, board waiting ${r.boardWaiting.toFixed(2)} % (audio ${r.idleAudio}), ` +
            `key to beep ${show(l, 1, ' ms')} (${r.beepsHeard} beeps heard, ${r.beepsWhole} whole)`);
        } catch (error) {
          console.log(`${engine} run ${run + 1}: ${error.message}`);
        }
      }
      if (all.length === 0) {
        continue;
      }
      console.log(`${engine}: downloaded per load: ${show(stats(all.map((r) => r.downloaded)), 0, ' bytes')}`);
      console.log(`${engine}: navigation to the first thing shown: ${show(stats(all.map((r) => r.firstShown_ms)), 0, ' ms')}`);
      console.log(`${engine}: CPU of all browser processes, title animation with its tune: ` +
        show(stats(all.map((r) => r.titleWithTune)), 1, ' %'));
      console.log(`${engine}: CPU of all browser processes, board waiting for a key: ` +
        show(stats(all.map((r) => r.boardWaiting)), 2, ' %'));
      console.log(`${engine}: key to the beep's first sample leaving the speaker, every beep of every run: ` +
        show(stats(all.flatMap((r) => r.latencies_ms)), 1, ' ms'));
    }
  } finally {
    await pulse.close();
    served.server.close();
  }
}

await main();
