// Starts Debian's Firefox ESR (or the one FIREFOX names) headless over WebDriver BiDi, with a
// fresh profile kept off the network, behind the common driver (driver.mjs).
import puppeteer from 'puppeteer-core';
import { mkdtempSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { PuppeteerDriver } from './puppeteer_driver.mjs';

const kFirefox = '/usr/lib/firefox-esr/firefox-esr';

// A closed network: no updates, telemetry, safe-browsing lists or captive-portal probes.
const kQuietPrefs = {
  'app.update.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'browser.safebrowsing.downloads.enabled': false,
  'browser.shell.checkDefaultBrowser': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'toolkit.telemetry.enabled': false,
};

export async function launchFirefox({ env = {} } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'pwisp-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX || kFirefox,
    headless: true,
    userDataDir: profile,
    extraPrefsFirefox: kQuietPrefs,
    // A fresh profile's first start is slow on a loaded machine.
    timeout: 120000,
    protocolTimeout: 120000,
    env: { ...process.env, ...env },
  });
  return new PuppeteerDriver('firefox', browser, profile);
}
