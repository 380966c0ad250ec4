// Starts WebKitGTK's MiniBrowser through WebKitWebDriver (Debian's webkit2gtk-driver), driven by
// selenium-webdriver, on a private Xvfb display (MiniBrowser has no headless mode), behind the
// common driver (driver.mjs).
import { Builder, Key, Origin } from 'selenium-webdriver';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { processTree, track, untilEnded } from './children.mjs';
import { Driver } from './driver.mjs';
import { startXvfb } from './xvfb.mjs';

const kMiniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// The DOM key names the tests use, as WebDriver's key codes.
const kKeys = {
  Enter: Key.ENTER, ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN, ArrowLeft: Key.ARROW_LEFT,
  ArrowRight: Key.ARROW_RIGHT, Escape: Key.ESCAPE, Backspace: Key.BACK_SPACE, Tab: Key.TAB,
  F1: Key.F1, F5: Key.F5, F11: Key.F11, F12: Key.F12,
};

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function untilListening(url, child, timeout_ms) {
  const start = Date.now();
  for (;;) {
    if (child.exitCode !== null) {
      throw new Error(`WebKitWebDriver ended (${child.exitCode}) before it listened`);
    }
    try {
      const response = await fetch(`${url}/status`);
      if (response.ok) {
        return;
      }
    } catch {
      // not yet
    }
    if (Date.now() - start > timeout_ms) {
      throw new Error(`WebKitWebDriver did not listen within ${timeout_ms} ms`);
    }
    await new Promise((done) => setTimeout(done, 100));
  }
}

function stopService(service) {
  return new Promise((done) => {
    if (service.exitCode !== null || service.signalCode !== null) {
      done();
      return;
    }
    service.on('exit', () => done());
    service.kill('SIGTERM');
  });
}

// The browser's helper processes may still be writing their caches as they end.
function removeHome(home) {
  rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}

class WebKitDriver extends Driver {
  constructor(session, service, xvfb, home) {
    super('webkit');
    this.session = session;
    this.service = service;
    this.xvfb = xvfb;
    this.home = home;
    this.pid = service.pid;
    this.size = { width: 1000, height: 820 };
  }

  async open(url, { width = 1000, height = 820 } = {}) {
    // The window's outer size: MiniBrowser's toolbar takes a little of it.
    if (width !== this.size.width || height !== this.size.height) {
      this.size = { width, height };
    }
    await this.session.manage().window().setRect({ x: 0, y: 0, width, height });
    await this.session.get(url);
  }

  // WebDriver runs a script body; the function and its arguments go in as text and JSON values.
  evaluate(fn, ...args) {
    return this.session.executeScript(`return (${fn}).apply(null, arguments);`, ...args);
  }

  async waitFor(fn, arg, { timeout_ms = 20000, polling_ms = 20, what = 'the page' } = {}) {
    const start = Date.now();
    for (;;) {
      if (await this.evaluate(fn, arg)) {
        return;
      }
      if (Date.now() - start > timeout_ms) {
        throw new Error(`webkit: waited ${timeout_ms} ms for ${what}`);
      }
      await new Promise((done) => setTimeout(done, polling_ms));
    }
  }

  press(key) {
    const code = kKeys[key] ?? key;
    return this.session.actions().keyDown(code).keyUp(code).perform();
  }

  async click(target) {
    const actions = this.session.actions();
    if (typeof target === 'string') {
      const element = await this.session.findElement({ css: target });
      await actions.move({ origin: element }).press().release().perform();
    } else {
      await actions.move({ x: Math.round(target.x), y: Math.round(target.y), origin: Origin.VIEWPORT })
        .press().release().perform();
    }
  }

  async screenshot(path) {
    writeFileSync(path, Buffer.from(await this.session.takeScreenshot(), 'base64'));
  }

  async close() {
    // MiniBrowser's web and network processes outlive it a little, writing to its home.
    const tree = processTree(this.service.pid);
    try {
      await this.session.quit();
    } finally {
      await stopService(this.service);
      await untilEnded(tree);
      await this.xvfb.close();
      removeHome(this.home);
    }
  }
}

export async function launchWebKit({ env = {} } = {}) {
  const xvfb = await startXvfb();
  // A fresh home: MiniBrowser keeps its caches and data under the XDG folders.
  const home = mkdtempSync(join(tmpdir(), 'pwisp-webkit-'));
  const port = await freePort();
  const service = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    stdio: ['ignore', 'ignore', 'inherit'],
    env: { ...process.env, ...env, DISPLAY: xvfb.display, HOME: home, XDG_CACHE_HOME: join(home, 'cache'),
      XDG_DATA_HOME: join(home, 'data'), XDG_CONFIG_HOME: join(home, 'config') },
  });
  track(service);
  const url = `http://127.0.0.1:${port}`;
  try {
    await untilListening(url, service, 30000);
    const session = await new Builder().usingServer(url).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: process.env.MINIBROWSER || kMiniBrowser, args: ['--automation'] },
    }).build();
    // A fresh profile's first start is slow on a loaded machine; scripts may wait on the page.
    await session.manage().setTimeouts({ script: 120000, pageLoad: 120000 });
    return new WebKitDriver(session, service, xvfb, home);
  } catch (error) {
    await stopService(service);
    await xvfb.close();
    removeHome(home);
    throw error;
  }
}
