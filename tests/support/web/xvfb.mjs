// A private Xvfb display for a browser that has no headless mode, started by the window tests'
// helper (tests/support/xvfb-display.sh): Xvfb takes the first free display number itself, so
// servers started side by side never meet.
import { launchShellServer } from './shell_servers.mjs';

// Resolves to { display: ':N', close() } once the server accepts clients.
export async function startXvfb({ screen = '1280x1024x24' } = {}) {
  const server = await launchShellServer('xvfb-display.sh', 'launch_xvfb', '"$xvfb_pid $DISPLAY"', [screen]);
  return { display: server.words[1], close: () => server.stop() };
}
