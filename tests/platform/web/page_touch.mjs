// The page on a touch screen: a tap on the picture passes the rules and the notice page (and does
// nothing on the board), every touch key gives the game its own keystroke, and the keys sit under
// the picture in portrait and beside it in landscape, where the picture takes the whole height.
//
// usage: node page_touch.mjs --site build/web --work DIR
import { pageOptions, runPageTest, waitForGame } from './page_support.mjs';
import { serveFolder } from '../../support/web/static_server.mjs';

const kSettle_ms = 20000;

// Each touch key in the order a game can take them, and the PC keystroke it must give: the
// character, plus 256 times the scan code for an extended key. After Y a new game starts; its Q
// and N end the program.
const kKeys = [
  ['ArrowUp', 72 * 256], ['ArrowDown', 80 * 256], ['1', 49], ['2', 50], ['3', 51], ['4', 52], ['5', 53],
  ['6', 54], ['Enter', 13], ['F1', 59 * 256], ['?', 63], ['q', 113], ['y', 121], ['q', 113], ['n', 110],
];

async function settled(page, waitsBefore) {
  await page.waitForFunction((waits) => (window.pwispStatus.inputWaits > waits && window.pwispStatus.waitingForKey) ||
    window.pwispStatus.state !== 'running', { polling: 10, timeout: kSettle_ms }, waitsBefore);
}

async function tapAt(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  const before = await page.evaluate(() => window.pwispStatus.inputWaits);
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  return before;
}

async function tapsAndKeys(browser, url) {
  const failures = [];
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.goto(url);
  await waitForGame(page, kSettle_ms);
  await page.waitForFunction(() => window.pwispStatus.waitingForKey, { polling: 20, timeout: kSettle_ms });
  for (const pageName of ['rules', 'notice']) {
    await settled(page, await tapAt(page, '#screen'));
  }
  const afterPages = await page.evaluate(() => ({ taps: window.pwispStatus.taps, waits: window.pwispStatus.inputWaits }));
  // On the board a tap is no key: the game must not wake for it.
  await tapAt(page, '#screen');
  await new Promise((done) => setTimeout(done, 300));
  const onBoard = await page.evaluate(() => ({ taps: window.pwispStatus.taps, waits: window.pwispStatus.inputWaits }));
  if (afterPages.taps !== 2 || afterPages.waits !== 3 || onBoard.taps !== 2 || onBoard.waits !== 3) {
    failures.push(`taps: after the two pages ${JSON.stringify(afterPages)}, after one on the board ` +
      JSON.stringify(onBoard));
  } else {
    console.log('  taps: one passes the rules, one the notice page; on the board a tap is no key');
  }

  for (const [key] of kKeys) {
    const selector = `#touch-keys button[data-key="${key}"]`;
    await settled(page, await tapAt(page, selector));
  }
  const status = await page.evaluate(() => ({ keys: window.pwispStatus.touchKeys, state: window.pwispStatus.state }));
  const given = status.keys.map(({ key, stroke }) => `${key}:${stroke}`).join(' ');
  const wanted = kKeys.map(([key, stroke]) => `${key}:${stroke}`).join(' ');
  if (given !== wanted || status.state !== 'ended') {
    failures.push(`touch keys gave ${given} (${status.state}), expected ${wanted} and the end`);
  } else {
    console.log(`  touch keys: each gives its keystroke (${given}); the game ended at N`);
  }
  await page.close();
  return failures;
}

// Where the picture and the keys are, in CSS pixels.
async function layout(browser, url, width, height) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.goto(url);
  await waitForGame(page, kSettle_ms);
  await page.touchscreen.tap(5, 5);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const seen = await page.evaluate(() => {
    const rect = (id) => {
      const box = document.getElementById(id).getBoundingClientRect();
      return { left: box.left, top: box.top, right: box.right, bottom: box.bottom, height: box.height };
    };
    // The keys: every touch key's box together (in landscape they lend themselves to one grid
    // with the bar, and their group has no box of its own).
    const keys = [...document.querySelectorAll('#touch-keys button')].map((key) => key.getBoundingClientRect());
    const all = {
      left: Math.min(...keys.map((box) => box.left)), top: Math.min(...keys.map((box) => box.top)),
      right: Math.max(...keys.map((box) => box.right)), bottom: Math.max(...keys.map((box) => box.bottom)),
    };
    return { picture: rect('screen'), keys: { ...all, height: all.bottom - all.top }, fit: window.pwispStatus.fit,
      ratio: devicePixelRatio };
  });
  await page.close();
  return seen;
}

async function placement(browser, url) {
  const failures = [];
  const landscape = await layout(browser, url, 844, 390);
  // The whole height: the picture's rectangle spans the viewport's device pixels top to bottom.
  if (landscape.fit.height !== 390 * 3 || landscape.keys.left < landscape.picture.right - 0.5) {
    failures.push(`landscape 844x390: picture ${JSON.stringify(landscape.picture)} (${landscape.fit.height} ` +
      `device pixels high), keys ${JSON.stringify(landscape.keys)}`);
  } else {
    console.log(`  landscape 844x390: the picture ${landscape.fit.width}x${landscape.fit.height} device pixels, ` +
      'the whole height; the keys beside it');
  }
  const portrait = await layout(browser, url, 390, 844);
  if (portrait.fit.width !== 390 * 3 || portrait.keys.top < portrait.picture.bottom - 0.5) {
    failures.push(`portrait 390x844: picture ${JSON.stringify(portrait.picture)}, keys ${JSON.stringify(portrait.keys)}`);
  } else {
    console.log(`  portrait 390x844: the picture ${portrait.fit.width}x${portrait.fit.height} device pixels, ` +
      'the whole width; the keys under it');
  }
  return failures;
}

runPageTest('page touch', 'page touch', async (browser) => {
  const opts = pageOptions(['site', 'work']);
  const served = await serveFolder(opts.site);
  const failures = [];
  failures.push(...await tapsAndKeys(browser, served.url));
  failures.push(...await placement(browser, served.url));
  return failures;
});
