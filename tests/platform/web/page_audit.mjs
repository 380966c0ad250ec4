// The page through checkers nobody here wrote: axe-core's rules in Chromium at the start offer,
// on the rules page, on the board, on the touch layout and at a notice, and Lighthouse's
// accessibility audit of the page as loaded on a phone. Every violation either is explained
// below (kExplained, with why it does not hold for this page) or fails the test. And the page
// can be installed from its first load, before any gesture (Chromium's installability check).
// Lighthouse drives Debian's Chromium through chrome-launcher (CHROME_PATH), with every host
// but this computer unreachable, so the audit makes no fetch from the network.
//
// usage: node page_audit.mjs --site build/web --work DIR
import { pageOptions, runPageTest, waitForGame } from './page_support.mjs';
import { axeSource, lighthouseAccessibility } from '../../support/web/audits.mjs';
import { serveFolder } from '../../support/web/static_server.mjs';

const kSettle_ms = 20000;
const kAxeSource = axeSource();

// Violations that do not hold for this page, by rule, with the reason; none yet.
const kExplained = {};

// The states a player meets, each as a viewport, an address and what to do before the audit.
const kStates = [
  { name: 'start offer', query: '', viewport: { width: 1000, height: 700 }, until: 'offered' },
  { name: 'rules page', query: '', viewport: { width: 1000, height: 700 }, until: 'rules' },
  { name: 'board', query: '', viewport: { width: 1000, height: 700 }, until: 'board' },
  { name: 'touch board', query: '', viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    until: 'board' },
  { name: 'refused address', query: '?display=VGA', viewport: { width: 1000, height: 700 }, until: 'refused' },
];

async function reach(page, until) {
  if (until === 'offered' || until === 'refused') {
    await page.waitForFunction((state) => window.pwispStatus && window.pwispStatus.state === state,
      { polling: 20, timeout: kSettle_ms }, until);
    return;
  }
  await waitForGame(page, kSettle_ms);
  if (until === 'board') {
    for (const waits of [2, 3]) {
      await page.keyboard.press('Enter');
      await page.waitForFunction((at) => window.pwispStatus.inputWaits >= at && window.pwispStatus.waitingForKey,
        { polling: 20, timeout: kSettle_ms }, waits);
    }
  }
}

function unexplained(rule) {
  return !(rule in kExplained);
}

async function axeAudits(browser, url) {
  const failures = [];
  for (const state of kStates) {
    const page = await browser.newPage();
    await page.setViewport({ deviceScaleFactor: 1, ...state.viewport });
    await page.goto(url + state.query);
    await reach(page, state.until);
    await page.addScriptTag({ content: kAxeSource });
    const result = await page.evaluate(async () => {
      const found = await window.axe.run(document, { resultTypes: ['violations'] });
      return { version: window.axe.version, violations: found.violations.map((violation) => ({ id: violation.id,
        help: violation.help, nodes: violation.nodes.map((node) => node.target.join(' ')) })) };
    });
    await page.close();
    const left = result.violations.filter((violation) => unexplained(violation.id));
    for (const violation of result.violations.filter((found) => !unexplained(found.id))) {
      console.log(`  axe ${state.name}: ${violation.id} explained: ${kExplained[violation.id]}`);
    }
    if (left.length > 0) {
      failures.push(...left.map((violation) => `axe ${result.version}, ${state.name}: ${violation.id} (${violation.help}) ` +
        `at ${violation.nodes.join(', ')}`));
    } else {
      console.log(`  axe ${result.version}, ${state.name}: no violation`);
    }
  }
  return failures;
}

// Chromium's own installability check at the first load, before any gesture.
async function installable(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.pwispStatus && window.pwispStatus.state === 'offered',
    { polling: 20, timeout: kSettle_ms });
  const session = await page.createCDPSession();
  let errors = [];
  for (let tries = 0; tries < 50; ++tries) {
    errors = (await session.send('Page.getInstallabilityErrors')).installabilityErrors.map((error) => error.errorId);
    // The manifest and its icons are read in the background: ask again until they have been.
    if (!errors.includes('no-manifest') && !errors.includes('manifest-empty')) {
      break;
    }
    await new Promise((done) => setTimeout(done, 100));
  }
  const { url: manifestUrl } = await session.send('Page.getAppManifest');
  await page.close();
  if (errors.length > 0 || !manifestUrl) {
    return [`the first load cannot be installed: ${errors.join(', ')} (manifest ${manifestUrl})`];
  }
  console.log('  installable at the first load, before any gesture');
  return [];
}

async function lighthouseAudit(url) {
  const lhr = await lighthouseAccessibility(url);
  const failed = Object.values(lhr.audits).filter((audit) => audit.scoreDisplayMode === 'binary' && audit.score === 0);
  for (const audit of failed.filter((found) => !unexplained(found.id))) {
    console.log(`  lighthouse ${audit.id} explained: ${kExplained[audit.id]}`);
  }
  const problems = failed.filter((audit) => unexplained(audit.id))
    .map((audit) => `lighthouse ${lhr.lighthouseVersion}: ${audit.id} (${audit.title})`);
  if (lhr.runtimeError) {
    problems.push(`lighthouse ${lhr.lighthouseVersion}: ${lhr.runtimeError.code} ${lhr.runtimeError.message}`);
  }
  if (problems.length === 0) {
    console.log(`  lighthouse ${lhr.lighthouseVersion}: accessibility ${Math.round(lhr.categories.accessibility.score * 100)}, ` +
      'no failed audit');
  }
  return problems;
}

runPageTest('page audits', 'page audit', async (browser) => {
  const opts = pageOptions(['site', 'work']);
  const served = await serveFolder(opts.site);
  const failures = [];
  failures.push(...await axeAudits(browser, served.url));
  failures.push(...await installable(browser, served.url));
  failures.push(...await lighthouseAudit(served.url));
  return failures;
});
