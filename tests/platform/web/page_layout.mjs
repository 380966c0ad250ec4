// The page at a phone's sizes and from the keyboard, as a player meets it: zoom is allowed and
// leaves the picture's fit alone; at 320x240, 568x320, 390x844 and 844x390 every control lies
// inside the viewport, clear of the picture, and every button is at least 44 CSS pixels each
// way; the picture takes the room the controls leave, and in portrait the
// controls sit by it; each touch key gives its keystroke once on an activation without a touch
// (a click, Enter on it), and the digit keys are named by their colours; and Tab on the board
// reaches the bar, whose buttons show their keys.
//
// usage: node page_layout.mjs --site build/web --work DIR
import { pageOptions, runPageTest, waitForGame } from './page_support.mjs';
import { serveFolder } from '../../support/web/static_server.mjs';

const kSettle_ms = 20000;
// The smallest touch target a phone's guidelines allow, in CSS pixels.
const kTarget_px = 44;

// Each size and whether it is a touch screen (a phone's, at 3 device pixels per CSS pixel).
const kSizes = [
  { width: 320, height: 240, touch: true },
  { width: 320, height: 240, touch: false },
  { width: 568, height: 320, touch: true },
  { width: 390, height: 844, touch: true },
  { width: 844, height: 390, touch: true },
  { width: 1000, height: 700, touch: false },
];

// The keystroke each touch key gives (its character, plus 256 times the scan code for an extended
// key), in an order a game takes them: past both pages with Enter, a column's pegs, F1 and back.
const kKeysByClick = [
  ['Enter', 13], ['Enter', 13], ['ArrowUp', 72 * 256], ['ArrowDown', 80 * 256], ['1', 49], ['2', 50], ['3', 51],
  ['4', 52], ['5', 53], ['6', 54], ['F1', 59 * 256], ['F1', 59 * 256], ['?', 63],
];

async function openAt(browser, url, size) {
  const page = await browser.newPage();
  await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.touch ? 3 : 1,
    isMobile: size.touch, hasTouch: size.touch });
  await page.goto(url);
  await waitForGame(page, kSettle_ms);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  return page;
}

// Run in the page: every button shown, the picture's box and the stage's.
function measure() {
  const box = (element) => {
    const rect = element.getBoundingClientRect();
    return { left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom, width: rect.width, height: rect.height };
  };
  const buttons = [...document.querySelectorAll('#controls button')].filter((button) => button.getClientRects().length > 0)
    .map((button) => ({ name: button.dataset.key || button.id, ...box(button) }));
  return { buttons, picture: box(document.getElementById('screen')), stage: box(document.getElementById('stage')),
    fit: window.pwispStatus.fit, ratio: devicePixelRatio };
}

async function sizes(browser, url) {
  const failures = [];
  for (const size of kSizes) {
    const name = `${size.width}x${size.height}${size.touch ? ' touch' : ''}`;
    const page = await openAt(browser, url, size);
    const seen = await page.evaluate(measure);
    await page.close();
    const problems = [];
    for (const button of seen.buttons) {
      if (button.left < -0.5 || button.top < -0.5 || button.right > size.width + 0.5 || button.bottom > size.height + 0.5) {
        problems.push(`${button.name} outside the viewport (${Math.round(button.left)},${Math.round(button.top)})`);
      }
      const overlaps = button.left < seen.picture.right - 0.5 && button.right > seen.picture.left + 0.5 &&
        button.top < seen.picture.bottom - 0.5 && button.bottom > seen.picture.top + 0.5;
      if (overlaps) {
        problems.push(`${button.name} over the picture`);
      }
      if ((button.width < kTarget_px - 0.01 || button.height < kTarget_px - 0.01)) {
        problems.push(`${button.name} ${button.width.toFixed(1)}x${button.height.toFixed(1)}`);
      }
    }
    // The picture's rectangle fills the stage's device pixels across or down.
    const across = Math.floor(seen.stage.width * seen.ratio);
    const down = Math.floor(seen.stage.height * seen.ratio);
    if (!seen.fit || (seen.fit.width < across - 3 && seen.fit.height < down - 3)) {
      problems.push(`the picture ${JSON.stringify(seen.fit)} on a stage of ${across}x${down} device pixels`);
    }
    // The page places the picture on the stage's device pixels, so the stage must start on one.
    const [x, y] = [seen.stage.left * seen.ratio, seen.stage.top * seen.ratio];
    if (Math.abs(x - Math.round(x)) > 0.01 || Math.abs(y - Math.round(y)) > 0.01) {
      problems.push(`the stage starts at ${x},${y} device pixels, between two`);
    }
    // In portrait the controls come right under the picture.
    const top = Math.min(...seen.buttons.map((button) => button.top));
    if (size.height > size.width && top - seen.picture.bottom > 8) {
      problems.push(`${(top - seen.picture.bottom).toFixed(0)} px between the picture and the controls`);
    }
    if (seen.buttons.length < (size.touch ? 17 : 3)) {
      problems.push(`only ${seen.buttons.length} buttons shown`);
    }
    if (problems.length > 0) {
      failures.push(`${name}: ${problems.join('; ')}`);
    } else {
      const smallest = Math.min(...seen.buttons.map((button) => Math.min(button.width, button.height)));
      console.log(`  ${name}: ${seen.buttons.length} buttons inside the viewport, the smallest ${smallest.toFixed(1)} px; ` +
        `the picture ${seen.fit.width}x${seen.fit.height} device pixels`);
    }
  }
  return failures;
}

// The digit keys are named for a screen reader as the colour key names them, in each layout.
const kDigitNames = [
  ['', ['1 grey', '2 blue', '3 green', '4 red', '5 black', '6 yellow']],
  ['?display=cga', ['1 cyan', '2 magenta', '3 white', '4 cyan ring', '5 magenta ring', '6 white ring']],
];

async function digitNames(browser, url) {
  const failures = [];
  for (const [query, wanted] of kDigitNames) {
    const page = await openAt(browser, url + query, { width: 390, height: 844, touch: true });
    for (const waits of [2, 3]) {
      await page.keyboard.press('Enter');
      await page.waitForFunction((at) => window.pwispStatus.inputWaits >= at && window.pwispStatus.waitingForKey,
        { polling: 20, timeout: kSettle_ms }, waits);
    }
    const names = await page.evaluate(() => [1, 2, 3, 4, 5, 6].map((digit) => {
      const key = document.querySelector(`#touch-keys button[data-key="${digit}"]`);
      return window.getComputedAccessibleName ? window.getComputedAccessibleName(key) : key.getAttribute('aria-label');
    }));
    await page.close();
    if (names.join() !== wanted.join()) {
      failures.push(`digit keys${query ? ` at ${query}` : ''} named ${JSON.stringify(names)}, expected ${JSON.stringify(wanted)}`);
    } else {
      console.log(`  digit keys${query ? ` at ${query}` : ''}: ${names.join(', ')}`);
    }
  }
  return failures;
}

// Pinch-zoom is the player's: the viewport does not forbid it, and a zoomed view leaves the
// picture's fit as it was.
async function zoom(browser, url) {
  const page = await openAt(browser, url, { width: 390, height: 844, touch: true });
  const viewport = await page.$eval('meta[name="viewport"]', (meta) => meta.content);
  const before = await page.evaluate(() => window.pwispStatus.fit);
  const session = await page.createCDPSession();
  await session.send('Emulation.setPageScaleFactor', { pageScaleFactor: 2 });
  await new Promise((done) => setTimeout(done, 300));
  const after = await page.evaluate(() => window.pwispStatus.fit);
  await page.close();
  const maximum = /maximum-scale\s*=\s*([\d.]+)/.exec(viewport);
  if (/user-scalable\s*=\s*(no|0)/.test(viewport) || (maximum && Number(maximum[1]) < 5) ||
      JSON.stringify(before) !== JSON.stringify(after)) {
    return [`zoom: viewport "${viewport}", fit ${JSON.stringify(before)} then zoomed ${JSON.stringify(after)}`];
  }
  console.log(`  zoom: allowed ("${viewport}"); zoomed in, the picture keeps its fit`);
  return [];
}

async function settle(page, waitsBefore) {
  await page.waitForFunction((waits) => (window.pwispStatus.inputWaits > waits && window.pwispStatus.waitingForKey) ||
    window.pwispStatus.state !== 'running', { polling: 10, timeout: kSettle_ms }, waitsBefore).catch(() => {});
}

// A click with no touch before it (as a screen reader's "activate" gives) and Enter on a key with
// the focus: each gives the key's keystroke once.
async function activations(browser, url) {
  const failures = [];
  const page = await openAt(browser, url, { width: 390, height: 844, touch: true });
  for (const [key] of kKeysByClick) {
    const before = await page.evaluate(() => window.pwispStatus.inputWaits);
    await page.$eval(`#touch-keys button[data-key="${key}"]`, (button) => button.click());
    await settle(page, before);
  }
  const given = (await page.evaluate(() => window.pwispStatus.touchKeys)).map(({ key, stroke }) => `${key}:${stroke}`);
  const wanted = kKeysByClick.map(([key, stroke]) => `${key}:${stroke}`);
  if (given.join(' ') !== wanted.join(' ')) {
    failures.push(`clicks on the touch keys gave ${given.join(' ')}, expected ${wanted.join(' ')}`);
  } else {
    console.log(`  a click on each touch key gives its keystroke once (${given.length} keys)`);
  }
  // Enter on the focused "3" gives 3, and the game does not see the Enter.
  await page.focus('#touch-keys button[data-key="3"]');
  await page.keyboard.press('Enter');
  await new Promise((done) => setTimeout(done, 200));
  const last = (await page.evaluate(() => window.pwispStatus.touchKeys)).slice(given.length).map(({ key }) => key);
  if (last.join() !== '3') {
    failures.push(`Enter on the focused key 3 gave ${JSON.stringify(last)}`);
  } else {
    console.log('  Enter on a touch key with the focus gives that key, once');
  }
  await page.close();
  return failures;
}

// On the board Tab goes to the bar, and Enter there presses the button, not the game's Enter;
// on the rules page Tab is the game's any key. The bar's labels show their keys.
async function keyboard(browser, url) {
  const failures = [];
  const page = await openAt(browser, url, { width: 1000, height: 700, touch: false });
  const labels = await page.$$eval('#bar button', (buttons) => buttons.map((button) => button.textContent.trim()));
  const focus = () => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
  const waits = () => page.evaluate(() => window.pwispStatus.inputWaits);
  let before = await waits();
  await page.keyboard.press('Tab'); // the rules page: the game's
  await settle(page, before);
  const onRules = { focus: await focus(), passed: await waits() > before };
  before = await waits();
  await page.keyboard.press('Enter'); // the notice page
  await settle(page, before);
  await new Promise((done) => setTimeout(done, 500));
  const reached = [];
  for (let i = 0; i < 3; ++i) {
    await page.keyboard.press('Tab');
    reached.push(await focus());
  }
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab'); // back on Mute
  await page.keyboard.up('Shift');
  before = await waits();
  await page.keyboard.press('Enter');
  await new Promise((done) => setTimeout(done, 300));
  const pressed = await page.$eval('#mute', (button) => button.getAttribute('aria-pressed'));
  const gameSaw = await waits() !== before;
  await page.close();
  const wantedLabels = ['F12', 'Alt+Enter', 'F2'];
  if (onRules.focus !== 'BODY' || !onRules.passed) {
    failures.push(`Tab on the rules page: focus ${onRules.focus}, passed the page: ${onRules.passed}`);
  } else if (reached.join() !== 'mute,fullscreen,read-board') {
    failures.push(`Tab on the board reached ${reached.join(', ')}`);
  } else if (pressed !== 'true' || gameSaw) {
    failures.push(`Enter on the focused Mute: aria-pressed ${pressed}, the game saw it: ${gameSaw}`);
  } else if (!labels.every((label, i) => label.endsWith(wantedLabels[i]))) {
    failures.push(`the bar's labels ${JSON.stringify(labels)} do not show ${wantedLabels.join(', ')}`);
  } else {
    console.log(`  Tab: the game's on the rules page; on the board it reaches ${reached.join(', ')}; ` +
      `Enter presses Mute, not the game's Enter; labels ${labels.join(' | ')}`);
  }
  return failures;
}

runPageTest('page layout and keyboard', 'page layout', async (browser) => {
  const opts = pageOptions(['site', 'work']);
  const served = await serveFolder(opts.site);
  const failures = [];
  failures.push(...await sizes(browser, served.url));
  failures.push(...await zoom(browser, served.url));
  failures.push(...await activations(browser, served.url));
  failures.push(...await digitNames(browser, served.url));
  failures.push(...await keyboard(browser, served.url));
  return failures;
});
