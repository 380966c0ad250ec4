// The Xvfb displays and PulseAudio servers of the browser tests and measurements, started by the
// same shell helpers as the window's (tests/support/xvfb-display.sh, pulse-server.sh), so each
// server is set up in one place. The server outlives the helper's shell; it is ended by its
// process id, by stop() or when this process ends.
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { trackPid, untilEnded } from './children.mjs';

const kSupport = join(dirname(fileURLToPath(import.meta.url)), '..');

// Runs `. HELPER; LAUNCH "$work" ARGS...; echo PRINTED` in sh; resolves to { words, stop() }:
// what it printed, split, the first word being the server's process id.
export function launchShellServer(helper, launch, printed, args = []) {
  const work = mkdtempSync(join(tmpdir(), 'pwisp-server-'));
  const script = `. "$0" && ${launch} "$@" >&2 && echo ${printed}`;
  return new Promise((resolve, reject) => {
    execFile('sh', ['-c', script, join(kSupport, helper), work, ...args], { encoding: 'utf8' },
      (error, stdout, stderr) => {
        const words = stdout.trim().split(/\s+/);
        const pid = Number(words[0]);
        if (error || !pid) {
          rmSync(work, { recursive: true, force: true });
          reject(new Error(`${launch}: ${(stderr || (error && error.message) || '').trim()}`));
          return;
        }
        const untrack = trackPid(pid);
        resolve({
          words,
          log: (file) => readFileSync(join(work, file), 'utf8'),
          async stop() {
            untrack();
            try {
              process.kill(pid, 'SIGTERM');
            } catch {
              // gone already
            }
            await untilEnded([pid]);
            rmSync(work, { recursive: true, force: true });
          },
        });
      });
  });
}
