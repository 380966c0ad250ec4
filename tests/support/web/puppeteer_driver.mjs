// The common driver over puppeteer-core, for Chromium (over the DevTools protocol) and Firefox
// (over WebDriver BiDi): one page at a time, the calls every browser test and measurement uses.
import { rmSync } from 'node:fs';
import { Driver } from './driver.mjs';

export class PuppeteerDriver extends Driver {
  constructor(engine, browser, profile) {
    super(engine);
    this.browser = browser;
    this.profile = profile;
    this.page = null;
    this.pid = browser.process()?.pid ?? null;
  }

  // Opens the address in a new page of the given size, closing the one before.
  async open(url, { width = 1000, height = 820 } = {}) {
    if (this.page) {
      await this.page.close();
    }
    this.page = await this.browser.newPage();
    await this.page.setViewport({ width, height });
    this.page.on('pageerror', (error) => console.log(`  ${this.engine} page error: ${error.message}`));
    await this.page.goto(url);
  }

  // Runs fn(...args) in the page and resolves to its result (awaited when it is a promise).
  evaluate(fn, ...args) {
    return this.page.evaluate(fn, ...args);
  }

  // Resolves once fn(arg) is true in the page; rejects after timeout_ms naming what it waited for.
  async waitFor(fn, arg, { timeout_ms = 20000, polling_ms = 20, what = 'the page' } = {}) {
    try {
      await this.page.waitForFunction(fn, { polling: polling_ms, timeout: timeout_ms }, arg);
    } catch (error) {
      throw new Error(`${this.engine}: waited ${timeout_ms} ms for ${what}: ${error.message.split('\n')[0]}`);
    }
  }

  // A key by its DOM name: 'Enter', 'ArrowUp', 'F1', 'q', '?'.
  press(key) {
    return this.page.keyboard.press(key);
  }

  // A CSS selector (its element's middle) or a point { x, y } of the viewport.
  async click(target) {
    if (typeof target === 'string') {
      await this.page.click(target);
    } else {
      await this.page.mouse.click(target.x, target.y);
    }
  }

  async screenshot(path) {
    await this.page.screenshot({ path });
  }

  async close() {
    try {
      await this.browser.close();
    } finally {
      // The browser's helper processes may still be writing to the profile as they end.
      rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    }
  }
}
