// Starts Debian's Chromium (or the one CHROMIUM names) headless, with a fresh profile and the
// flags a closed network needs, behind the common driver (driver.mjs).
import puppeteer from 'puppeteer-core';
import { existsSync, mkdtempSync } from 'node:fs';
import { delimiter, join } from 'node:path';
import { tmpdir } from 'node:os';
import { PuppeteerDriver } from './puppeteer_driver.mjs';

export function findChromium() {
  if (process.env.CHROMIUM) {
    return process.env.CHROMIUM;
  }
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      if (dir && existsSync(join(dir, name))) {
        return join(dir, name);
      }
    }
  }
  throw new Error('no chromium on the PATH (set CHROMIUM to its path)');
}

// Without the network flags Chromium keeps trying hosts a closed network refuses. Chromium will
// not start as root with its sandbox; nobody else needs it off.
export function chromiumArgs() {
  return ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])];
}

export async function launchChromium({ env = {} } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'pwisp-chromium-'));
  // Sound goes to the PulseAudio server in the environment, if any (headless Chromium plays
  // sound too).
  const args = [...chromiumArgs(), `--user-data-dir=${profile}`];
  // headless: false, so that puppeteer adds no headless flags of its own to the ones above.
  // A fresh profile's first start is slow on a loaded machine.
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: false, args,
    env: { ...process.env, ...env }, timeout: 120000, protocolTimeout: 120000 });
  return new PuppeteerDriver('chromium', browser, profile);
}
