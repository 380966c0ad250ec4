// How often the browser has an audio worklet render, for each latency hint an audio context can
// be made with: a bare page's worklet notes the time of day (Date.now(), a worklet's only clock)
// at each render quantum for 1.5 s; quanta rendered together come within a millisecond, so a gap
// of 2 ms or more starts a burst. A key's beep leaves the worklet at the first burst after the key
// reached it, so half the period between bursts is what a key waits on average, whatever the
// page does. The browser plays into a private PulseAudio server, as in measure_page.mjs. Figures,
// not a test.
//
// usage: node bench/web/measure_render_period.mjs [--engine chromium|firefox|webkit]
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';

import { endOnSignals } from '../../tests/support/web/children.mjs';
import { launchEngine } from '../../tests/support/web/driver.mjs';
import { startPulse } from '../../tests/support/web/pulse.mjs';
import { serveFolder } from '../../tests/support/web/static_server.mjs';

const { values: options } = parseArgs({ options: { engine: { type: 'string', default: 'chromium' } } });

// A click (the driver's, on the canvas) makes one context after another, one per hint.
const kPage = `<!doctype html>
<body style="margin:0"><canvas id="screen" width="64" height="64"></canvas><script>
const source = \`registerProcessor('clock', class extends AudioWorkletProcessor {
  constructor() { super(); this.times = []; this.port.onmessage = () => this.port.postMessage(this.times); }
  process() { if (this.times.length < 4000) this.times.push(Date.now()); return true; }
});\`;
window.pwispStatus = { state: 'offered' };
window.periods = {};
async function periodWith(latencyHint) {
  const context = new AudioContext({ sampleRate: 48000, latencyHint });
  await context.audioWorklet.addModule(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
  const node = new AudioWorkletNode(context, 'clock', { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1] });
  node.connect(context.destination);
  // A browser may let only the first context run after the click (WebKit does).
  await Promise.race([context.resume(), new Promise((done) => setTimeout(done, 3000))]);
  if (context.state !== 'running') {
    context.close();
    return null;
  }
  await new Promise((done) => setTimeout(done, 1500));
  const times = await new Promise((done) => { node.port.onmessage = (event) => done(event.data); node.port.postMessage(0); });
  const latencies = { baseLatency_ms: context.baseLatency * 1000, outputLatency_ms: (context.outputLatency || 0) * 1000 };
  await context.close();
  const gaps = [];
  for (let i = 1; i < times.length; ++i) {
    if (times[i] - times[i - 1] >= 2) gaps.push(times[i] - times[i - 1]);
  }
  gaps.sort((a, b) => a - b);
  return { quanta: times.length, bursts: gaps.length + 1, median_ms: gaps[gaps.length >> 1],
    p90_ms: gaps[Math.floor(gaps.length * 0.9)], ...latencies };
}
document.getElementById('screen').addEventListener('pointerdown', async () => {
  try {
    for (const hint of ['interactive', 0.005, 'balanced', 'playback']) window.periods[String(hint)] = await periodWith(hint);
  } catch (error) {
    window.periods.failed = String(error);
  }
  window.pwispStatus.state = 'done';
});
</script>`;

async function main() {
  endOnSignals();
  const folder = mkdtempSync(join(tmpdir(), 'pwisp-render-period-'));
  writeFileSync(join(folder, 'index.html'), kPage);
  const pulse = await startPulse();
  const served = await serveFolder(folder);
  const driver = await launchEngine(options.engine, { env: pulse.env() });
  try {
    await driver.open(served.url);
    await driver.waitFor(() => window.pwispStatus.state === 'offered', null, { what: 'the bare page' });
    await driver.click('#screen');
    await driver.waitFor(() => window.pwispStatus.state === 'done', null, { timeout_ms: 40000, what: 'the four contexts' });
    const periods = await driver.evaluate(() => window.periods);
    console.log(`engine: ${options.engine}`);
    if (periods.failed) {
      throw new Error(periods.failed);
    }
    for (const [hint, p] of Object.entries(periods)) {
      if (!p) {
        console.log(`latencyHint ${hint}: the context did not start`);
        continue;
      }
      console.log(`latencyHint ${hint}: ${p.quanta} quanta in ${p.bursts} bursts, a burst every ${p.median_ms} ms ` +
        `(median; 90th percentile ${p.p90_ms} ms), baseLatency ${p.baseLatency_ms.toFixed(1)} ms, ` +
        `outputLatency ${p.outputLatency_ms.toFixed(1)} ms`);
    }
  } finally {
    await driver.close();
    served.server.close();
    await pulse.close();
    rmSync(folder, { recursive: true, force: true });
  }
}

await main();
