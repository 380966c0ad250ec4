// What the page's title animation costs set against what the browser costs for the same kinds of
// work with nothing of ours in them: CPU of all the browser's processes, split by kind of process
// (and, with --threads, by thread), for the page's title with its tune and for bare pages that
// do only one thing each: nothing, a 640x16 strip of a 640x480 canvas changed every 0.11 s (as
// the title's frames), an oscillator on a running audio context, both together, and an audio
// context running an audio worklet that makes nothing. The browser plays into a private
// PulseAudio server, as in measure_page.mjs. Figures, not a test.
//
// usage: node bench/web/measure_floors.mjs --site build/web [--engine chromium|firefox|webkit]
//                                          [--runs N] [--seconds S] [--threads]
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { execFileSync } from 'node:child_process';
import { parseArgs } from 'node:util';

import { endOnSignals, processTree } from '../../tests/support/web/children.mjs';
import { launchEngine } from '../../tests/support/web/driver.mjs';
import { startPulse } from '../../tests/support/web/pulse.mjs';
import { serveFolder } from '../../tests/support/web/static_server.mjs';

const { values: options } = parseArgs({
  options: {
    site: { type: 'string', default: 'build/web' },
    engine: { type: 'string', default: 'chromium' },
    runs: { type: 'string', default: '3' },
    seconds: { type: 'string', default: '2.5' },
    threads: { type: 'boolean', default: false },
  },
});
const site = resolve(options.site);
const engine = options.engine;
const runs = Number(options.runs);
const seconds = Number(options.seconds);
const byThread = options.threads;
const clockTicks = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim());

// A bare page, served from a folder of its own (an audio worklet wants a page from a server): a
// click (the driver's, on the canvas) starts what the address asks for.
const kBarePage = `<!doctype html>
<body style="margin:0;background:#000"><canvas id="screen" width="640" height="480"
 style="width:1000px;height:750px"></canvas><script>
const what = location.search;
window.pwispStatus = { state: 'offered' };
const context = document.getElementById('screen').getContext('2d', { alpha: false });
const strip = context.createImageData(640, 16);
let frames = 0;
function frame() {
  frames += 1;
  for (let i = 0; i < strip.data.length; i += 4) { strip.data[i] = (frames * 37 + i) & 255; strip.data[i + 3] = 255; }
  context.putImageData(strip, 0, (frames % 30) * 16);
  setTimeout(frame, 110);
}
document.getElementById('screen').addEventListener('pointerdown', async () => {
  window.pwispStatus.state = 'running';
  if (what.includes('canvas')) frame();
  if (what.includes('oscillator') || what.includes('worklet')) {
    const audio = new AudioContext({ sampleRate: 48000, latencyHint: 'interactive' });
    if (what.includes('worklet')) {
      const source = 'registerProcessor("quiet", class extends AudioWorkletProcessor { process() { return true; } });';
      await audio.audioWorklet.addModule(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
      new AudioWorkletNode(audio, 'quiet').connect(audio.destination);
    } else {
      const tone = audio.createOscillator();
      tone.frequency.value = 440;
      tone.connect(audio.destination);
      tone.start();
    }
  }
});
</script>`;

// The kind of a browser process from its command line (Chromium's --type, its utility's
// sub-type), or its name; the threads' names as the kernel has them.
function processKind(pid) {
  const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
  const type = command.match(/--type=([a-z-]+)/);
  const subType = command.match(/--utility-sub-type=([A-Za-z.]+)/);
  if (type) {
    return type[1] + (subType ? `:${subType[1].split('.').pop()}` : '');
  }
  return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
}

// CPU ticks (utime + stime) by kind of process, and by thread when asked.
function ticks(rootPid) {
  const counts = new Map();
  const add = (key, stat) => {
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    counts.set(key, (counts.get(key) || 0) + Number(fields[11]) + Number(fields[12]));
  };
  for (const pid of processTree(rootPid)) {
    try {
      const kind = processKind(pid);
      add(kind, readFileSync(`/proc/${pid}/stat`, 'utf8'));
      if (byThread) {
        for (const tid of readdirSync(`/proc/${pid}/task`)) {
          const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
          add(`${kind}/${stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'))}`, stat);
        }
      }
    } catch {
      // gone meanwhile
    }
  }
  return counts;
}

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

async function measure(pulse, url) {
  const driver = await launchEngine(engine, { env: pulse.env() });
  await pause(1000); // the browser's own start-up out of the way
  await driver.open(url);
  await driver.waitFor(() => window.pwispStatus && window.pwispStatus.state === 'offered', null,
    { timeout_ms: 60000, what: 'the start offer' });
  await driver.click('#screen');
  await pause(150);
  const before = ticks(driver.pid);
  const start = performance.now();
  await pause(seconds * 1000);
  const after = ticks(driver.pid);
  const elapsed_s = (performance.now() - start) / 1000;
  await driver.close();
  const parts = new Map();
  let total = 0;
  for (const [key, count] of after) {
    const percent = ((count - (before.get(key) || 0)) / clockTicks / elapsed_s) * 100;
    if (!key.includes('/')) {
      total += percent;
    }
    if (percent > 0) {
      parts.set(key, percent);
    }
  }
  return { total, parts };
}

async function main() {
  endOnSignals();
  const pulse = await startPulse();
  const served = await serveFolder(site);
  const bareFolder = mkdtempSync(join(tmpdir(), 'pwisp-floors-'));
  writeFileSync(join(bareFolder, 'index.html'), kBarePage);
  const bare = await serveFolder(bareFolder);
  const cases = [
    ['the page: title animation with its tune', served.url],
    ['bare page, nothing', bare.url],
    ['bare page, canvas strip every 0.11 s', `${bare.url}?canvas`],
    ['bare page, oscillator', `${bare.url}?oscillator`],
    ['bare page, canvas strip and oscillator', `${bare.url}?canvas+oscillator`],
    ['bare page, audio worklet making nothing', `${bare.url}?worklet`],
    ['bare page, canvas strip and audio worklet', `${bare.url}?canvas+worklet`],
  ];
  console.log(`engine ${engine}, ${runs} runs of ${seconds} s each, % of a core`);
  for (const [name, url] of cases) {
    const results = [];
    for (let run = 0; run < runs; ++run) {
      results.push(await measure(pulse, url));
    }
    results.sort((a, b) => a.total - b.total);
    const median = results[Math.floor(results.length / 2)];
    const parts = [...median.parts].map(([key, percent]) => `${key} ${percent.toFixed(1)}`).join(', ');
    console.log(`${name}: median ${median.total.toFixed(1)} % (${results.map((r) => r.total.toFixed(1)).join(' ')}); ` +
      `median run: ${parts}`);
  }
  served.server.close();
  bare.server.close();
  rmSync(bareFolder, { recursive: true, force: true });
  await pulse.close();
}

await main();
