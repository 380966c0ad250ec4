// What every engine's driver offers the browser tests and the page's measurements, one page at a
// time: open(url, { width, height }), evaluate(fn, ...args), waitFor(fn, arg, { timeout_ms,
// polling_ms, what }), press(key), click(selector or { x, y }), picturePixels(),
// screenshot(path), close(); engine names the browser, pid its first process (null when not
// known). The engines' modules (chromium.mjs, firefox.mjs, webkit.mjs) make them; launchEngine
// picks one by name.

export const kEngines = ['chromium', 'firefox', 'webkit'];

export class Driver {
  constructor(engine) {
    this.engine = engine;
  }

  // The picture at its own size as the program last presented it, read back from the page (the
  // canvas on the page holds it blown up): { width, height, rgba } with rgba a Buffer of
  // width * height * 4 bytes.
  async picturePixels() {
    const picture = await this.evaluate(() => window.pwispProbe.picture());
    return { width: picture.width, height: picture.height, rgba: Buffer.from(picture.rgba, 'base64') };
  }
}

// Starts the named engine with a fresh profile; env adds to the browser's environment (a sound
// server's address, say).
export async function launchEngine(engine, { env = {} } = {}) {
  if (engine === 'chromium') {
    return (await import('./chromium.mjs')).launchChromium({ env });
  }
  if (engine === 'firefox') {
    return (await import('./firefox.mjs')).launchFirefox({ env });
  }
  if (engine === 'webkit') {
    return (await import('./webkit.mjs')).launchWebKit({ env });
  }
  throw new Error(`no engine called ${engine} (${kEngines.join(', ')})`);
}
