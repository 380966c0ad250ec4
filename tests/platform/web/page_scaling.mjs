// The page's picture as shown, against the window's: at several window sizes and pixel ratios, in
// each picture size (the rules page's 640x400 text screen, the boards at 640x480, 640x350 and
// 320x200), a screenshot of the page's stage in device pixels is held against what the window
// shows on an output of the same size (window_picture: the window's fit, maps and scaler).
// Where the whole multiples fill the picture's rectangle exactly, the two must be the same pixels
// (the page shows the canvas pixel for pixel); elsewhere the page's last step is the browser's
// smooth scaling rather than the window's, and the difference is measured and bounded. The
// rectangle is the same in both: the page takes it from the window's own function.
//
// usage: node page_scaling.mjs --site build/web --window-picture WINDOW_PICTURE --work DIR
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { readPng, writePng } from '../../support/web/pictures.mjs';
import { pageOptions, runPageTest, waitForGame } from './page_support.mjs';
import { serveFolder } from '../../support/web/static_server.mjs';

const kSettle_ms = 20000;
// Smoothing the last step, the browser blends across each edge of the blown-up picture by its own
// (bilinear) weights rather than the window's share of each device pixel covered: an edge pixel
// can differ by half the edge's contrast, but only edge pixels differ, and on the mean little.
// Bounds: the mean difference per channel over the rectangle, and the share of its pixels off by
// more than kFar in some channel.
const kMeanDifference = 4;
const kFar = 32;
const kFarShare = 0.08;

const kWindows = [
  { name: '1000x820', width: 1000, height: 820, ratio: 1 },
  { name: '1000x820 at 2', width: 1000, height: 820, ratio: 2 },
  { name: '1280x1010', width: 1280, height: 1010, ratio: 1 },
  { name: '700x600 at 1.5', width: 700, height: 600, ratio: 1.5 },
  { name: 'phone 390x844 at 3', width: 390, height: 844, ratio: 3, touch: true },
  { name: 'phone 844x390 at 3', width: 844, height: 390, ratio: 3, touch: true },
];

const kPictures = [
  { name: 'rules', query: '', keys: [] },
  { name: 'vga board', query: '', keys: ['Enter', 'Enter'] },
  { name: 'ega board', query: 'tail=ega', keys: ['Enter', 'Enter'] },
  { name: 'cga board', query: 'display=cga', keys: ['Enter', 'Enter'] },
];

async function showPicture(page, url, picture) {
  await page.goto(`${url}?${picture.query}`);
  await waitForGame(page, kSettle_ms);
  for (const key of picture.keys) {
    const before = await page.evaluate(() => window.pwispStatus.inputWaits);
    await page.keyboard.press(key);
    await page.waitForFunction((waits) => window.pwispStatus.inputWaits > waits && window.pwispStatus.waitingForKey,
      { polling: 20, timeout: kSettle_ms }, before);
  }
}

function compare(shot, expected, rect) {
  let sum = 0;
  let worst = 0;
  let differing = 0;
  let barsLit = 0;
  let far = 0;
  for (let y = 0; y < expected.height; ++y) {
    for (let x = 0; x < expected.width; ++x) {
      const i = 4 * (y * expected.width + x);
      const j = 4 * (y * shot.width + x);
      const inside = x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
      let pixel = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(shot.rgba[j + c] - expected.rgba[i + c]);
        pixel = Math.max(pixel, d);
        if (inside) {
          sum += d;
        }
      }
      if (!inside && pixel > 0) {
        barsLit += 1;
      }
      if (inside && pixel > 0) {
        differing += 1;
      }
      if (inside && pixel > kFar) {
        far += 1;
      }
      worst = inside ? Math.max(worst, pixel) : worst;
    }
  }
  const area = rect.width * rect.height;
  return { mean: sum / (3 * area), worst, differing, far: far / area, barsLit };
}

async function checkWindow(page, opts, work, picture, win) {
  await page.setViewport({ width: win.width, height: win.height, deviceScaleFactor: win.ratio,
    isMobile: Boolean(win.touch), hasTouch: Boolean(win.touch) });
  // The emulated pixel ratio changes without the events a real zoom or screen sends; the resize
  // stands in for them.
  await page.evaluate((touch) => {
    document.body.classList.toggle('touch', touch);
    window.dispatchEvent(new Event('resize'));
  }, Boolean(win.touch));
  // Settled: the page has fitted the picture to the stage as it now is.
  await page.waitForFunction((ratio) => {
    const box = document.getElementById('stage').getBoundingClientRect();
    const fit = window.pwispStatus.fit;
    return window.devicePixelRatio === ratio && fit &&
      fit.x + fit.width <= Math.floor(box.width * ratio) && fit.y + fit.height <= Math.floor(box.height * ratio) &&
      (fit.x === 0 || fit.y === 0) &&
      (fit.width === Math.floor(box.width * ratio) || fit.height === Math.floor(box.height * ratio));
  }, { polling: 20, timeout: kSettle_ms }, win.ratio);
  const seen = await page.evaluate(() => {
    const box = document.getElementById('stage').getBoundingClientRect();
    const canvas = document.getElementById('screen');
    return { stage: { x: box.x, y: box.y, width: box.width, height: box.height }, fit: window.pwispStatus.fit,
      canvas: { width: canvas.width, height: canvas.height, rendering: canvas.style.imageRendering },
      picture: window.pwispProbe.picture() };
  });
  // The stage's whole device pixels, as the page fits them; it starts at the viewport's corner.
  const width = Math.floor(seen.stage.width * win.ratio);
  const height = Math.floor(seen.stage.height * win.ratio);
  const name = `${picture.name} in ${win.name}`.replace(/[^a-z0-9]+/gi, '-');
  writePng(join(work, `${name}.picture.png`), { width: seen.picture.width, height: seen.picture.height,
    rgba: Buffer.from(seen.picture.rgba, 'base64') });
  const printed = execFileSync(opts['window-picture'], [join(work, `${name}.picture.png`), String(width),
    String(height), join(work, `${name}.window.png`)], { encoding: 'utf8' }).trim().split(/\s+/).map(Number);
  const rect = { x: printed[1], y: printed[2], width: printed[3], height: printed[4] };
  const whole = { x: printed[6], y: printed[7] };
  const shotBytes = await page.screenshot({ captureBeyondViewport: false });
  writeFileSync(join(work, `${name}.page.png`), shotBytes);
  const shot = readPng(join(work, `${name}.page.png`));
  const expected = readPng(join(work, `${name}.window.png`));

  const failures = [];
  const label = `${picture.name} in ${win.name} (${width}x${height} device pixels)`;
  const direct = rect.width === whole.x * seen.picture.width && rect.height === whole.y * seen.picture.height;
  if (seen.stage.x !== 0 || seen.stage.y !== 0 || shot.width < width || shot.height < height) {
    failures.push(`${label}: the screenshot is ${shot.width}x${shot.height}, the stage at ${seen.stage.x},${seen.stage.y}`);
    return failures;
  }
  if (seen.fit.x !== rect.x || seen.fit.y !== rect.y || seen.fit.width !== rect.width ||
      seen.fit.height !== rect.height) {
    failures.push(`${label}: the page placed the picture at ${JSON.stringify(seen.fit)}, the window at ` +
      JSON.stringify(rect));
  }
  if (seen.canvas.width !== whole.x * seen.picture.width || seen.canvas.height !== whole.y * seen.picture.height ||
      seen.canvas.rendering !== (direct ? 'pixelated' : 'auto')) {
    failures.push(`${label}: canvas ${JSON.stringify(seen.canvas)}, expected the picture times ${whole.x}x${whole.y}, ` +
      (direct ? 'pixelated' : 'smoothed'));
  }
  const difference = compare(shot, expected, rect);
  const summary = `rect ${rect.width}x${rect.height} at ${rect.x},${rect.y}, whole ${whole.x}x${whole.y}` +
    `${direct ? ' (exact)' : ''}; against the window: ${difference.differing} of ${rect.width * rect.height} ` +
    `pixels differ, mean ${difference.mean.toFixed(2)}, ${(100 * difference.far).toFixed(2)} % by more than ` +
    `${kFar}, worst ${difference.worst}`;
  if (difference.barsLit > 0) {
    failures.push(`${label}: ${difference.barsLit} pixels lit outside the picture's rectangle; ${summary}`);
  } else if (direct ? difference.differing > 0 :
    difference.mean > kMeanDifference || difference.far > kFarShare) {
    failures.push(`${label}: ${summary} (kept in ${work})`);
  } else {
    console.log(`  ${label}: ${summary}`);
  }
  return failures;
}

runPageTest('page scaling', 'page scaling', async (browser) => {
  const opts = pageOptions(['site', 'window-picture', 'work']);
  mkdirSync(opts.work, { recursive: true });
  const served = await serveFolder(opts.site);
  const failures = [];
  // A touch screen's viewport is set before the page loads (puppeteer reloads a page for it).
  for (const touch of [false, true]) {
    const windows = kWindows.filter((win) => Boolean(win.touch) === touch);
    for (const picture of kPictures) {
      const page = await browser.newPage();
      await page.setViewport({ width: windows[0].width, height: windows[0].height, isMobile: touch,
        hasTouch: touch, deviceScaleFactor: windows[0].ratio });
      await showPicture(page, served.url, picture);
      for (const win of windows) {
        failures.push(...await checkWindow(page, opts, opts.work, picture, win));
      }
      await page.close();
    }
  }
  return failures;
});
