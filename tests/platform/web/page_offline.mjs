// The page as an app that works offline, served from a sub-path: its manifest is one Chromium can
// install from (name, icons at 192 and 512 px, standalone, a theme colour); after one visit the
// service worker holds every file, so that with the network gone (DevTools' offline conditions and
// a server that drops every connection) the page reloads and a whole game plays; and when the
// network is back a changed build is taken at the next visit.
//
// usage: node page_offline.mjs --site build/web --work DIR
import { cpSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pageOptions, runPageTest, visibleNotice, waitForGame } from './page_support.mjs';
import { serveFolder } from '../../support/web/static_server.mjs';

const kSettle_ms = 20000;
const kPrefix = '/games/pigmento-wisp/';

async function pressAndSettle(page, key) {
  const before = await page.evaluate(() => window.pwispStatus.inputWaits);
  await page.keyboard.press(key);
  await page.waitForFunction((waits) => (window.pwispStatus.inputWaits > waits && window.pwispStatus.waitingForKey) ||
    window.pwispStatus.state !== 'running', { polling: 10, timeout: kSettle_ms }, before);
}

// Both pages, a whole column handed in, Q and N: the program's normal end.
async function playGame(page) {
  for (const key of ['Enter', 'Enter', '1', 'ArrowUp', '2', 'ArrowUp', '3', 'ArrowUp', '4', 'Enter', 'q', 'n']) {
    await pressAndSettle(page, key);
  }
  return page.waitForFunction(() => window.pwispStatus.state === 'ended' && window.pwispStatus.exitStatus === 0,
    { polling: 20, timeout: kSettle_ms }).then(() => true, () => false);
}

function pngSize(path) {
  const bytes = readFileSync(path);
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

async function installable(page, folder) {
  const failures = [];
  const session = await page.createCDPSession();
  // The manifest is linked in index.html, from the first load.
  await page.waitForSelector('link[rel="manifest"]');
  const manifest = await session.send('Page.getAppManifest');
  const parsed = JSON.parse(manifest.data || '{}');
  const icons = (parsed.icons || []).map((icon) => `${icon.sizes}:${pngSize(join(folder, icon.src))}`);
  if (manifest.errors.length > 0 || parsed.name !== 'Pigmento Wisp' || parsed.display !== 'standalone' ||
      !parsed.theme_color || icons.join() !== '192x192:192x192,512x512:512x512') {
    failures.push(`manifest: ${JSON.stringify({ errors: manifest.errors, parsed, icons })}`);
  }
  const errors = (await session.send('Page.getInstallabilityErrors')).installabilityErrors;
  if (errors.length > 0) {
    failures.push(`not installable: ${JSON.stringify(errors)}`);
  }
  await session.detach();
  if (failures.length === 0) {
    console.log(`  manifest: "${parsed.name}", ${parsed.display}, theme ${parsed.theme_color}, icons ${icons.join(' ')}; ` +
      'installable');
  }
  return failures;
}

runPageTest('page offline', 'page offline', async (browser) => {
  const opts = pageOptions(['site', 'work']);
  const folder = join(opts.work, 'site');
  rmSync(folder, { recursive: true, force: true });
  cpSync(opts.site, folder, { recursive: true });
  const served = await serveFolder(folder, { prefix: kPrefix });
  const failures = [];
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 820 });
  await page.goto(`${served.url}?display=ega`);
  await waitForGame(page, kSettle_ms);
  // The first visit: the worker keeps every file the page lists and takes the page over.
  const kept = await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.ready;
    const files = await (await caches.open('pwisp-page')).keys();
    return navigator.serviceWorker.controller && registration.active && files.length >= 10 &&
      { scope: registration.scope, files: files.map((request) => new URL(request.url).pathname) };
  }, { polling: 100, timeout: kSettle_ms }).then((handle) => handle.jsonValue()).catch(() => null);
  if (!kept || !kept.scope.endsWith(kPrefix) || !kept.files.every((path) => path.startsWith(kPrefix))) {
    failures.push(`the first visit left ${JSON.stringify(kept)}`);
  } else {
    console.log(`  first visit: ${kept.files.length} files kept under ${kPrefix}`);
  }
  failures.push(...await installable(page, folder));

  // The network gone: the page reloads from the kept files and a game plays to its end.
  served.setReachable(false);
  await page.setOfflineMode(true);
  const bytesBefore = served.bytesServed();
  await page.reload();
  if (!await waitForGame(page, kSettle_ms)) {
    failures.push(`offline: the page did not start (${JSON.stringify(await page.evaluate(visibleNotice))})`);
  } else if (!await playGame(page)) {
    failures.push('offline: the game did not play to its end');
  } else if (served.bytesServed() !== bytesBefore) {
    failures.push('offline: the server was asked for files');
  } else {
    console.log('  offline: the page reloads from the kept files and a whole game plays');
  }

  // A new build on the server, the network back: the next visit takes it.
  writeFileSync(join(folder, 'page.js'), `window.pwispBuild = 'next';\n${readFileSync(join(folder, 'page.js'))}`);
  served.setReachable(true);
  await page.setOfflineMode(false);
  await page.reload();
  const build = await waitForGame(page, kSettle_ms) && await page.evaluate(() => window.pwispBuild);
  if (build !== 'next') {
    failures.push(`the changed build was not taken at the next visit (${build})`);
  } else {
    console.log('  a changed build: taken at the next visit');
  }
  // And it is what the page then keeps for the next time offline.
  served.setReachable(false);
  await page.setOfflineMode(true);
  await page.reload();
  const keptBuild = await waitForGame(page, kSettle_ms) && await page.evaluate(() => window.pwispBuild);
  if (keptBuild !== 'next') {
    failures.push(`offline after the change the page is the old build (${keptBuild})`);
  } else {
    console.log('  offline again: the changed build');
  }
  await page.close();
  return failures;
});
