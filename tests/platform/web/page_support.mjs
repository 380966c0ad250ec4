// What the page's own browser tests share: their options, the run of one test in Chromium, the
// notice the page shows, and the wait for a game that has started.
import { resolve } from 'node:path';
import { launchChromium } from '../../support/web/chromium.mjs';

// What scripts/test-web.sh gives every page case, whichever it needs: the built page, a folder
// of its own, and the window's picture at a given size.
const kGivenToEvery = ['site', 'work', 'window-picture'];

// --name VALUE for each of names, all required; paths are made absolute. The options every case
// is given are taken (and left out of the result) when the case does not need them.
export function pageOptions(names) {
  const found = Object.fromEntries(names.map((name) => [name, null]));
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i += 2) {
    const name = args[i].replace(/^--/, '');
    if (i + 1 >= args.length || !(name in found || kGivenToEvery.includes(name))) {
      throw new Error(`unknown or incomplete option ${args[i]}`);
    }
    if (name in found) {
      found[name] = resolve(args[i + 1]);
    }
  }
  for (const [name, value] of Object.entries(found)) {
    if (!value) {
      throw new Error(`--${name} is required`);
    }
  }
  return found;
}

// Runs one page test: body(browser) in a Chromium of its own gives the failures, one line each,
// which are printed under heading; the process ends with status 1 when there are any (or body
// throws), else with status 0 after "<verdict> test passed". The servers body starts end with it.
export function runPageTest(heading, verdict, body) {
  (async () => {
    const chromium = await launchChromium();
    let failures = [];
    try {
      console.log(`${heading}:`);
      failures = await body(chromium.browser);
    } finally {
      await chromium.close();
    }
    if (failures.length > 0) {
      console.log(`FAILED:\n  ${failures.join('\n  ')}`);
      process.exit(1);
    }
    console.log(`${verdict} test passed`);
    process.exit(0);
  })().catch((error) => {
    console.error(error);
    process.exit(1);
  });
}

// Run in the page: the notice a player sees now (the page's own, or the one made when even that
// failed) as { text, button, focused }, or null when none is up.
export function visibleNotice() {
  for (const id of ['last-resort', 'notice']) {
    const box = document.getElementById(id);
    const rect = box && !box.hidden ? box.getBoundingClientRect() : null;
    if (rect && rect.width > 0 && rect.height > 0) {
      const button = box.querySelector('button');
      return {
        text: box.textContent.replace(button ? button.textContent : '', '').trim(),
        button: button ? button.textContent : null,
        focused: Boolean(button) && document.activeElement === button,
      };
    }
  }
  return null;
}

// Whether the program runs and has shown its first page (within timeout_ms). Where the page
// offers a start (the browser holds its sound back until a gesture) a click on the stage takes it.
export async function waitForGame(page, timeout_ms) {
  const settled = await page.waitForFunction(() => window.pwispStatus && window.pwispStatus.state !== 'loading',
    { polling: 20, timeout: timeout_ms }).then(() => true, () => false);
  if (!settled) {
    return false;
  }
  if (await page.evaluate(() => window.pwispStatus.state === 'offered')) {
    const box = await (await page.$('#stage')).boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  }
  return page.waitForFunction(() => window.pwispStatus.state === 'running' && window.pwispStatus.inputWaits >= 1,
    { polling: 20, timeout: timeout_ms }).then(() => true, () => false);
}
