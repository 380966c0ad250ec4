// Measures the web page in one browser engine (headless Chromium by default, or Firefox ESR or
// WebKitGTK): what the browser downloads, the time from navigation to the first picture, and the
// CPU time of all the browser's processes while the board waits for a key and during the title
// animation. The browser plays into a private PulseAudio server, as a player's plays into a
// sound device (--sound none: no sound server at all). Figures, not a test: nothing fails.
//
// usage: node bench/web/measure_page.mjs --site build/web [--engine chromium|firefox|webkit]
//                                        [--sound pulse|none] [--runs N] [--idle-seconds S]
import { readdirSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join, resolve } from 'node:path';
import { execFileSync } from 'node:child_process';

// The browser-driving helpers the tests use (tests/support/web: npm ci there first).
import { endOnSignals, processTree } from '../../tests/support/web/children.mjs';
import { launchEngine } from '../../tests/support/web/driver.mjs';
import { startPulse } from '../../tests/support/web/pulse.mjs';
import { serveFolder } from '../../tests/support/web/static_server.mjs';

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
  const sorted = [...values].sort((a, b) => a - b);
  return { min: sorted[0], median: sorted[Math.floor(sorted.length / 2)], max: sorted[sorted.length - 1] };
};
const show = (s, digits, unit) =>
  `min ${s.min.toFixed(digits)}${unit}, median ${s.median.toFixed(digits)}${unit}, max ${s.max.toFixed(digits)}${unit}`;

// A fresh browser of the engine, playing into the sound server if there is one.
function launch(pulse) {
  return launchEngine(engine, { env: pulse ? pulse.env() : {} });
}

const untilFirstPicture = (driver) => driver.waitFor(() => window.pwispStatus && window.pwispStatus.firstPicture_ms !== null,
  null, { polling_ms: 5, timeout_ms: 90000, what: 'the first picture' });
const untilInputWaits = (driver, n) => driver.waitFor((at) => window.pwispStatus.inputWaits >= at &&
  window.pwispStatus.waitingForKey, n, { timeout_ms: 20000, what: `key wait ${n}` });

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
  const firstPicture = [];
  const downloaded = [];
  const animationSilent = [];
  const animationSound = [];
  const idle = [];
  let idleAudio = '';
  for (let run = 0; run < runs; ++run) {
    const driver = await launch(pulse);
    const { pid } = driver;
    await cpuPercent(pid, 1); // the browser's own start-up out of the way
    const bytesBefore = served.bytesServed();
    await driver.open(served.url);
    await untilFirstPicture(driver);
    // The title animation moves for 2.75 s from the first picture; 2 s of it, no sound started.
    animationSilent.push(await cpuPercent(pid, 2));
    firstPicture.push(await driver.evaluate(() => window.pwispStatus.firstPicture_ms));
    await untilInputWaits(driver, 1);
    downloaded.push(served.bytesServed() - bytesBefore);
    // The first key starts the sound; the introduction's tune plays on over the board.
    await driver.press('Enter');
    await untilInputWaits(driver, 2);
    await driver.press('Enter');
    await untilInputWaits(driver, 3);
    await new Promise((done) => setTimeout(done, 8000)); // the tune ends, the audio is suspended
    idleAudio = await driver.evaluate(() => window.pwispProbe.audioState());
    idle.push(await cpuPercent(pid, idleSeconds));

    // Again from the start, the sound started by a click at the first picture.
    await driver.open(served.url);
    await untilFirstPicture(driver);
    await driver.click('#screen');
    animationSound.push(await cpuPercent(pid, 2));
    console.log(`run ${run + 1}: first picture ${firstPicture.at(-1).toFixed(0)} ms, downloaded ` +
      `${downloaded.at(-1)} bytes, title animation ${animationSilent.at(-1).toFixed(1)} % ` +
      `(with its tune ${animationSound.at(-1).toFixed(1)} %), board waiting ${idle.at(-1).toFixed(2)} % ` +
      `(audio ${idleAudio})`);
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
  console.log(`navigation to first picture: ${show(stats(firstPicture), 0, ' ms')}`);
  console.log(`CPU of all browser processes, title animation, no sound: ${show(stats(animationSilent), 1, ' %')}`);
  console.log(`CPU of all browser processes, title animation with its tune: ${show(stats(animationSound), 1, ' %')}`);
  console.log(`CPU of all browser processes, board waiting for a key: ${show(stats(idle), 2, ' %')}`);
  console.log(`CPU of all browser processes, a bare page waking every hundredth: ${show(stats(floor), 1, ' %')}`);
}

await main();
