// A private PulseAudio server for the browser tests: its own runtime folder and socket, one null
// sink at 48000 Hz mono (the page's own rate, so nothing is resampled) that every browser started
// with env() plays into, and a recording of the sink's monitor through parec.
import { spawn } from 'node:child_process';
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { track } from './children.mjs';
import { launchShellServer } from './shell_servers.mjs';

export const kRate_hz = 48000;

async function until(test, timeout_ms, what) {
  const start = Date.now();
  while (!test()) {
    if (Date.now() - start > timeout_ms) {
      throw new Error(`pulseaudio: ${what} within ${timeout_ms} ms`);
    }
    await new Promise((done) => setTimeout(done, 50));
  }
}

// A recording of the sink's monitor from start() on. loudAgo_ms() is the time since the last
// sample above the silence; stop() resolves to the samples (an Int16Array).
class Recording {
  constructor(child) {
    this.child = child;
    this.chunks = [];
    this.bytes = 0;
    this.lastLoud_ms = null;
    this.carry = null;
    child.stdout.on('data', (chunk) => {
      this.chunks.push(chunk);
      this.bytes += chunk.length;
      for (let at = chunk.length & 1 ? 1 : 0; at + 1 < chunk.length; at += 2) {
        if (Math.abs(chunk.readInt16LE(at)) > 1000) {
          this.lastLoud_ms = Date.now();
          break;
        }
      }
    });
  }

  loudAgo_ms() {
    return this.lastLoud_ms === null ? Infinity : Date.now() - this.lastLoud_ms;
  }

  stop() {
    return new Promise((resolve) => {
      const finish = () => {
        const all = Buffer.concat(this.chunks);
        const samples = new Int16Array(all.length >> 1);
        for (let i = 0; i < samples.length; ++i) {
          samples[i] = all.readInt16LE(2 * i);
        }
        resolve(samples);
      };
      if (this.child.exitCode !== null) {
        finish();
        return;
      }
      this.child.on('close', finish);
      this.child.kill('SIGINT');
    });
  }
}

// Resolves to { env(), record(), close() } once the server takes clients: a server of the shell
// helper's (tests/support/pulse-server.sh), with its one null sink. env() is what a browser needs
// in its environment to play into the sink.
export async function startPulse() {
  const server = await launchShellServer('pulse-server.sh', 'launch_pulse',
    '"$pulse_pid $PULSE_SERVER $PULSE_RUNTIME_PATH $PULSE_SINK"');
  const [, address, runtime, sink] = server.words;
  const clientEnv = { PULSE_SERVER: address, PULSE_RUNTIME_PATH: runtime, PULSE_COOKIE: join(runtime, 'cookie'),
    PULSE_SINK: sink };
  return {
    env: () => ({ ...clientEnv }),
    // parec's own buffering is kept small, so a tone's end is seen at once.
    async record() {
      const child = spawn('parec', [`--device=${sink}.monitor`, `--rate=${kRate_hz}`, '--channels=1',
        '--format=s16le', '--raw', '--latency-msec=20'], { env: { ...process.env, ...clientEnv },
        stdio: ['ignore', 'pipe', 'inherit'] });
      track(child);
      const recording = new Recording(child);
      // Under way once its first samples (of the sink's silence) arrive.
      await until(() => recording.bytes > 0 || child.exitCode !== null, 15000, 'parec recorded nothing');
      if (child.exitCode !== null) {
        throw new Error(`parec ended (${child.exitCode})`);
      }
      return recording;
    },
    async close() {
      await server.stop();
      rmSync(runtime, { recursive: true, force: true });
    },
  };
}
