// A private Xvfb display for a browser that has no headless mode: Xvfb picks a free display
// number itself (-displayfd), so two runs side by side never meet.
import { spawn } from 'node:child_process';
import { track } from './children.mjs';

// Resolves to { display: ':N', close() } once the server accepts clients.
export function startXvfb({ screen = '1280x1024x24' } = {}) {
  return new Promise((resolve, reject) => {
    const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', screen, '-nolisten', 'tcp', '-br'],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    track(server);
    let said = '';
    let log = '';
    server.stderr.on('data', (chunk) => { log += chunk; });
    server.on('error', (error) => reject(new Error(`Xvfb did not start (is it installed?): ${error.message}`)));
    server.on('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it took a display: ${log.trim()}`)));
    server.stdio[3].on('data', (chunk) => {
      said += chunk;
      if (said.includes('\n')) {
        resolve({
          display: `:${said.trim()}`,
          close: () => new Promise((done) => {
            if (server.exitCode !== null) {
              done();
              return;
            }
            server.removeAllListeners('exit');
            server.on('exit', () => done());
            server.kill('SIGTERM');
          }),
        });
      }
    });
  });
}
