// Every way the page can fail to start or to run, each served in turn from a copy of the page's
// folder with one file missing or broken (or the browser without a part the page needs): the page
// must show what happened, and its button must start the game again once the folder is whole.
// Files the game can do without (the style, the service worker, the manifest and icons) must not
// stop it.
//
// usage: node page_failures.mjs --site build/web --work DIR
import { cpSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pageOptions, runPageTest, visibleNotice, waitForGame } from './page_support.mjs';
import { serveFolder } from '../../support/web/static_server.mjs';

const kSettle_ms = 20000;

// What each case does to the folder; undefined: the file is removed.
const kBrokenModule = 'this is not a program (';
const kCases = [
  { name: 'pwisp.js missing', files: { 'pwisp.js': undefined }, says: 'pwisp.js' },
  { name: 'pwisp.js broken', files: { 'pwisp.js': kBrokenModule }, says: 'pwisp.js' },
  // The player is told what is missing in words; the toolchain's own message is for the console.
  { name: 'pwisp.wasm missing', files: { 'pwisp.wasm': undefined }, says: 'pwisp.wasm', hides: /Aborted|ASSERTIONS/ },
  { name: 'pwisp.wasm broken', files: { 'pwisp.wasm': 'not a module' }, says: 'pwisp.wasm', hides: /Aborted|magic/ },
  { name: 'page.js missing', files: { 'page.js': undefined }, says: 'page.js' },
  { name: 'page.js broken', files: { 'page.js': kBrokenModule }, says: 'page.js' },
  { name: 'a module of page.js missing', files: { 'notices.js': undefined }, says: 'page.js' },
];

// A copy of the site the cases can break; restore() makes it whole again.
function brokenCopy(site, work, files) {
  const folder = join(work, 'site');
  const restore = () => {
    rmSync(folder, { recursive: true, force: true });
    cpSync(site, folder, { recursive: true });
  };
  restore();
  for (const [file, body] of Object.entries(files)) {
    if (body === undefined) {
      rmSync(join(folder, file));
    } else {
      writeFileSync(join(folder, file), body);
    }
  }
  return { folder, restore };
}

async function newPage(browser, prepare) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 820 });
  if (prepare) {
    await page.evaluateOnNewDocument(prepare);
  }
  return page;
}

// The page shows a notice naming what failed; its button, once the folder is whole, starts the
// game. Enter presses the button as well as a click does.
async function failsToStart(browser, opts, testCase) {
  const copy = brokenCopy(opts.site, opts.work, testCase.files);
  const served = await serveFolder(copy.folder);
  const page = await newPage(browser);
  const failures = [];
  try {
    await page.goto(served.url);
    const notice = await page.waitForFunction(visibleNotice, { polling: 20, timeout: kSettle_ms })
      .then((handle) => handle.jsonValue()).catch(() => null);
    if (!notice || !notice.text.includes(testCase.says) || !notice.text.includes('could not start') ||
        (testCase.hides && testCase.hides.test(notice.text))) {
      failures.push(`${testCase.name}: the page shows ${JSON.stringify(notice)}`);
      return failures;
    }
    copy.restore();
    await page.keyboard.press('Enter');
    if (!await waitForGame(page, kSettle_ms)) {
      failures.push(`${testCase.name}: "${notice.button}" did not start the game once the folder was whole`);
      return failures;
    }
    console.log(`  ${testCase.name}: "${notice.text.replace(/\n/g, ' ')}"; ${notice.button} starts the game`);
  } finally {
    await page.close();
    served.server.close();
  }
  return failures;
}

// Without sound the game plays on and the bar says why; the sound button is off.
async function playsWithoutSound(browser, opts, name, files, prepare, says) {
  const copy = brokenCopy(opts.site, opts.work, files);
  const served = await serveFolder(copy.folder);
  const page = await newPage(browser, prepare);
  const failures = [];
  try {
    await page.goto(served.url);
    await waitForGame(page, kSettle_ms);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.pwispStatus.inputWaits >= 2 && window.pwispStatus.sound !== 'waiting',
      { polling: 20, timeout: kSettle_ms });
    const seen = await page.evaluate(() => ({
      sound: window.pwispStatus.sound,
      state: window.pwispStatus.state,
      hint: document.getElementById('hint').textContent,
      hintShown: document.getElementById('hint').getBoundingClientRect().width > 0,
      muteDisabled: document.getElementById('mute').disabled,
    }));
    if (seen.state !== 'running' || !seen.hintShown || !seen.hint.startsWith('No sound: ') ||
        !seen.hint.includes(says) || !seen.muteDisabled) {
      failures.push(`${name}: ${JSON.stringify(seen)}`);
    } else {
      console.log(`  ${name}: the game plays on; the bar says "${seen.hint}"`);
    }
  } finally {
    await page.close();
    served.server.close();
  }
  return failures;
}

// Files the game does without: it starts and shows its first page.
async function startsWithout(browser, opts, name, files) {
  const copy = brokenCopy(opts.site, opts.work, files);
  const served = await serveFolder(copy.folder);
  const page = await newPage(browser);
  const failures = [];
  try {
    await page.goto(served.url);
    if (!await waitForGame(page, kSettle_ms)) {
      failures.push(`${name}: the game did not start`);
    } else if (await page.evaluate(visibleNotice)) {
      failures.push(`${name}: a notice is up`);
    } else {
      console.log(`  ${name}: the game starts`);
    }
  } finally {
    await page.close();
    served.server.close();
  }
  return failures;
}

// Without the tests' view of the page (probe.js) the game still starts and plays: its account
// says the rules page, and no notice is up.
async function startsWithoutProbe(browser, opts) {
  const copy = brokenCopy(opts.site, opts.work, { 'probe.js': undefined });
  const served = await serveFolder(copy.folder);
  const page = await newPage(browser);
  const failures = [];
  try {
    await page.goto(served.url);
    await page.waitForFunction(() => document.documentElement.dataset.page === 'running', { polling: 20, timeout: kSettle_ms });
    const box = await (await page.$('#stage')).boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    const said = await page.waitForFunction(() => document.querySelector('#account p'), { polling: 20, timeout: kSettle_ms })
      .then(() => true, () => false);
    const notice = await page.evaluate(visibleNotice);
    if (!said || notice || await page.evaluate(() => 'pwispStatus' in window)) {
      failures.push(`probe.js missing: account ${said}, notice ${JSON.stringify(notice)}`);
    } else {
      console.log('  probe.js missing: the game starts and its account is said');
    }
  } finally {
    await page.close();
    served.server.close();
  }
  return failures;
}

// A failure while the program runs (here the canvas refuses a picture), and the same failure
// with the page's notice gone, so that showing it fails too: either way a message and a reload
// that brings the game back.
async function failsWhileRunning(browser, opts, name, removeNotice) {
  const copy = brokenCopy(opts.site, opts.work, {});
  const served = await serveFolder(copy.folder);
  const page = await newPage(browser);
  const failures = [];
  try {
    await page.goto(served.url);
    await waitForGame(page, kSettle_ms);
    await page.evaluate((remove) => {
      if (remove) {
        document.getElementById('notice').remove();
      }
      CanvasRenderingContext2D.prototype.putImageData = () => {
        throw new Error('the canvas is gone');
      };
    }, removeNotice);
    await page.keyboard.press('Enter'); // the notice page's picture
    const notice = await page.waitForFunction(visibleNotice, { polling: 20, timeout: kSettle_ms })
      .then((handle) => handle.jsonValue()).catch(() => null);
    const state = await page.evaluate(() => window.pwispStatus.state);
    if (!notice || !notice.text.includes('the canvas is gone') || notice.button !== 'Reload' || state !== 'broken') {
      failures.push(`${name}: the page shows ${JSON.stringify(notice)} (${state})`);
      return failures;
    }
    await page.keyboard.press('Enter');
    if (!await waitForGame(page, kSettle_ms)) {
      failures.push(`${name}: Reload did not bring the game back`);
      return failures;
    }
    console.log(`  ${name}: "${notice.text.replace(/\n/g, ' ')}"; Reload brings the game back`);
  } finally {
    await page.close();
    served.server.close();
  }
  return failures;
}

runPageTest('page failures', 'page failures', async (browser) => {
  const opts = pageOptions(['site', 'work']);
  const failures = [];
  for (const testCase of kCases) {
    failures.push(...await failsToStart(browser, opts, testCase));
  }
  failures.push(...await playsWithoutSound(browser, opts, 'speaker-worklet.js missing',
    { 'speaker-worklet.js': undefined }, null, 'speaker-worklet.js'));
  failures.push(...await playsWithoutSound(browser, opts, 'speaker.wasm missing',
    { 'speaker.wasm': undefined }, null, 'speaker.wasm'));
  failures.push(...await playsWithoutSound(browser, opts, 'no AudioWorklet', {}, () => {
    delete window.AudioWorkletNode;
    delete window.AudioWorklet;
  }, 'worklets'));
  failures.push(...await startsWithout(browser, opts, 'page.css missing', { 'page.css': undefined }));
  failures.push(...await startsWithout(browser, opts, 'service worker, manifest and icons missing', {
    'service-worker.js': undefined, 'manifest.webmanifest': undefined, 'icon.png': undefined,
    'icon-192.png': undefined, 'icon-512.png': undefined,
  }));
  failures.push(...await startsWithoutProbe(browser, opts));
  failures.push(...await failsWhileRunning(browser, opts, 'a failure while running', false));
  failures.push(...await failsWhileRunning(browser, opts, 'a failure while showing a failure', true));
  return failures;
});
