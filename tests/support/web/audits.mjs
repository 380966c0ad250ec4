// The accessibility checkers the page's audit case runs: axe-core's script, to add to a page, and
// Lighthouse's accessibility audit of an address, in Debian's Chromium started by chrome-launcher
// (CHROME_PATH, else the one chromium.mjs finds) with every host but this computer unreachable.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { launch } from 'chrome-launcher';
import lighthouse from 'lighthouse';
import { chromiumArgs, findChromium } from './chromium.mjs';

const require = createRequire(import.meta.url);

export function axeSource() {
  return readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
}

// Resolves to Lighthouse's report (lhr) of url, its accessibility category only.
export async function lighthouseAccessibility(url) {
  const chrome = await launch({
    chromePath: process.env.CHROME_PATH || findChromium(),
    ignoreDefaultFlags: true,
    chromeFlags: [...chromiumArgs(), '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
  });
  try {
    const { lhr } = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error',
      onlyCategories: ['accessibility'] });
    return lhr;
  } finally {
    chrome.kill();
  }
}
